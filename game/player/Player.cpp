#include "game/player/Player.h"

#include <string>
#include <string_view>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "game/core/EventManager.h"
#include "game/core/EventsExtensions.h"
#include "game/monsters/LinearMonsterTrigger.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"
#include "game/rendering/FloorRenderersTrigger.h"

namespace game {

namespace {

constexpr float PAUSED_LISTENER_VOLUME = 0.1f;
constexpr float HIT_VOLUME_MIN = 0.4f;
constexpr float HIT_VOLUME_MAX = 0.8f;
constexpr float FAILED_DOOR_VOLUME = 0.15f;
constexpr std::int32_t KEY_CHECKPOINT_INDEX = 3;

Player::ClipPointer LoadClip(std::string_view path) {
    Player::ClipPointer clip = engine::Resources::Load<engine::AudioClip>(path);
    if (!clip) engine::Log::Error("Player: no audio clip at \"" + std::string(path) + "\"; it stays silent");
    return clip;
}

void PlayOneShot(const Player::ClipPointer& clip, float volume) {
    PlayerAudioSystem* audio = PlayerAudioSystem::Instance();
    if (audio == nullptr) {
        engine::Log::Error("Null here: Player has no PlayerAudioSystem to play a sound");
        return;
    }
    audio->PlayOneShot(clip, volume, 1.0f);
}

}  // namespace

void Player::OnCreated() {
    // Silence until the start-up ramp brings the level's sound up.
    engine::AudioListener::SetVolume(0.0f);
    Transform = &GetTransform();
    healthPoints = maxHealthPoints;
    LoadSounds();

    EventManager::FailedToOpenLockedDoor.Subscribe(this, &Player::OnFailedToOpenLockedDoor);
    EventManager::MonsterDamage.Subscribe(this, &Player::ReceiveDamage);
}

void Player::OnDestroyed() {
    EventManager::FailedToOpenLockedDoor.Unsubscribe(this, &Player::OnFailedToOpenLockedDoor);
    EventManager::MonsterDamage.Unsubscribe(this, &Player::ReceiveDamage);
}

void Player::OnFirstFrame() { StartSequence(StartUp()); }

void Player::LoadSounds() {
    unlockDoorWithKey = LoadClip("Audio/Sounds/Door_sounds/sound_door_key_unlock");
    failedToOpenLockedDoor = LoadClip("Audio/Sounds/Door_sounds/sound_door_needKey");
    for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>("Audio/Sounds/Monster-hit-sounds")) {
        hitSounds.push_back(std::move(clip));
    }
    if (hitSounds.empty()) {
        engine::Log::Error("Player: no audio clips in \"Audio/Sounds/Monster-hit-sounds\"; blows land silently");
    }
    heartbeat = LoadClip("Audio/Sounds/heartbeat");
}

engine::Sequence Player::StartUp() {
    co_await engine::Seconds(1.0f);
    // The exit door is what the first-checkpoint turn looks at; without it that turn has no
    // target, so say so once here rather than each time it is wanted.
    if (engine::SceneObject* door = engine::SceneManager::Find(FINAL_DOOR_NAME)) {
        finalDoor = &door->GetTransform();
    } else {
        engine::Log::Error(std::string("Player: no scene object named \"") + FINAL_DOOR_NAME +
                           "\"; the turn towards the exit door has no target");
    }
    StartSequence(IncreaseVolumeAtStart());
}

engine::Sequence Player::IncreaseVolumeAtStart() {
    // The loop ends as soon as the two seconds are up and sets no final value: the volume rests
    // just under 1 until a pause, a resume or the menu sets it.
    const float timeToIncrease = 2.0f;
    float currentTime = 0.0f;
    while (currentTime < timeToIncrease) {
        engine::AudioListener::SetVolume(currentTime / timeToIncrease);
        currentTime += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
}

void Player::ReceiveDamage() {
    if (healthPoints == 0) return;
    --healthPoints;
    if (!hitSounds.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(hitSounds.size()));
        PlayOneShot(hitSounds[static_cast<std::size_t>(pick)], engine::Random::Range(HIT_VOLUME_MIN, HIT_VOLUME_MAX));
    }
    EventsExtensions::ActionSafeCall(GotDamage);
    if (healthPoints == maxHealthPoints - 1) StartSequence(REGENERATION_SEQUENCE, Regeneration());
    if (healthPoints == 0) {
        StopSequence(REGENERATION_SEQUENCE);
        Dying();
    }
}

void Player::Dying() {
    // The canvas and the mover always listen; without them there is no level to end.
    if (Die.Count() == 0) return;
    Die.Invoke();
    EventManager::RaisePlayerDeath();
}

