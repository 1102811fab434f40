/*
 * Opens and closes the note picture in answer to the OpenNote and CloseNote events, subscribed
 * from creation to destruction. Opening looks the id up, puts the sprite for the current language
 * on the renderer, then enables the camera and fits its view. While the camera stays enabled the
 * fit is redone every frame, so a change of screen shape is followed.
 */
#include "game/player/NotesEnabler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "game/core/EventManager.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

void NotesEnabler::OnCreated() {
    camera = Object().GetComponent<engine::Camera>();
    if (!camera)
        engine::Log::Error("Null here: NotesEnabler on '" + Object().Name() + "' has no Camera; notes stay unseen");
    EventManager::OpenNote.Subscribe(this, &NotesEnabler::ShowNote);
    EventManager::CloseNote.Subscribe(this, &NotesEnabler::CloseNote);
    if (camera) {
        // Taken before any fit overwrites FieldOfView; later fits compare against this value, so
        // the view can narrow again after being widened.
        designFieldOfView = camera->FieldOfView;
        camera->SetEnabled(false);
    }
}

void NotesEnabler::OnFrame() {
    if (camera && camera->Enabled()) FitNoteOnScreen();
}

void NotesEnabler::FitNoteOnScreen() {
    const engine::SpriteRenderer* renderer = NoteRenderer.Get();
    if (renderer == nullptr || !renderer->Sprite || renderer->Sprite->PixelsPerUnit <= 0.0f) return;
    const engine::Transform& eye = camera->GetTransform();
    const engine::Transform& note = renderer->GetTransform();
    // Depth along the view axis, not straight-line distance; zero or less means the note is not in
    // front of the camera.
    const float distance = engine::Vector3::Dot(note.Position() - eye.Position(), eye.Forward());
    const float aspect = camera->Aspect(engine::Canvas::ScreenSize());
    if (distance <= 0.0f || aspect <= 0.0f) return;
    const engine::Vector2 pixels = renderer->Sprite->PixelSize();
    const engine::Vector3 scale = note.LossyScale();
    const float halfWidth = pixels.x / renderer->Sprite->PixelsPerUnit * std::fabs(scale.x) / 2;
    const float halfHeight = pixels.y / renderer->Sprite->PixelsPerUnit * std::fabs(scale.y) / 2;
    // Width is divided by aspect to compare it as a height. With half sizes 3 by 4 and aspect 0.5,
    // 3 / 0.5 = 6 beats 4, and the margin makes 6.36; at distance 6.36 the angle is 90 degrees.
    const float needed = std::max(halfHeight, halfWidth / aspect) * (1.0f + NOTE_MARGIN);
    const float fitting = 2.0f * std::atan(needed / distance) * 57.2957795f;
    camera->FieldOfView = std::max(designFieldOfView, fitting);
}

void NotesEnabler::OnDestroyed() {
    EventManager::OpenNote.Unsubscribe(this, &NotesEnabler::ShowNote);
    EventManager::CloseNote.Unsubscribe(this, &NotesEnabler::CloseNote);
}

const NotesEnabler::NoteInfo* NotesEnabler::Find(const std::string& id) const {
    const NoteInfo* found = nullptr;
    // The scan goes on past a match to catch duplicates. The result points into Notes, so it holds
    // only while that vector is unchanged.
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
        // Any other language leaves the renderer's sprite as it was.
        if (language == LANGUAGE::Ru) renderer->Sprite = note->RuSprite;
        if (language == LANGUAGE::En) renderer->Sprite = note->EnSprite;
    }
    if (camera) {
        camera->SetEnabled(true);
        FitNoteOnScreen();
    }
}

void NotesEnabler::CloseNote() {
    if (engine::SpriteRenderer* renderer = NoteRenderer.Get()) renderer->Sprite = nullptr;
    if (camera) camera->SetEnabled(false);
}

}  // namespace game
