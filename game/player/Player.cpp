#include "game/player/Player.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/EventManager.h"
#include "game/core/EventsExtensions.h"
#include "game/doors/BaseDoor.h"
#include "game/menus/AdmobController.h"
#include "game/monsters/LinearMonsterTrigger.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/persistence/SaveLoadManager.h"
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
constexpr float UNLOCK_VOLUME = 0.2f;
constexpr float TURN_SECONDS = 2.0f;
constexpr float AFTER_EXIT_DOOR_TURN_SECONDS = 0.5f;
constexpr float FINAL_ROOM_PAUSE_SECONDS = 0.2f;
// The final-room turn covers this many times the frame time's share of what is left, a frame.
constexpr float FINAL_ROOM_TURN_RATE = 7.0f;
constexpr float FINAL_ROOM_TURN_DONE_DEGREES = 1.0f;
const engine::Vector3 FINAL_ROOM_FACING{0.0f, 90.0f, 0.0f};
constexpr float HEARTBEAT_FIRST_SECONDS = 0.5f;

Player::ClipPointer LoadClip(std::string_view path) {
    Player::ClipPointer clip = engine::Resources::Load<engine::AudioClip>(path);
    if (!clip) engine::Log::Error("Player: no audio clip at \"" + std::string(path) + "\"; it stays silent");
    return clip;
}

void PlayOneShot(const Player::ClipPointer& clip, float volume, float pitch = 1.0f) {
    PlayerAudioSystem* audio = PlayerAudioSystem::Instance();
    if (audio == nullptr) {
        engine::Log::Error("Null here: Player has no PlayerAudioSystem to play a sound");
        return;
    }
    audio->PlayOneShot(clip, volume, pitch);
}

// The angle in (-180, 180]: 359.99 is a hair below level, not almost a whole turn.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f) wrapped -= 360.0f;
    if (wrapped <= -180.0f) wrapped += 360.0f;
    return wrapped;
}

// Pitch and roll as signed angles for the final-room turn; yaw stays the plain number the
// transform reports, so the turn takes the way the players of this room know.
engine::Vector3 SignedPitchAndRoll(engine::Vector3 eulers) {
    return {WrapDegrees(eulers.x), eulers.y, WrapDegrees(eulers.z)};
}

}  // namespace

void Player::OnCreated() {
    // Silence until the start-up ramp brings the level's sound up.
    engine::AudioListener::SetVolume(0.0f);
    Transform = &GetTransform();
    healthPoints = maxHealthPoints;
    LoadSounds();

    SubscribeToBus();
}

void Player::OnDestroyed() { UnsubscribeFromBus(); }

void Player::SubscribeToBus() {
    EventManager::FailedToOpenLockedDoor.Subscribe(this, &Player::OnFailedToOpenLockedDoor);
    EventManager::PlayerEnteredFinalRoom.Subscribe(this, &Player::StartCutSceneCoroutine);
    EventManager::PlayerHadSeenNote.Subscribe(this, &Player::OnSeenNote);
    EventManager::PlayerHadSeenFinalMonster.Subscribe(this, &Player::OnPlayerSeenFinalMonster);
    EventManager::MonsterDamage.Subscribe(this, &Player::ReceiveDamage);
    EventManager::AutoSave.Subscribe(this, &Player::FirstAutoSaveCutScene);
    EventManager::HideLock.Subscribe(this, &Player::OnLockHided);
}

