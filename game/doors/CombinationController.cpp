/*
 * Compares the four ring digits with a code read from the note texts, once a frame while the view
 * is enabled. The rings write the rows directly and the sequence joins them afresh each frame, so
 * no ring has to announce a change. Enabling takes the player's input away and starts the check;
 * disabling gives input back and stops it.
 */
#include "game/doors/CombinationController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/JsonText.h"
#include "engine/data/Resources.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"

namespace game {

namespace {

constexpr float INTERACT_VOLUME = 0.25f;
constexpr float SPIN_VOLUME = 0.2f;

}  // namespace

void CombinationController::OnCreated() {
    mainAudio = GetComponent<engine::AudioSource>();
    combinationRow1 = combinationRow2 = combinationRow3 = combinationRow4 = 1;
    ReadOpenCombination();
}

void CombinationController::ReadOpenCombination() {
    const std::string where = std::string("CombinationController '") + Object().Name() + "': ";
    const std::optional<std::string> text = engine::Resources::ReadText(NOTES_RESOURCE);
    if (!text) {
        engine::Log::Error(where + "no note texts at \"" + NOTES_RESOURCE + "\"; the padlock cannot be opened");
        return;
    }
    std::string failure;
    const std::optional<nlohmann::json> notes = engine::ParseJsonText(*text, failure);
    if (!notes) {
        engine::Log::Error(where + "the note texts \"" + NOTES_RESOURCE + "\" are damaged (" + failure +
                           "); the padlock cannot be opened");
        return;
    }
    const auto code = notes->find(CODE_ENTRY);
    // The code must be a JSON string, because it is compared as text: 1234 without quotes is
    // refused. After this or an earlier return openCombination stays empty, which four joined
    // numbers can never equal.
    if (!notes->is_object() || code == notes->end() || !code->is_string()) {
        engine::Log::Error(where + "the note texts have no text \"" + CODE_ENTRY + "\"; the padlock cannot be opened");
        return;
    }
    openCombination = code->get<std::string>();
}

void CombinationController::OnEnabled() {
    EventManager::RaiseDisablePlayerInput();
    InteractSound();
    StartSequence(CHECK_CODE_SEQUENCE, CheckCode());
}

void CombinationController::OnDisabled() {
    EventManager::RaiseEnablePlayerInput();
    StopSequence(CHECK_CODE_SEQUENCE);
    // Disabling just the component also switches off the whole view object. The rows are not
    // reset, so a reopened padlock still holds the digits dialled before.
    Object().SetActive(false);
}

engine::Sequence CombinationController::CheckCode() {
    while (true) {
        // Row 1 comes first and the digits are joined, not added: rows 4, 2, 7, 1 give "4271".
        currentCombination = std::to_string(combinationRow1) + std::to_string(combinationRow2) +
                             std::to_string(combinationRow3) + std::to_string(combinationRow4);
        if (currentCombination == openCombination && !hasUnlocked) {
            CorrectCombination();
            // The destruction is delayed and the loop may run on until then; hasUnlocked keeps the
            // same match from unlocking and raising the events again.
            engine::SceneManager::Destroy(&Object(), DESTROY_DELAY);
            hasUnlocked = true;
        }
        co_await engine::NextFrame();
    }
}

void CombinationController::CorrectCombination() {
    EventManager::RaiseHideLock();
    // A missing door is logged, yet the events below still go out, so the player's input is
    // enabled again.
    if (SingleDoor* door = DoorToUnlock.Get()) {
        door->IsLocked = false;
    } else {
        engine::Log::Error("Null here: CombinationController '" + Object().Name() + "' has no DoorToUnlock");
    }
    EventManager::RaiseEnablePlayerInput();
    EventManager::RaiseOpenedLock();
}

void CombinationController::SpinSound() {
    if (engine::AudioSource* audio = mainAudio.Get()) audio->PlayOneShot(spinSound, SPIN_VOLUME);
}

void CombinationController::UnlockSound() {
    if (engine::AudioSource* audio = mainAudio.Get()) audio->PlayOneShot(unlockSound);
}

void CombinationController::InteractSound() {
    if (engine::AudioSource* audio = mainAudio.Get()) audio->PlayOneShot(interactSound, INTERACT_VOLUME);
}

}  // namespace game
