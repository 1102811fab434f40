// Looking at notes, cabinet doors, things to look at and the key in the level: what the context
// buttons offer, and what a press on them does.
#include <string>

#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/doors/CommodeDoor.h"
#include "game/player/NotesEnabler.h"
#include "game/player/PlayerCaster.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/InteractionLevel.h"

namespace {

using game::ContextButton;

constexpr const char* NOTE = R"({"type": "Note", "NoteId": "note_2"})";
constexpr const char* KEY = R"({"type": "Key", "ID": "exit"})";
constexpr const char* CABINET_DOOR = R"({"type": "CommodeDoor", "openedLocalPositionOfDoor": [0.7, 1.1, 1.5]})";
constexpr const char* NOTE_VIEWER = R"({"id": "notes", "template": "NoteViewer"})";
// Facing this collider counts as looking away from the slab ahead. Centred at x = 2 and 0.2 thick,
// it has its near face at 1.9, on the player's right after Face(90).
constexpr const char* SIDE_WALL =
    R"({"id": "wall", "position": [2, 1.5, 0], "components": [{"type": "BoxCollider", "size": [0.2, 3, 6]}]})";

class CastingTest : public test::InteractionLevel {
protected:
    // The lookup runs afresh on each call, so no pointer is kept across a LoadLevel. It gives null
    // when nothing is found as "cabinet" or the object has no CommodeDoor; the tests dereference
    // the result directly, so they need that slab in the level.
    game::CommodeDoor* Cabinet() const {
        engine::SceneObject* object = engine::SceneManager::Find("cabinet");
        return object != nullptr ? object->GetComponent<game::CommodeDoor>() : nullptr;
    }
};

// Each pair of distances brackets a reach: a note's ends between 2.4 and 2.6, the key's and the
// cabinet door's between 1.9 and 2.1. A limit moved past either figure fails one case of its pair.
TEST_F(CastingTest, EachThingIsOfferedWithinItsReachOnItsButton) {
    struct Case {
        const char* name;
        std::string objects;
        ContextButton button;
        bool offered;
    };
    // The pane case puts the note at 2.0, nearer than the 2.4 that is still offered, so the
    // missing offer comes from the slab in front at 1.0 and not from the distance.
    const Case cases[] = {
        {"note at 2.4", Slab("note", 2.4f, "", NOTE), ContextButton::View, true},
        {"note at 2.6", Slab("note", 2.6f, "", NOTE), ContextButton::View, false},
        {"note behind a glass pane", Slab("pane", 1.0f) + ",\n" + Slab("note", 2.0f, "", NOTE), ContextButton::View,
         false},
        {"key at 1.9", Slab("key", 1.9f, "", KEY), ContextButton::Interaction, true},
        {"key at 2.1", Slab("key", 2.1f, "", KEY), ContextButton::Interaction, false},
        {"cabinet door at 1.9", Slab("cabinet", 1.9f, "", CABINET_DOOR), ContextButton::Interaction, true},
        {"cabinet door at 2.1", Slab("cabinet", 2.1f, "", CABINET_DOOR), ContextButton::Interaction, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(c.objects);
        // The offers come from checks that run at intervals of several frames. Without this wait a
        // "not offered" case could pass merely because nothing had been checked yet.
        Seconds(0.3f);
        EXPECT_EQ(Shown(c.button), c.offered);
    }
}

TEST_F(CastingTest, AimingAtTheKeyForASecondThenOnePressTakesItOnce) {
    LoadLevel(Slab("key", 1.5f, "", KEY));
    int gotKey = 0;
    // The counter is captured by reference and lives on this test's stack, so the subscription has
    // to end before the test does. The pair (this, 1) identifies it again in Unsubscribe.
    game::EventManager::PlayerGotKey.Subscribe(this, 1, [&gotKey] { ++gotKey; });
    Seconds(1.0f);
    ASSERT_TRUE(Shown(ContextButton::Interaction));
    // A second of aiming spans several checks. If each added a listener, one press would run the
    // pickup several times.
    EXPECT_EQ(Listeners(ContextButton::Interaction), 1);

    ASSERT_TRUE(Press(ContextButton::Interaction));
    Seconds(0.5f);
    EXPECT_EQ(gotKey, 1);
    EXPECT_TRUE(player->IsGotKey);
    EXPECT_EQ(SoundsNamed("sound_pickup"), 1);
    EXPECT_EQ(engine::SceneManager::Find("key"), nullptr);
    EXPECT_FALSE(Shown(ContextButton::Interaction));
    EXPECT_EQ(canvas->Message->text, game::LocalizatonManager::Text("exit_door_key_took"));
    game::EventManager::PlayerGotKey.Unsubscribe(this, 1);
}

TEST_F(CastingTest, ANoteOpensInTheCurrentLanguageAndGivesControlBackWhenClosed) {
    // The language has to be a std::string, as it is joined into the resource path below:
    // "Notes/En/note_2", then "Notes/Ru/note_2".
    for (const std::string language : {"En", "Ru"}) {
        SCOPED_TRACE(language);
        LoadLevel(std::string(NOTE_VIEWER) + ",\n" + Slab("note", 1.5f, "", NOTE), language);
        auto* viewer = engine::SceneManager::FindObjectOfType<game::NotesEnabler>();
        ASSERT_NE(viewer, nullptr);
        auto* noteCamera = viewer->Object().GetComponent<engine::Camera>();
        engine::SpriteRenderer* picture = viewer->NoteRenderer.Get();
        ASSERT_TRUE(noteCamera && picture);
        auto* movement = player->Object().GetComponent<game::PlayerMovement>();
        // Off before the press, so the enabled camera afterwards is the work of the press.
        EXPECT_FALSE(noteCamera->Enabled());

        ASSERT_TRUE(Press(ContextButton::View));
        EXPECT_TRUE(noteCamera->Enabled());
        const auto expected = engine::Resources::Load<engine::Sprite>("Notes/" + language + "/note_2");
        // If the resource failed to load, an empty expected sprite would match an empty picture
        // and the comparison below would prove nothing.
        ASSERT_TRUE(expected);
        EXPECT_EQ(picture->Sprite, expected);
        EXPECT_FALSE(movement->Enabled());
        EXPECT_FALSE(canvas->PauseButton->Object().ActiveSelf());
        ASSERT_TRUE(canvas->CloseNoteButton->ActiveSelf());
        EXPECT_FALSE(Shown(ContextButton::View));
        // While it is open, it is not offered again.
        Seconds(0.6f);
        EXPECT_FALSE(Shown(ContextButton::View));

        // The close button is no ContextButton, so it is pressed through its own Button component.
        // The checks that follow reverse those made after opening.
        canvas->CloseNoteButton->GetComponent<engine::Button>()->Press();
        EXPECT_FALSE(noteCamera->Enabled());
        EXPECT_EQ(picture->Sprite, nullptr);
        EXPECT_TRUE(movement->Enabled());
        EXPECT_TRUE(canvas->PauseButton->Object().ActiveSelf());
        EXPECT_FALSE(canvas->CloseNoteButton->ActiveSelf());
        // Still looking at it: offered again at the next check.
        Seconds(0.3f);
        EXPECT_TRUE(Shown(ContextButton::View));
    }
}

// A note is read whole on every screen shape: on a phone held upright the view widens until the
// picture's sides are on the screen; on a wide screen it stays as the level set it.
TEST_F(CastingTest, ANoteIsReadWholeOnEveryScreenShape) {
    struct Screen {
        int width, height;
    };
    // Width over height is 0.56 for 720x1280, 1.78 for 1280x720 and 854x480, and 2.22 for
    // 2400x1080. Only the first is upright, so only it is exempt from the field of view check
    // below.
    for (const Screen screen : {Screen{720, 1280}, Screen{1280, 720}, Screen{2400, 1080}, Screen{854, 480}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // Set before the level loads, so that the level starts with this shape and not with the
        // previous round's.
        engine::ScriptedInput::SetScreenSize(screen.width, screen.height);
        LoadLevel(std::string(NOTE_VIEWER) + ",\n" + Slab("note", 1.5f, "", NOTE));
        auto* viewer = engine::SceneManager::FindObjectOfType<game::NotesEnabler>();
        ASSERT_NE(viewer, nullptr);
        auto* noteCamera = viewer->Object().GetComponent<engine::Camera>();
        // Read before the note is opened, because opening it may widen the view.
        const float designed = noteCamera->FieldOfView;
        ASSERT_TRUE(Press(ContextButton::View));
        Frames(1);
        const engine::SpriteRenderer& picture = *viewer->NoteRenderer;
        ASSERT_TRUE(picture.Sprite);
        // Pixels divided by pixels per unit give the picture's unscaled size in local units: 400
        // pixels at 100 per unit are 4 units.
        const engine::Vector2 size = picture.Sprite->PixelSize() / picture.Sprite->PixelsPerUnit;
        const engine::Transform& place = picture.GetTransform();
        const engine::Vector3 scale = place.LossyScale();
        const engine::Vector2 screenSize{static_cast<float>(screen.width), static_cast<float>(screen.height)};
        // Half the size to either side of the centre gives the four corners. With a size of 4 by 6
        // and a scale of 0.5, the corner (-0.5, -0.5) lies at (-1, -1.5) from the picture's
        // position, before its rotation is applied.
        for (const float across : {-0.5f, 0.5f}) {
            for (const float up : {-0.5f, 0.5f}) {
                const engine::Vector3 corner =
                    place.Position() +
                    place.Rotation() * engine::Vector3(across * size.x * scale.x, up * size.y * scale.y, 0);
                const engine::Vector3 seen = noteCamera->WorldToScreenPoint(corner, screenSize);
                EXPECT_GE(seen.x, 0.0f);
                EXPECT_LE(seen.x, screenSize.x);
                EXPECT_GE(seen.y, 0.0f);
                EXPECT_LE(seen.y, screenSize.y);
            }
        }
        if (screen.width > screen.height) {
            EXPECT_FLOAT_EQ(noteCamera->FieldOfView, designed) << "room enough as it was";
        }
        canvas->CloseNoteButton->GetComponent<engine::Button>()->Press();
    }
}

TEST_F(CastingTest, ASingleUseCabinetDoorIsOfferedOnceAndGoesAfterItsPress) {
    LoadLevel(Slab("cabinet", 1.5f, "",
                   R"({"type": "CommodeDoor", "WorksOnce": true, "openedLocalPositionOfDoor": [0, 1.1, 1.0]})"));
    Seconds(0.3f);
    ASSERT_TRUE(Shown(ContextButton::Interaction));
    ASSERT_TRUE(Press(ContextButton::Interaction));
    Seconds(0.3f);
    // Checked twice: here, shortly after the press, and again once the door has come to rest open,
    // so a later check may not bring the offer back.
    EXPECT_FALSE(Shown(ContextButton::Interaction));
    Seconds(2.0f);
    EXPECT_EQ(Cabinet()->CurrentState(), game::CommodeDoor::STATE::OPENED);
    EXPECT_FALSE(Shown(ContextButton::Interaction));
}

TEST_F(CastingTest, ACabinetDoorKeepsItsButtonWhenTheDoorRayLooksAwayFromADoor) {
    // A door to the right, the cabinet ahead: turning from the door to the cabinet, the door
    // check withdraws its offer, which hides the shared button the cabinet also uses.
    LoadLevel(R"({"id": "door", "template": "Door", "position": [2.0, 0, 0], "rotation": [0, 90, 0]})" +
              std::string(",\n") + Slab("cabinet", 1.5f, "", CABINET_DOOR));
    // The door check runs every 5 frames and the cabinet check every 13 here: turning once
    // every 66 frames shifts the turn against both by one frame, so over 65 turns the cabinet
    // check comes first after some turns and the door check after others.
    for (int turn = 0; turn < 65; ++turn) {
        // The two intervals multiply to 65 and share no factor, so 65 turns, each one frame later
        // against both, go through every pairing of their phases once.
        SCOPED_TRACE(turn);
        Face(90.0f);
        Frames(30);
        ASSERT_TRUE(Shown(ContextButton::Interaction));
        Face(0.0f);
        // 36 frames hold at least seven door checks and two cabinet checks, so both the withdrawal
        // and the renewed offer have happened before the button is read.
        Frames(36);
        ASSERT_TRUE(Shown(ContextButton::Interaction));
        // The cabinet has to show its button again after each withdrawal without subscribing a
        // second time; a leftover listener would make the count 2.
        ASSERT_EQ(Listeners(ContextButton::Interaction), 1);
    }
    ASSERT_TRUE(Press(ContextButton::Interaction));
    Seconds(2.0f);
    EXPECT_EQ(Cabinet()->CurrentState(), game::CommodeDoor::STATE::OPENED);
}

TEST_F(CastingTest, AThingToLookAtShowsItsRemarkAsOftenAsPressed) {
    LoadLevel(Slab("bed", 2.0f, "", R"({"type": "ViewObject", "MessageId": "view_bed"})") + ",\n" + SIDE_WALL);
    Seconds(0.3f);
    ASSERT_TRUE(Shown(ContextButton::View));
    EXPECT_TRUE(engine::Log::CapturedContains("cast view object"));
    ASSERT_TRUE(Press(ContextButton::View));
    EXPECT_EQ(canvas->Message->text, game::LocalizatonManager::Text("view_bed"));
    // Replaces the remark with an empty list of messages, so that the same text further down has
    // to come from the second press.
    canvas->ShowMessages({});
    Seconds(0.6f);
    EXPECT_EQ(Listeners(ContextButton::View), 1);
    ASSERT_TRUE(Press(ContextButton::View));
    EXPECT_EQ(canvas->Message->text, game::LocalizatonManager::Text("view_bed"));
    // Turns to the side wall, which has a collider but no ViewObject, so the offer must be
    // withdrawn.
    Face(90.0f);
    Seconds(0.3f);
    EXPECT_FALSE(Shown(ContextButton::View));
}

}  // namespace
