#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where the game is heard from: the most recently enabled listener on an active object. With
// none enabled the game is silent. The volume is global and belongs to no listener.
class AudioListener : public Component {
public:
    ~AudioListener() override;

    // [0, 1], applied to every sound.
    static float Volume();
    static void SetVolume(float volume);

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
};

}  // namespace engine
