#pragma once

#include "engine/data/Resources.h"

namespace test {

// The test ward (one corridor, a door, a cabinet, a checkpoint and a jammed double door) lives
// with the fixtures, not with the game's assets: a test that plays it puts its folder first.
// Call before the scene files are registered.
inline void UseTestWard() {
    engine::Resources::SetRoots(
        {NIGHTWARD_TEST_FIXTURES "/ward", NIGHTWARD_ASSETS_DIR, NIGHTWARD_GENERATED_ASSETS_DIR});
}

}  // namespace test
