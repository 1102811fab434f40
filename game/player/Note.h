#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Marks a note in the level that the player can read; its id picks the picture the note viewer
// shows.
class Note : public engine::Component {
public:
    std::string NoteId;
};

}  // namespace game
