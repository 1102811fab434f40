#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

// Speaks one of the player's thoughts (a localized message) when the player walks in, then
// goes. The player's body is the one on layer 9.
class PhraseOnTrigger : public engine::Component {
public:
    static constexpr int PLAYER_LAYER_NUMBER = 9;

    std::string messageId;

protected:
    void OnTriggerEntered(engine::Collider& other) override;
};

}  // namespace game
