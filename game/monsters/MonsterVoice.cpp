/*
 * Compares the monster's hunting state with the breathing flag each frame and starts or stops the
 * looped breath only where they differ. During a hunt a countdown leads to Growl, which draws the
 * next interval itself, so a growl called from elsewhere also postpones the timed one.
 */
#include "game/monsters/MonsterVoice.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "game/monsters/Monster.h"

namespace game {

void MonsterVoice::OnCreated() {
    monster = GetComponent<Monster>();
    breath = engine::Resources::Load<engine::AudioClip>(BREATH_PATH);
    for (const char* path : {"Audio/Sounds/Monster/monster-growl_1", "Audio/Sounds/Monster/monster-growl_2",
                             "Audio/Sounds/Monster/monster-growl_3"}) {
        // Clips that fail to load are left out, so Growl can pick any index without meeting a
        // null.
        if (auto growl = engine::Resources::Load<engine::AudioClip>(path)) growls.push_back(std::move(growl));
    }
    if (!breath || growls.empty())
        engine::Log::Warning("MonsterVoice on '" + Object().Name() + "': breath or growl clips missing");
    untilGrowl = MinGrowlInterval;
}

void MonsterVoice::OnFrame() {
    engine::AudioSource* source = Voice.Get();
    const Monster* hunter = monster.Get();
    if (!source || !hunter) return;
    const bool hunting = hunter->IsHunting();
    if (hunting && !breathing) {
        StartBreathing(*source);
    } else if (!hunting && breathing) {
        source->Stop();
        breathing = false;
    }
    // The countdown pauses here rather than restarting: with 2 seconds left, it resumes at 2
    // unless Growl ran meanwhile.
    if (!hunting || hunter->IsAttacking()) return;
    untilGrowl -= engine::Time::DeltaTime();
    if (untilGrowl <= 0.0f) Growl();
}

void MonsterVoice::StartBreathing(engine::AudioSource& source) {
    // Set even without a clip, so the start is not repeated every frame.
    breathing = true;
    if (!breath) return;
    source.SetClip(breath);
    source.SetLoop(true);
    source.Play();
}

void MonsterVoice::Growl() {
    untilGrowl = engine::Random::Range(MinGrowlInterval, MaxGrowlInterval);
    engine::AudioSource* source = Voice.Get();
    if (!source || growls.empty()) return;
    source->PlayOneShot(growls[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(growls.size())))], 1.0f);
}

}  // namespace game
