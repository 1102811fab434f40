#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "game/presentation/UICanvas.h"

namespace engine {
class SceneObject;
}

namespace game {

class Player;

// What the player can do with the things it looks at besides doors and the padlock: read a
// note, open a cabinet door, look at a thing closely, take the key. One ray check a kind, four
// times a second, offers the matching context button (view for notes and things to look at,
// interaction for cabinet doors and the key).
class PlayerCaster : public engine::Component {
public:
    engine::Ref<engine::Transform> Camera;
    engine::Ref<game::UICanvas> UICanvas;
    engine::Ref<game::Player> Player;

    // Opens the note: input off, the note shown, the close-note button instead of the pause
    // button.
    void ReadNote(const std::string& noteId);
    // Closes the open note (the close-note button's action).
    void CloseNote();

    // True while a note is open.
    bool IsReadingNote() const { return isReadingNote; }

    // Reach of each check, metres.
    static constexpr float NOTE_RAY_LENGTH = 2.5f;
    static constexpr float COMMODE_DOOR_RAY_LENGTH = 2.0f;
    static constexpr float VIEW_OBJECT_RAY_LENGTH = 2.5f;
    static constexpr float KEY_RAY_LENGTH = 2.0f;
    // Seconds of scaled time between two checks of a kind.
    static constexpr float CASTING_INTERVAL = 0.25f;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void CastNote();
    void CheckForCommodeDoor();
    void CastViewObject();
    void CheckForKey();
    void StopCastNoteIfWeCast();
    void StopCastCommodeDoorIfWeCast();
    void StopCastViewObjectIfWeCast();
    void StopCastKeyIfWeCast();
    void OnCloseNote();

    // Runs `check` at once and then every CASTING_INTERVAL.
    engine::Sequence Casting(void (PlayerCaster::*check)());
    // The scene object of the first collider on the default layers within `length`, or null.
    engine::SceneObject* AimedAt(float length) const;

    bool isCastingNote = false;
    bool isReadingNote = false;
    bool isCastingCommodeDoor = false;
    bool isCastingViewObject = false;
    bool isCastingKey = false;
    // Each check's own action on its button, replaced by its next offer.
    ButtonOffer noteOffer;
    ButtonOffer commodeDoorOffer;
    ButtonOffer viewObjectOffer;
    ButtonOffer keyOffer;
};

}  // namespace game
