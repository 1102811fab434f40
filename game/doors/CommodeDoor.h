#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace engine

namespace game {

// A cabinet door that slides between its closed local position (where the level put it) and
// an open one. The player's casting offers it while it is not Disabled().
class CommodeDoor : public engine::Component {
public:
    enum class STATE { OPENED = 0, MOVING = 1, CLOSED = 2 };

    // Single-use cabinet doors stop being offered to the player after their first use.
    bool WorksOnce = false;
    engine::Vector3 openedLocalPositionOfDoor;
    // Raised each time an opening slide ends.
    engine::Event<> Opened;

    bool Disabled() const { return WorksOnce && used; }
    // Opens a closed door, closes an open one, ignores a moving one. Does not ask Disabled():
    // that is the player's casting's concern.
    void InteractWith();

    STATE CurrentState() const { return state; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstFrame() override;

private:
    void PlaySlideSound(const std::shared_ptr<engine::AudioClip>& clip);
    engine::Sequence OpenCoroutine();
    engine::Sequence CloseCoroutine();
    // One frame of the slide: a share of the remaining way, growing with the frame time.
    void SlideTowards(engine::Vector3 target);
    bool Reached(engine::Vector3 target) const;

    bool used = false;
    engine::Vector3 defaultLocalPositionOfDoor;
    engine::Transform* door = nullptr;
    STATE state = STATE::CLOSED;
    std::shared_ptr<engine::AudioClip> openSound;
    std::shared_ptr<engine::AudioClip> closeSound;
    engine::Ref<engine::AudioSource> audioSource;
    // Which way the slide under way goes, so that a door switched off mid-slide finishes it
    // when it is back instead of staying MOVING for good.
    bool slidingOpen = false;
};

}  // namespace game
