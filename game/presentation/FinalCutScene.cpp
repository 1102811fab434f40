#include "game/presentation/FinalCutScene.h"

#include <cmath>
#include <string>

#include "engine/anim/ClipAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "game/player/Player.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/presentation/UICanvas.h"

namespace game {

namespace {

// Degrees between two rotations, counting rotations a hair apart as equal so the turn ends.
float DegreesBetween(engine::Quaternion a, engine::Quaternion b) {
    const float dot = std::fabs(engine::Quaternion::Dot(a, b));
    if (dot > 0.999999f) return 0.0f;
    return 2.0f * std::acos(std::fmin(dot, 1.0f)) * 57.2957795f;
}

engine::ClipAnimation* AnimationOn(engine::Transform* transform) {
    for (; transform != nullptr; transform = transform->Parent()) {
        if (auto* animation = transform->Object().GetComponent<engine::ClipAnimation>()) return animation;
    }
    return nullptr;
}

// The camera the player sees through. Components are found in the order they were made, and
// the level's own cameras (the note view, the padlock close-up) are made with the level, before
// the player is spawned after its first frame; they stay switched off except while their view is
// open, so the first camera that is on is the player's.
engine::Camera* PlayersCamera() {
    for (engine::Camera* camera : engine::SceneManager::FindObjectsOfType<engine::Camera>()) {
        if (camera->Enabled()) return camera;
    }
    return nullptr;
}

}  // namespace

void FinalCutScene::OnCreated() {
    finalSound = engine::Resources::Load<engine::AudioClip>("Audio/Sounds/final_sound");
    EventManager::PlayerHadSeenNote.Subscribe(this, &FinalCutScene::Activate);
}

void FinalCutScene::OnDestroyed() { EventManager::PlayerHadSeenNote.Unsubscribe(this, &FinalCutScene::Activate); }

void FinalCutScene::Activate() { StartSequence("FinalCutSceneCoroutine", FinalCutSceneCoroutine()); }

engine::Sequence FinalCutScene::FinalCutSceneCoroutine() {
    co_await engine::Seconds(WAIT_BEFORE_DOOR);
    if (SingleDoor* door = Door.Get()) {
        door->IsLocked = false;
        door->Open();
        door->isInteractable = false;
    }
    if (engine::RendererComponent* monster = Monster.Get()) {
        if (engine::ClipAnimation* animation = AnimationOn(&monster->GetTransform())) animation->Play();
        monster->SetEnabled(true);
    }
    StartSequence("LookAtMonster", LookAtMonster());
    co_await engine::Seconds(WAIT_BEFORE_SOUND);
    if (PlayerAudioSystem* audio = PlayerAudioSystem::Instance()) audio->PlayOneShot(finalSound, 0.75f, 1.0f);
}

engine::Sequence FinalCutScene::LookAtMonster() {
    const engine::Ref<Player> player = engine::SceneManager::FindObjectOfType<Player>();
    const engine::Ref<engine::Camera> camera = PlayersCamera();
    const engine::Transform* target = ObjectToLookAtFinal.Get();
    if (camera && target) {
        const engine::Quaternion initial = camera->GetTransform().Rotation();
        const engine::Vector3 from = camera->GetTransform().Position();
        const engine::Quaternion aim =
            engine::Quaternion::LookRotation(target->Position() - from, engine::Vector3::Up());
        float elapsed = 0.0f;
        do {
            camera->GetTransform().SetRotation(
                engine::Quaternion::Nlerp(initial, aim, std::fmin(1.0f, TURN_SPEED * elapsed)));
            elapsed += engine::Time::DeltaTime();
            co_await engine::NextFrame();
        } while (camera && DegreesBetween(camera->GetTransform().Rotation(), aim) >= ARRIVED_DEGREES);
    }
    // Without a camera to turn or a point to turn it to, the turn is skipped but the game still
    // ends: the player, who has no control left by now, would otherwise wait for ever.
    if (!camera || !target) {
        engine::Log::Error(std::string("Null here: FinalCutScene on '") + Object().Name() + "' has no " +
                           (target ? "camera to turn" : "ObjectToLookAtFinal") + "; the game ends without the turn");
    }

    EventManager::RaisePlayerHadSeenFinalMonster();
    co_await engine::Seconds(WAIT_BEFORE_BLACK);
    if (player && player->UICanvas) {
        if (engine::SceneObject* black = player->UICanvas->BlackImage.Get()) black->SetActive(true);
    }
}

}  // namespace game
