#pragma once

#include "engine/core/Ref.h"

namespace game {

class PlaySourceTrigger;

// Removes the sound volumes that belong to a part of the route already behind the player when
// the game resumes from a later checkpoint.
class SoundTriggersController : public engine::Component {
public:
    // Resuming from this checkpoint or later, the morgue knife sound is gone.
    static constexpr int MORGUE_PASSED_CHECKPOINT = 2;

    engine::Ref<PlaySourceTrigger> MorgueKnifeSoundTrigger;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
