/*
 * Switches the Lock object and this object's audio listener on and off in answer to the ShowLock
 * and HideLock events, and destroys LockPreview on OpenedLock. The subscriptions made at creation
 * last until destruction. Creation also checks where the CombinationController sits; a misplaced
 * one is logged, not moved.
 */
#include "game/doors/LockCamera.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/EventManager.h"
#include "game/doors/CombinationController.h"

namespace game {

void LockCamera::OnCreated() {
    EventManager::ShowLock.Subscribe(this, &LockCamera::OnShowLock);
    EventManager::HideLock.Subscribe(this, &LockCamera::OnHideLock);
    EventManager::OpenedLock.Subscribe(this, &LockCamera::OnLockOpened);
    listener = GetComponent<engine::AudioListener>();
    // The listener waits for the first ShowLock. Lock itself is not switched off here and keeps
    // the active state the level gave it.
    SetListenerEnabled(false);
    CheckControllerPlace();
}

void LockCamera::OnDestroyed() {
    EventManager::ShowLock.Unsubscribe(this, &LockCamera::OnShowLock);
    EventManager::HideLock.Unsubscribe(this, &LockCamera::OnHideLock);
    EventManager::OpenedLock.Unsubscribe(this, &LockCamera::OnLockOpened);
}

// A controller below the view switches its own object off when the view closes, and the next
// opening of the view does not switch it back on: the padlock would work once only.
void LockCamera::CheckControllerPlace() const {
    engine::SceneObject* lock = Lock.Get();
    if (lock == nullptr) {
        engine::Log::Error("Null here: LockCamera '" + Object().Name() + "' has no Lock");
        return;
    }
    if (lock->GetComponent<CombinationController>() != nullptr) return;
    // Reached only when the Lock itself carries no controller, so one found now sits on an object
    // below it. The two messages tell a misplaced controller from an absent one.
    if (const CombinationController* below = lock->GetComponentInChildren<CombinationController>(true)) {
        engine::Log::Error("LockCamera '" + Object().Name() + "': the CombinationController on '" +
                           below->Object().Name() + "' must sit on the Lock '" + lock->Name() +
                           "' itself, or the padlock opens only once");
    } else {
        engine::Log::Error("Null here: the Lock '" + lock->Name() + "' of LockCamera '" + Object().Name() +
                           "' has no CombinationController");
    }
}

void LockCamera::OnShowLock() {
    engine::SceneObject* lock = Lock.Get();
    // Leaving before the listener is enabled keeps the hearing where it was when there is no view
    // to open.
    if (lock == nullptr) {
        engine::Log::Error("Null here: LockCamera '" + Object().Name() + "' has no Lock to show");
        return;
    }
    lock->SetActive(true);
    SetListenerEnabled(true);
}

void LockCamera::OnHideLock() {
    engine::SceneObject* lock = Lock.Get();
    if (lock == nullptr) return;  // solved and gone, or never there (said when created)
    lock->SetActive(false);
    SetListenerEnabled(false);
}

void LockCamera::OnLockOpened() {
    // Only the padlock in the level goes here; closing the view is left to HideLock.
    if (engine::SceneObject* preview = LockPreview.Get()) engine::SceneManager::Destroy(preview);
}

void LockCamera::SetListenerEnabled(bool hearing) const {
    if (engine::AudioListener* ears = listener.Get()) ears->SetEnabled(hearing);
}

}  // namespace game