engine::Sequence Player::Regeneration() {
    while (true) {
        co_await regenerationWait;
        ++healthPoints;
        EventsExtensions::ActionSafeCall(RegenerateHealthPoint);
        if (healthPoints == maxHealthPoints) co_return;
    }
}

void Player::Pause() {
    engine::Time::SetTimeScale(0.0f);
    engine::AudioListener::SetVolume(PAUSED_LISTENER_VOLUME);
    EventManager::RaiseGamePaused();
}

void Player::Unpause() {
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetVolume(1.0f);
    if (game::UICanvas* canvas = CanvasFor("close the pause panel")) canvas->ClosePausePanel();
    EventManager::RaiseGameUnpaused();
}

void Player::RestartGame() {
    if (!engine::SceneManager::LoadScene("hospital")) {
        engine::Log::Error("Player: the scene \"hospital\" could not be loaded; the level stays as it is");
    }
}

void Player::ToMenu() {
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetVolume(1.0f);
    if (!engine::SceneManager::LoadScene("main-menu")) {
        engine::Log::Error("Player: the scene \"main-menu\" could not be loaded; the level stays as it is");
    }
}

void Player::TakeKey(engine::Component& key) {
    EventManager::RaisePlayerGotKey();
    engine::SceneManager::Destroy(&key.Object());
    IsGotKey = true;
    if (game::UICanvas* canvas = CanvasFor("tell of the key")) {
        canvas->ShowMessages({LocalizatonManager::Text("exit_door_key_took")});
        canvas->HideInteractionButton();
    }
    if (PlayerAudioSystem* audio = PlayerAudioSystem::Instance()) {
        audio->PlayPickUpSound();
    } else {
        engine::Log::Error("Null here: Player has no PlayerAudioSystem to play the pick-up sound");
    }
    ArmLastCheckpoints();
}

void Player::ArmLastCheckpoints() {
    for (AutoSaveTrigger* checkpoint : engine::SceneManager::FindObjectsOfType<AutoSaveTrigger>()) {
        if (checkpoint->Index == KEY_CHECKPOINT_INDEX) checkpoint->IsWorks = true;
    }
}

void Player::OnFailedToOpenLockedDoor(const std::vector<std::string>& lockedMessagesIDs) {
    const double now = engine::Time::TimeSinceStart();
    if (now < lastTimeFailToOpenLockedDoor + FAILED_DOOR_FEEDBACK_INTERVAL) return;
    lastTimeFailToOpenLockedDoor = now;
    if (game::UICanvas* canvas = CanvasFor("tell of a locked door")) {
        if (!lockedMessagesIDs.empty()) {
            canvas->ShowMessagesByIDs(lockedMessagesIDs);
        } else {
            canvas->ShowMessages({LocalizatonManager::Text("locked_default_door")});
        }
    }
    PlayOneShot(failedToOpenLockedDoor, FAILED_DOOR_VOLUME);
}

void Player::OnTriggerEntered(engine::Collider& other) {
    const int layer = other.Object().Layer();
    if (layer == engine::LayerMask::NameToLayer("FinalRoomCorridor")) {
        EventManager::RaisePlayerEnteredFinalRoomCorridor();
        return;
    }
    if (layer == engine::LayerMask::NameToLayer("FloorRenderersTrigger")) {
        FloorRenderersTrigger* floorTrigger = other.GetComponent<FloorRenderersTrigger>();
        if (floorTrigger == nullptr) {
            engine::Log::Error("Null here: volume '" + other.Object().Name() +
                               "' on the layer FloorRenderersTrigger has no FloorRenderersTrigger");
            return;
        }
        if (floorTrigger->Enabled()) floorTrigger->Activate();
        return;
    }
    if (layer == engine::LayerMask::NameToLayer("LinearMonsterTrigger")) {
        // The scripted scares stay away while the chasing monster is out; the volume is kept.
        if (MonsterSpawner::isStandartMonsterEnabled) return;
        LinearMonsterTrigger* monsterTrigger = other.GetComponent<LinearMonsterTrigger>();
        if (monsterTrigger == nullptr) {
            engine::Log::Error("Null here: volume '" + other.Object().Name() +
                               "' on the layer LinearMonsterTrigger has no LinearMonsterTrigger");
            return;
        }
        monsterTrigger->Activate();
    }
}

game::UICanvas* Player::CanvasFor(const char* purpose) const {
    game::UICanvas* canvas = UICanvas.Get();
    if (canvas == nullptr) engine::Log::Error(std::string("Null here: Player has no UICanvas to ") + purpose);
    return canvas;
}

}  // namespace game
