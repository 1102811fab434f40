// Linked into the programs that only ever run from a build tree (the tests, the benchmarks, the
// build's own tools): they find the assets in the source tree and the generated ones in the
// build tree. The game never links this file, so no path of the build machine is compiled into
// what gets installed; it finds its data from where it stands (app/InstallLayout.h).
#include "engine/data/Resources.h"

#ifndef NIGHTWARD_ASSETS_DIR
#error "NIGHTWARD_ASSETS_DIR and NIGHTWARD_GENERATED_ASSETS_DIR come from the build"
#endif

namespace {

// Before main, so a test's first fixture and a tool's first load already search them.
const bool registered = [] {
    engine::Resources::SetDefaultRoots({NIGHTWARD_ASSETS_DIR, NIGHTWARD_GENERATED_ASSETS_DIR});
    return true;
}();

}  // namespace