void Player::UnsubscribeFromBus() {
    EventManager::FailedToOpenLockedDoor.Unsubscribe(this, &Player::OnFailedToOpenLockedDoor);
    EventManager::PlayerEnteredFinalRoom.Unsubscribe(this, &Player::StartCutSceneCoroutine);
    EventManager::PlayerHadSeenNote.Unsubscribe(this, &Player::OnSeenNote);
    EventManager::PlayerHadSeenFinalMonster.Unsubscribe(this, &Player::OnPlayerSeenFinalMonster);
    EventManager::MonsterDamage.Unsubscribe(this, &Player::ReceiveDamage);
    EventManager::AutoSave.Unsubscribe(this, &Player::FirstAutoSaveCutScene);
    EventManager::HideLock.Unsubscribe(this, &Player::OnLockHided);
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
    StartSequence("CastingDoor", CastingDoor());
    // The sound comes up from the first frame: the menu's music has faded out over the loading,
    // and a further second of silence would leave a hole between the intro and the level.
    StartSequence(IncreaseVolumeAtStart());
    co_await engine::Seconds(1.0f);
    StartSequence("CastingLockPreview", CastingLockPreview());
    // The exit door is what the first-checkpoint turn looks at; without it that turn has no
    // target, so say so once here rather than each time it is wanted.
    if (engine::SceneObject* door = engine::SceneManager::Find(FINAL_DOOR_NAME)) {
        finalDoor = &door->GetTransform();
    } else {
        engine::Log::Error(std::string("Player: no scene object named \"") + FINAL_DOOR_NAME +
                           "\"; the turn towards the exit door has no target");
    }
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
    if (AdmobController* ads = AdmobController::Instance()) ads->ShowInterstitial();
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
    if (layer == engine::Layers::NameToLayer("FinalRoomCorridor")) {
        EventManager::RaisePlayerEnteredFinalRoomCorridor();
        return;
    }
    if (layer == engine::Layers::NameToLayer("FloorRenderersTrigger")) {
        FloorRenderersTrigger* floorTrigger = other.GetComponent<FloorRenderersTrigger>();
        if (floorTrigger == nullptr) {
            engine::Log::Error("Null here: volume '" + other.Object().Name() +
                               "' on the layer FloorRenderersTrigger has no FloorRenderersTrigger");
            return;
        }
        if (floorTrigger->Enabled()) floorTrigger->Activate();
        return;
    }
    if (layer == engine::Layers::NameToLayer("LinearMonsterTrigger")) {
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

// --- Door and padlock aiming ---

engine::Collider* Player::AimedAt(float length, engine::LayerMask mask) const {
    const engine::Transform* eye = Camera.Get();
    if (eye == nullptr) return nullptr;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(eye->Position(), eye->Forward(), hit, length, mask)) return nullptr;
    return hit.Collider;
}

engine::Sequence Player::CastingDoor() {
    engine::Seconds wait(AIMING_INTERVAL);
    while (true) {
        CheckForDoor();
        co_await wait;
    }
}

void Player::CheckForDoor() {
    // The padlock's close-up has one button, the unlock button that closes it: the door behind
    // the padlock must not take it away (a phone has no other way out of the view) nor put its
    // own button beside it.
    if (isLockShowed) return;
    engine::Collider* hit = AimedAt(DOOR_RAY_LENGTH, DoorMask);
    // A wall or a prop in the door layers is no door: it counts as looking away, or the action
    // of the door behind the player would stay on the button.
    BaseDoor* door = hit != nullptr ? hit->Object().GetComponentInParent<BaseDoor>() : nullptr;
    if (door == nullptr) {
        StopCastDoorIfWeCast();
        return;
    }
    game::UICanvas* canvas = UICanvas.Get();
    if (canvas == nullptr) return;
    // Turning from one door straight to another keeps the first door's action; but an action
    // that another check's withdrawal took off the shared button is put back.
    if (isCastingDoor && canvas->IsOffered(doorOfferButton, doorOffer)) return;
    if (!door->isInteractable) return;
    OfferDoor(*door, *canvas);
    isCastingDoor = true;
}

void Player::OfferDoor(BaseDoor& door, game::UICanvas& canvas) {
    // The action holds a checked reference: a door gone since does nothing when pressed.
    const engine::Ref<BaseDoor> target(&door);
    const auto interact = [target] {
        if (BaseDoor* aimed = target.Get()) aimed->InteractWith();
    };
    if (!door.IsLocked) {
        doorOfferButton = ContextButton::Interaction;
        doorOffer = canvas.Offer(ContextButton::Interaction, interact, doorOffer);
        return;
    }
    if (IsGotKey && door.Object().CompareTag(FINAL_DOOR_TAG)) {
        doorOfferButton = ContextButton::Unlock;
        doorOffer = canvas.Offer(
            ContextButton::Unlock, [this, target] { UnlockDoor(target); }, doorOffer);
        return;
    }
    // A locked door is still offered: it refuses, and the player sees why.
    canvas.HideUnlockButton();
    doorOfferButton = ContextButton::Interaction;
    doorOffer = canvas.Offer(ContextButton::Interaction, interact, doorOffer);
}

void Player::StopCastDoorIfWeCast() {
    if (!isCastingDoor) return;
    isCastingDoor = false;
    game::UICanvas* canvas = UICanvas.Get();
    if (canvas == nullptr) return;
    canvas->HideInteractionButton();
    // The exit door's unlock goes with the look away too, or the use key would unlock it from
    // anywhere; an unlock button the padlock put up since is the padlock's.
    if (doorOfferButton == ContextButton::Unlock && canvas->IsOffered(ContextButton::Unlock, doorOffer)) {
        canvas->HideUnlockButton();
    }
    doorOffer = {};
}

void Player::UnlockDoor(const engine::Ref<BaseDoor>& door) {
    BaseDoor* target = door.Get();
    if (target == nullptr) return;
    target->IsLocked = false;
    if (game::UICanvas* canvas = CanvasFor("withdraw the unlock button")) canvas->HideUnlockButton();
    PlayOneShot(unlockDoorWithKey, UNLOCK_VOLUME);
    // The next door check offers the door, now unlocked, for opening.
    isCastingDoor = false;
    doorOffer = {};
}

engine::Sequence Player::CastingLockPreview() {
    engine::Seconds wait(AIMING_INTERVAL);
    while (true) {
        CheckForLockPreview();
        co_await wait;
    }
}

void Player::CheckForLockPreview() {
    if (isLockShowed) return;
    if (AimedAt(LOCK_PREVIEW_RAY_LENGTH, LockPreviewLayerMask) != nullptr) {
        if (isCastingLockPreview) return;
        game::UICanvas* canvas = CanvasFor("offer the padlock");
        if (canvas == nullptr) return;
        isCastingLockPreview = true;
        canvas->ShowUnlockButton([this] { OnLockPreviewClick(); });
        return;
    }
    if (!isCastingLockPreview) return;
    if (game::UICanvas* canvas = UICanvas.Get()) canvas->HideUnlockButton();
    isCastingLockPreview = false;
}

void Player::OnLockPreviewClick() {
    game::UICanvas* canvas = CanvasFor("open the padlock");
    if (canvas == nullptr) return;
    canvas->HideUnlockButton();
    StopCastDoorIfWeCast();
    EventManager::RaiseShowLock();
    // The same button now closes the view again.
    canvas->ShowUnlockButton([] { EventManager::RaiseHideLock(); });
    isLockShowed = true;
}

void Player::OnLockHided() {
    if (game::UICanvas* canvas = UICanvas.Get()) canvas->HideUnlockButton();
    isLockShowed = false;
    // A player who closed the view still looking at the padlock gets its button back at the next
    // check, rather than having to look away and back first; a solved padlock is gone by then.
    isCastingLockPreview = false;
}

// --- Scripted moments ---

void Player::FirstAutoSaveCutScene(std::int32_t autoSaveIndex) {
    if (autoSaveIndex == 1) StartSequence(FirstAutoSaveCutSceneCoroutine());
}

void Player::StartCutSceneCoroutine() { StartSequence(FinalCutSceneCoroutine()); }

void Player::OnSeenNote() {
    if (game::UICanvas* canvas = CanvasFor("hide the pause button")) {
        if (canvas->PauseButton) canvas->PauseButton->Object().SetActive(false);
    }
    EventManager::RaiseDisablePlayerInput();
    StartSequence(HEARTBEAT_SEQUENCE, HeartbeatCoroutine());
}

void Player::OnPlayerSeenFinalMonster() { StartSequence(AfterSeenMonsterCoroutine()); }

engine::Sequence Player::FirstAutoSaveCutSceneCoroutine() {
    EventManager::RaiseDisablePlayerInput();
    // Without the exit door (the start-up said so in the log) there is nothing to turn to; the
    // message still comes and control comes back.
    if (finalDoor) co_await StartSequence(LookAtFinalDoor());
    co_await engine::Seconds(AFTER_EXIT_DOOR_TURN_SECONDS);
    if (game::UICanvas* canvas = CanvasFor("tell of the exit door")) {
        canvas->ShowMessages({LocalizatonManager::Text("autosave_1_trigger")});
    }
    EventManager::RaiseEnablePlayerInput();
}

engine::Sequence Player::LookAtFinalDoor() {
    engine::Transform& body = GetTransform();
    engine::Vector3 target = finalDoor ? finalDoor->Position() : body.Position();
    target.y = body.Position().y;
    const engine::Vector3 direction = target - body.Position();
    if (direction.SqrMagnitude() <= 0.0f) co_return;
    const engine::Quaternion startRotation = body.Rotation();
    const engine::Quaternion lookRotation = engine::Quaternion::LookRotation(direction, engine::Vector3::Up());
    float currentTime = 0.0f;
    while (currentTime < TURN_SECONDS) {
        // Quartic ease-out, 1 - (1 - p)^4: fast at first, slowing to rest.
        const float p = currentTime / TURN_SECONDS;
        const float eased = (p - 1.0f) * (p - 1.0f) * (p - 1.0f) * (1.0f - p) + 1.0f;
        body.SetRotation(engine::Quaternion::Nlerp(startRotation, lookRotation, eased));
        currentTime += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
}

engine::Sequence Player::FinalCutSceneCoroutine() {
    EventManager::RaiseDisablePlayerInput();
    co_await StartSequence(LookAtDoor());
    co_await engine::Seconds(FINAL_ROOM_PAUSE_SECONDS);
    if (game::UICanvas* canvas = CanvasFor("tell of the closed door")) {
        canvas->ShowMessages({LocalizatonManager::Text("final_door_closed")});
    }
    co_await engine::Seconds(FINAL_ROOM_PAUSE_SECONDS);
    EventManager::RaiseEnablePlayerInput();
}

engine::Sequence Player::LookAtDoor() {
    engine::Transform& body = GetTransform();
    const engine::Vector3 targetEulers = FINAL_ROOM_FACING;
    while (true) {
        const engine::Vector3 e = SignedPitchAndRoll(body.EulerAngles());
        const float k = engine::Clamp01(engine::Time::DeltaTime() * FINAL_ROOM_TURN_RATE);
        body.SetEulerAngles(e + (targetEulers - e) * k);
        const engine::Vector3 now = SignedPitchAndRoll(body.EulerAngles());
        if ((now - targetEulers).Magnitude() < FINAL_ROOM_TURN_DONE_DEGREES) co_return;
        co_await engine::NextFrame();
    }
}

engine::Sequence Player::HeartbeatCoroutine() {
    co_await engine::Seconds(HEARTBEAT_FIRST_SECONDS);
    while (true) {
        PlayOneShot(heartbeat, engine::Random::Range(0.02f, 0.03f), engine::Random::Range(0.9f, 1.0f));
        co_await engine::Seconds(engine::Random::Range(1.0f, 1.1f));
    }
}

engine::Sequence Player::AfterSeenMonsterCoroutine() {
    // The save file is not written here: the finished game shows in the menu through the
    // preference, which is saved at once so that closing the game now keeps it.
    if (SaveLoadManager* saves = SaveLoadManager::Instance()) {
        saves->savedData.isGameFinished = true;
    } else {
        engine::Log::Error("Null here: Player has no SaveLoadManager to mark the game finished");
    }
    engine::Preferences::SetInt(FINISH_GAME_PREFERENCE, 1);
    engine::Preferences::Save();
    StopSequence(HEARTBEAT_SEQUENCE);
    co_await engine::Seconds(TO_MENU_AFTER_MONSTER_SECONDS);
    ToMenu();
}

}  // namespace game
