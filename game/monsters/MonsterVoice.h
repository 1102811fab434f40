#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Monster;

// The chasing monster's throat: a rattling breath that loops while it hunts, so the player
// hears it before seeing it, a growl now and then, and one as it rears up to strike (the
// "Attack" clip calls Growl). Parked or frozen beside the dead player, it is silent.
class MonsterVoice : public engine::Component {
public:
    // The source the breath and the growls play on (on a child, apart from the footsteps).
    engine::Ref<engine::AudioSource> Voice;
    // Shortest and longest seconds between two growls while it hunts.
    float MinGrowlInterval = 5.0f;
    float MaxGrowlInterval = 11.0f;

    void Growl();

    static constexpr const char* BREATH_PATH = "Audio/Sounds/Monster/monster-breath";

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void StartBreathing(engine::AudioSource& source);

    engine::Ref<Monster> monster;
    std::shared_ptr<engine::AudioClip> breath;
    std::vector<std::shared_ptr<engine::AudioClip>> growls;
    bool breathing = false;
    float untilGrowl = 0.0f;
};

}  // namespace game
