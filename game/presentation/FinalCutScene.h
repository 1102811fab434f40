#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/render/RendererComponent.h"

namespace game {

class SingleDoor;

// The closing scare. Once the final note is in sight, a door of the final room is thrown open on
// the monster that waited behind it, the player's camera is turned onto it, the final sound
// plays, and when the camera looks straight at it the game is told and the screen goes black.
class FinalCutScene : public engine::Component {
public:
    // Half a second: the turn runs at twice the frame time's pace.
    static constexpr float TURN_SPEED = 2.0f;
    static constexpr float WAIT_BEFORE_DOOR = 2.0f;  // seconds of scaled time
    static constexpr float WAIT_BEFORE_SOUND = 0.7f;
    static constexpr float WAIT_BEFORE_BLACK = 1.0f;
    static constexpr float ARRIVED_DEGREES = 0.1f;

    engine::Ref<SingleDoor> Door;
    // The final monster's renderer, switched off in the level data until now.
    engine::Ref<engine::RendererComponent> Monster;
    engine::Ref<engine::Transform> ObjectToLookAtFinal;

    // Handler of PlayerHadSeenNote.
    void Activate();

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Sequence FinalCutSceneCoroutine();
    engine::Sequence LookAtMonster();

    std::shared_ptr<engine::AudioClip> finalSound;
};

}  // namespace game
