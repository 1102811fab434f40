#pragma once

#include "engine/core/Component.h"

namespace game {

// The run-wide camera rotation sensitivity. Lives across scene loads; the menu resets it when
// it opens, the settings slider writes it, and the mover reads it every physics step.
class GlobalSettings : public engine::Component {
public:
    // The registered holder, or null before one is created.
    static GlobalSettings* Instance();

    // Multiplies every body and camera rotation of the player; the slider's range is 0.4 to 1.
    float CameraRotationSensivity = DEFAULT_SENSIVITY;

    // What the menu sets whenever it opens.
    static constexpr float DEFAULT_SENSIVITY = 0.6f;

protected:
    void OnCreated() override;
};

}  // namespace game
