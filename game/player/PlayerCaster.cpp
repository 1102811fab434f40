/*
 * Polls what the camera points at and turns it into an action on a canvas button. Four endless
 * sequences, started on the first frame, run one ray check apiece: a hit with the right component
 * offers an action, a miss withdraws it. Notes and view objects share the view button, cabinet
 * doors and the key share the interaction button, so a flag per check records whether that check
 * has an offer to take back. Opening a note pauses the note check until the CloseNote event resets
 * its flags.
 */
#include "game/player/PlayerCaster.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/EventManager.h"
#include "game/doors/CommodeDoor.h"
#include "game/player/Key.h"
#include "game/player/Note.h"
#include "game/player/Player.h"
#include "game/player/ViewObject.h"

namespace game {

void PlayerCaster::OnCreated() { EventManager::CloseNote.Subscribe(this, &PlayerCaster::OnCloseNote); }

// Pairs with OnCreated: the subscription names this object, so it must not outlast it.
void PlayerCaster::OnDestroyed() { EventManager::CloseNote.Unsubscribe(this, &PlayerCaster::OnCloseNote); }

void PlayerCaster::OnFirstFrame() {
    StartSequence("CastingKey", Casting(&PlayerCaster::CheckForKey));
    StartSequence("CastingNote", Casting(&PlayerCaster::CastNote));
    StartSequence("CastingCommodeDoor", Casting(&PlayerCaster::CheckForCommodeDoor));
    StartSequence("CastingViewObject", Casting(&PlayerCaster::CastViewObject));
}

// Taking the check as a member pointer lets one loop serve all four kinds. After the player looks
// away, a button can stay up for as long as one interval.
engine::Sequence PlayerCaster::Casting(void (PlayerCaster::*check)()) {
    engine::Seconds wait(CASTING_INTERVAL);
    while (true) {
        (this->*check)();
        co_await wait;
    }
}

// Null stands for a missing camera as well as for nothing in reach; the checks treat both as a
// miss and withdraw their button.
engine::SceneObject* PlayerCaster::AimedAt(float length) const {
    const engine::Transform* eye = Camera.Get();
    if (eye == nullptr) return nullptr;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(eye->Position(), eye->Forward(), hit, length)) return nullptr;
    return &hit.Collider->Object();
}

// --- Notes ---

void PlayerCaster::CastNote() {
    // Returns before the ray, so while a note is open this check neither offers the view button
    // again nor hides it.
    if (isReadingNote) return;
    engine::SceneObject* aimed = AimedAt(NOTE_RAY_LENGTH);
    const Note* note = aimed != nullptr ? aimed->GetComponent<Note>() : nullptr;
    game::UICanvas* canvas = UICanvas.Get();
    if (note == nullptr || canvas == nullptr) {
        StopCastNoteIfWeCast();
        return;
    }
    isCastingNote = true;
    // The action holds a copy of the id, so a press does not depend on the Note still existing.
    const std::string noteId = note->NoteId;
    noteOffer = canvas->Offer(
        ContextButton::View,
        [this, noteId] {
            // The button is hidden here by hand, because setting isReadingNote stops the check
            // that would otherwise withdraw it.
            ReadNote(noteId);
            if (game::UICanvas* shown = UICanvas.Get()) shown->HideViewButton();
            isReadingNote = true;
        },
        noteOffer);
}

void PlayerCaster::StopCastNoteIfWeCast() {
    // Without this guard a note check that misses would hide the view button four times a second
    // while the player aims at a ViewObject.
    if (!isCastingNote) return;
    if (game::UICanvas* canvas = UICanvas.Get()) canvas->HideViewButton();
    isCastingNote = false;
}

void PlayerCaster::ReadNote(const std::string& noteId) {
    EventManager::RaiseDisablePlayerInput();
    EventManager::RaiseOpenNote(noteId);
    game::UICanvas* canvas = UICanvas.Get();
    if (canvas == nullptr) {
        engine::Log::Error("Null here: PlayerCaster has no UICanvas for the close-note button");
        return;
    }
    if (canvas->CloseNoteButton) canvas->CloseNoteButton->SetActive(true);
    if (canvas->PauseButton) canvas->PauseButton->Object().SetActive(false);
}

// Undoes ReadNote. The flags are not touched here: RaiseCloseNote leads back to OnCloseNote, which
// also resets them when the event is raised elsewhere.
void PlayerCaster::CloseNote() {
    if (game::UICanvas* canvas = UICanvas.Get()) {
        if (canvas->CloseNoteButton) canvas->CloseNoteButton->SetActive(false);
        if (canvas->PauseButton) canvas->PauseButton->Object().SetActive(true);
    }
    EventManager::RaiseEnablePlayerInput();
    EventManager::RaiseCloseNote();
}

