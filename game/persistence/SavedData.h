#pragma once

#include <cstdint>

namespace game {

// The one save record: the last checkpoint reached and whether the game has been finished.
struct SavedData {
    // 0 = no checkpoint yet (new game); the game writes only 1, 2 and 3.
    std::int32_t autoSaveIndex = 0;
    bool isGameFinished = false;

    friend bool operator==(const SavedData&, const SavedData&) = default;
};

}  // namespace game
