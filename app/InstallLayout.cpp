/*
 * Finds an installed game's data folders from the path of the running program, which Linux gives
 * as a link in /proc.
 */
#include "app/InstallLayout.h"

#ifndef NIGHTWARD_DATA_FROM_PROGRAM
#error "NIGHTWARD_DATA_FROM_PROGRAM must come from the install layout of the build"
#endif

namespace app {

namespace fs = std::filesystem;

std::vector<fs::path> InstalledAssetRoots(const fs::path& program) {
    if (program.empty()) return {};
    const fs::path data = program.parent_path() / NIGHTWARD_DATA_FROM_PROGRAM;
    std::error_code error;
    const fs::path assets = fs::weakly_canonical(data / "assets", error);
    const fs::path generated = fs::weakly_canonical(data / "generated-assets", error);
    // weakly_canonical accepts a path whose end does not exist, so the folders are checked here.
    // One without the other counts as none.
    if (error || !fs::is_directory(assets, error) || !fs::is_directory(generated, error)) return {};
    return {assets, generated};
}

fs::path RunningProgram() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program;
}

}  // namespace app
