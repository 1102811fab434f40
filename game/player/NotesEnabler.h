#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

// The note viewer: a camera of its own that shows the picture of the note being read, in the
// current language, over the whole screen. Its camera is on only while a note is open.
class NotesEnabler : public engine::Component {
public:
    // One note's pictures.
    struct NoteInfo {
        std::string Id;
        std::shared_ptr<engine::Sprite> RuSprite;
        std::shared_ptr<engine::Sprite> EnSprite;
    };

    std::vector<NoteInfo> Notes;
    // Shows the picture in front of the note camera.
    engine::Ref<engine::SpriteRenderer> NoteRenderer;

    // Handler of OpenNote: the note's picture in the current language, and the camera on.
    void ShowNote(const std::string& id);
    // Handler of CloseNote: the picture cleared and the camera off.
    void CloseNote();

    // Room kept around the note on the screen's tighter side, as a share of the note's size.
    static constexpr float NOTE_MARGIN = 0.06f;

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    // Widens the camera's view while the screen is narrower than the note (a phone held
    // upright), so the note is always read whole; elsewhere the camera keeps its own view.
    void FitNoteOnScreen();
    // The one entry of the note, or null (logged) when there is none or more than one.
    const NoteInfo* Find(const std::string& id) const;

    engine::Ref<engine::Camera> camera;
    // The camera's field of view as the level data set it, degrees.
    float designFieldOfView = 60.0f;
};

}  // namespace game
