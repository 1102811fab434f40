#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "game/presentation/UICanvas.h"

namespace game {

class BaseDoor;

// The player's health, the exit key and the feedback of doors that refuse to open. A monster
// blow turns into damage, regeneration or death here, and nowhere else. It also carries the
// level's pause, resume, restart and to-menu actions that the canvas buttons call, and routes
// the volumes the player's body walks into.
//
// Health: 2 unhurt, 1 hurt (regenerating), 0 dead. Death is final for the level.
class Player : public engine::Component {
public:
    using ClipPointer = std::shared_ptr<const engine::AudioClip>;

    // Layers hit by the door ray and by the padlock-preview ray (bit n = layer n).
    engine::LayerMask DoorMask;
    engine::LayerMask LockPreviewLayerMask;
    // Current health, never below 0. The canvas reads it when a blow lands.
    std::int32_t healthPoints = 0;
    // Raised once, when health reaches 0.
    engine::Event<> Die;
    // The first-person camera; the aiming rays start at it.
    engine::Ref<engine::Transform> Camera;
    engine::Ref<game::UICanvas> UICanvas;
    // The key prop of the level; nothing here reads it.
    engine::Ref<engine::SceneObject> Key;
    // True once the exit key is taken (also set when the level resumes at the last checkpoint).
    bool IsGotKey = false;
    // Raised after every blow that lowered health, the fatal one included.
    engine::Event<> GotDamage;
    // Raised once per health point regained, after healthPoints was raised.
    engine::Event<> RegenerateHealthPoint;
    // This object's transform: others read the player's position and facing through it.
    engine::Ref<engine::Transform> Transform;

    // One monster blow (also the handler of the bus event MonsterDamage).
    void ReceiveDamage();
    // Time scale 0, listener volume 0.1, GamePaused (the canvas opens its pause panel).
    void Pause();
    // Time scale 1, full volume, pause panel closed, GameUnpaused.
    void Unpause();
    // Loads the level again; the save data places the player at the last checkpoint.
    void RestartGame();
    // Time scale 1, full volume, then the menu scene.
    void ToMenu();
    // The player takes the exit key `key`: its object goes, and the last checkpoint is armed.
    void TakeKey(engine::Component& key);

    static constexpr const char* REGENERATION_SEQUENCE = "Regeneration";
    // Seconds of scaled time from a blow to the regained point.
    static constexpr float REGENERATION_SECONDS = 5.0f;
    // Seconds of scaled time during which a second refused door gives no feedback.
    static constexpr float FAILED_DOOR_FEEDBACK_INTERVAL = 2.0f;
    static constexpr const char* FINAL_DOOR_NAME = "wall_ark_1 (final door)";
    static constexpr const char* FINAL_DOOR_TAG = "FinalDoor";
    static constexpr const char* HEARTBEAT_SEQUENCE = "HeartbeatCoroutine";
    // Reach of the door ray and of the padlock-preview ray, metres.
    static constexpr float DOOR_RAY_LENGTH = 2.5f;
    static constexpr float LOCK_PREVIEW_RAY_LENGTH = 2.0f;
    // Seconds of scaled time between two door checks, and between two padlock-preview checks.
    static constexpr float AIMING_INTERVAL = 0.1f;
    // Seconds of scaled time from the final monster to the menu.
    static constexpr float TO_MENU_AFTER_MONSTER_SECONDS = 3.0f;
    static constexpr const char* FINISH_GAME_PREFERENCE = "finish-game";

    // True while the padlock's close-up view is open (the unlock button then closes it).
    bool IsLockShowed() const { return isLockShowed; }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    void SubscribeToBus();
    void UnsubscribeFromBus();
    void OnFailedToOpenLockedDoor(const std::vector<std::string>& lockedMessagesIDs);

    // Door and padlock aiming.
    engine::Sequence CastingDoor();
    void CheckForDoor();
    void OfferDoor(BaseDoor& door, game::UICanvas& canvas);
    void StopCastDoorIfWeCast();
    void UnlockDoor(const engine::Ref<BaseDoor>& door);
    engine::Sequence CastingLockPreview();
    void CheckForLockPreview();
    void OnLockPreviewClick();
    void OnLockHided();
    // The first collider the camera's ray meets within `length` on the layers of `mask`.
    engine::Collider* AimedAt(float length, engine::LayerMask mask) const;

    // Scripted moments.
    void FirstAutoSaveCutScene(std::int32_t autoSaveIndex);
    void StartCutSceneCoroutine();
    void OnSeenNote();
    void OnPlayerSeenFinalMonster();
    engine::Sequence FirstAutoSaveCutSceneCoroutine();
    engine::Sequence LookAtFinalDoor();
    engine::Sequence FinalCutSceneCoroutine();
    engine::Sequence LookAtDoor();
    engine::Sequence HeartbeatCoroutine();
    engine::Sequence AfterSeenMonsterCoroutine();

    void Dying();
    engine::Sequence Regeneration();
    engine::Sequence StartUp();
    engine::Sequence IncreaseVolumeAtStart();
    void LoadSounds();
    void ArmLastCheckpoints();
    // The canvas below the player, or null after one log line naming what wanted it.
    game::UICanvas* CanvasFor(const char* purpose) const;

    const std::int32_t maxHealthPoints = 2;
    ClipPointer failedToOpenLockedDoor;
    ClipPointer unlockDoorWithKey;
    // Scaled game time of the last refused-door feedback.
    double lastTimeFailToOpenLockedDoor = 0.0;
    std::vector<ClipPointer> hitSounds;
    ClipPointer heartbeat;
    engine::Ref<engine::Transform> finalDoor;
    // Made once and awaited again on every regained point.
    engine::Seconds regenerationWait{REGENERATION_SECONDS};

    bool isCastingDoor = false;
    bool isCastingLockPreview = false;
    bool isLockShowed = false;
    // What the door check handed to a context button, and to which one: the check puts its
    // action back if another check hid the shared button, and withdraws its own unlock offer.
    game::ButtonOffer doorOffer;
    game::ContextButton doorOfferButton = game::ContextButton::Interaction;
};

}  // namespace game
