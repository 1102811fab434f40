#pragma once

#include "engine/core/Component.h"

namespace game {

// Keeps its object for one kind of machine: the on-screen joystick is a phone's control, and a
// desktop player, who walks with the keys, should not see it over the corridor. When created on
// the other kind of machine, the object switches itself off.
class PlatformOnly : public engine::Component {
public:
    // True: shown on phones (and in the desktop app's phone mode) only; false: on desktops only.
    bool mobile = true;

protected:
    void OnCreated() override;
};

}  // namespace game