void PlayerCaster::OnCloseNote() {
    // ReadNote's action has already hidden the button, so this flag must drop too; left set, the
    // next miss would hide a view button that CastViewObject may have offered since.
    isCastingNote = false;
    isReadingNote = false;
}

// --- Cabinet doors ---

void PlayerCaster::CheckForCommodeDoor() {
    engine::SceneObject* aimed = AimedAt(COMMODE_DOOR_RAY_LENGTH);
    CommodeDoor* door = aimed != nullptr ? aimed->GetComponent<CommodeDoor>() : nullptr;
    game::UICanvas* canvas = UICanvas.Get();
    // A disabled door counts as a miss, so its button goes away even while the player still aims
    // at it.
    if (door == nullptr || door->Disabled() || canvas == nullptr) {
        StopCastCommodeDoorIfWeCast();
        return;
    }
    // Offered once while aimed at; but if another check hid the shared button, the cabinet
    // door still aimed at gets it back.
    if (isCastingCommodeDoor && canvas->IsOffered(ContextButton::Interaction, commodeDoorOffer)) return;
    // The press comes later than the check, so the action keeps a Ref and looks the door up again
    // instead of holding a raw pointer.
    const engine::Ref<CommodeDoor> target(door);
    commodeDoorOffer = canvas->Offer(
        ContextButton::Interaction,
        [target] {
            if (CommodeDoor* pressed = target.Get()) pressed->InteractWith();
        },
        commodeDoorOffer);
    isCastingCommodeDoor = true;
}

void PlayerCaster::StopCastCommodeDoorIfWeCast() {
    // Moving the aim from a cabinet door to the key can let the key check offer first and this
    // call hide the button after it. The key check offers on each pass that hits, so the button
    // returns within about 0.25 s.
    if (!isCastingCommodeDoor) return;
    if (game::UICanvas* canvas = UICanvas.Get()) canvas->HideInteractionButton();
    isCastingCommodeDoor = false;
}

// --- Things to look at ---

void PlayerCaster::CastViewObject() {
    engine::SceneObject* aimed = AimedAt(VIEW_OBJECT_RAY_LENGTH);
    const ViewObject* viewed = aimed != nullptr ? aimed->GetComponent<ViewObject>() : nullptr;
    game::UICanvas* canvas = UICanvas.Get();
    if (viewed == nullptr || canvas == nullptr) {
        StopCastViewObjectIfWeCast();
        return;
    }
    isCastingViewObject = true;
    engine::Log::Info("cast view object");
    const std::string messageId = viewed->MessageId;
    viewObjectOffer = canvas->Offer(
        ContextButton::View,
        [this, messageId] {
            // Unlike the note action, this one does not hide the button itself, so the check goes
            // on offering it while the object stays in aim.
            if (game::UICanvas* shown = UICanvas.Get()) shown->ShowMessagesByIDs({messageId});
        },
        viewObjectOffer);
}

void PlayerCaster::StopCastViewObjectIfWeCast() {
    if (!isCastingViewObject) return;
    if (game::UICanvas* canvas = UICanvas.Get()) canvas->HideViewButton();
    isCastingViewObject = false;
}

// --- The key ---

void PlayerCaster::CheckForKey() {
    engine::SceneObject* aimed = AimedAt(KEY_RAY_LENGTH);
    Key* key = aimed != nullptr ? aimed->GetComponent<Key>() : nullptr;
    game::UICanvas* canvas = UICanvas.Get();
    if (key == nullptr || canvas == nullptr) {
        StopCastKeyIfWeCast();
        return;
    }
    isCastingKey = true;
    const engine::Ref<Key> target(key);
    keyOffer = canvas->Offer(
        ContextButton::Interaction,
        [this, target] {
            // Player and key are both looked up at the moment of the press; if either is gone the
            // press does nothing.
            game::Player* player = Player.Get();
            Key* taken = target.Get();
            if (player == nullptr || taken == nullptr) return;
            player->TakeKey(*taken);
        },
        keyOffer);
}

void PlayerCaster::StopCastKeyIfWeCast() {
    if (!isCastingKey) return;
    if (game::UICanvas* canvas = UICanvas.Get()) canvas->HideInteractionButton();
    isCastingKey = false;
}

}  // namespace game
