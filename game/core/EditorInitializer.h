#pragma once

#include "engine/core/Component.h"

namespace game {

// Lets the menu or the level start on its own, without the boot scene before it: before its
// first frame it creates each run-wide manager that is not registered yet (save data, texts,
// global settings, interface sounds, advertising), each on an object of its own that lives
// across loads. After a normal boot every one is there and it does nothing.
class EditorInitializer : public engine::Component {
protected:
    void OnFirstFrame() override;
};

}  // namespace game
