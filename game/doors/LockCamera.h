#pragma once

#include "engine/core/Ref.h"

namespace engine {
class AudioListener;
class SceneObject;
}  // namespace engine

namespace game {

// The padlock's close-up camera: opens and closes the view on the bus, hears the level from
// the close-up while it is open, and takes the padlock out of the level once it is opened.
class LockCamera : public engine::Component {
public:
    // The close-up view, switched on while open; its CombinationController sits on it.
    engine::Ref<engine::SceneObject> Lock;
    // The padlock as it hangs in the level.
    engine::Ref<engine::SceneObject> LockPreview;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnShowLock();
    void OnHideLock();
    void OnLockOpened();
    void CheckControllerPlace() const;
    void SetListenerEnabled(bool hearing) const;

    engine::Ref<engine::AudioListener> listener;
};

}  // namespace game
