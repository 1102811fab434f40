#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Marks a thing the player can look at closely: the view button shows its remark.
class ViewObject : public engine::Component {
public:
    // The text id of the remark.
    std::string MessageId;
};

}  // namespace game
