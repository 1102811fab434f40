/*
 * Answers the open and close events by choosing a sprite for the requested note and switching a
 * dedicated camera on or off. The sprite and the camera are handled separately, so a missing entry
 * or renderer does not keep the camera from opening.
 */
#include "game/player/NotesEnabler.h"

#include "engine/core/Log.h"
#include "game/core/EventManager.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

void NotesEnabler::OnCreated() {
    camera = Object().GetComponent<engine::Camera>();
    if (!camera) engine::Log::Error("Null here: NotesEnabler on '" + Object().Name() + "' has no Camera; notes stay unseen");
    EventManager::OpenNote.Subscribe(this, &NotesEnabler::ShowNote);
    EventManager::CloseNote.Subscribe(this, &NotesEnabler::CloseNote);
    if (camera) camera->SetEnabled(false);
}

void NotesEnabler::OnDestroyed() {
    EventManager::OpenNote.Unsubscribe(this, &NotesEnabler::ShowNote);
    EventManager::CloseNote.Unsubscribe(this, &NotesEnabler::CloseNote);
}

// The scan goes on after a match so that a duplicate id is caught. The result points into Notes
// and is valid only while that vector is unchanged.
const NotesEnabler::NoteInfo* NotesEnabler::Find(const std::string& id) const {
    const NoteInfo* found = nullptr;
    for (const NoteInfo& note : Notes) {
        if (note.Id != id) continue;
        if (found != nullptr) {
            engine::Log::Error("NotesEnabler: the note \"" + id + "\" has more than one entry; it cannot be shown");
            return nullptr;
        }
        found = &note;
    }
    if (found == nullptr) engine::Log::Error("NotesEnabler: no entry for the note \"" + id + "\"; it cannot be shown");
    return found;
}

void NotesEnabler::ShowNote(const std::string& id) {
    // A note the level data does not know still opens the viewer, empty: the player closes it
    // with the same button and the game goes on.
    const NoteInfo* note = Find(id);
    engine::SpriteRenderer* renderer = NoteRenderer.Get();
    if (note != nullptr && renderer != nullptr) {
        const LocalizatonManager* texts = LocalizatonManager::Instance();
        const LANGUAGE language = texts != nullptr ? texts->CurrentLanguage : LANGUAGE::None;
        // Any language other than these two leaves the sprite as it was, which is empty after a
        // close.
        if (language == LANGUAGE::Ru) renderer->Sprite = note->RuSprite;
        if (language == LANGUAGE::En) renderer->Sprite = note->EnSprite;
    }
    if (camera) camera->SetEnabled(true);
}

void NotesEnabler::CloseNote() {
    // Clearing the picture keeps an unknown note opened next from showing the previous one.
    if (engine::SpriteRenderer* renderer = NoteRenderer.Get()) renderer->Sprite = nullptr;
    if (camera) camera->SetEnabled(false);
}

}  // namespace game
