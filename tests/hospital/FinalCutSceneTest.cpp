// The ending as the hospital stages it: the player opens the final cabinet, the closet door is
// thrown open on the monster, the player's own camera (not the note view's, made earlier with
// the level) turns onto it, and the game hears of it about two and a half seconds after the
// cabinet opened, the screen going black a second later.
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/EventManager.h"
#include "game/doors/CommodeDoor.h"
#include "game/doors/SingleDoor.h"
#include "game/player/NotesEnabler.h"
#include "game/player/Player.h"
#include "game/presentation/UICanvas.h"
#include "tests/hospital/HospitalTest.h"

using namespace engine;

namespace {

struct Moments {
    float noteSeen = -1, monsterSeen = -1;
    int monsterSeenCount = 0;
    void NoteSeen() { noteSeen = Time::TimeSinceStart(); }
    void MonsterSeen() {
        monsterSeen = Time::TimeSinceStart();
        ++monsterSeenCount;
    }
};

class FinalCutScene : public test::HospitalTest {};

TEST_F(FinalCutScene, TheClosetOpensOnTheMonsterAndThePlayersCameraTurnsOntoIt) {
    Load(3);
    Frames(30);
    Moments moments;
    game::EventManager::PlayerHadSeenNote.Subscribe(&moments, &Moments::NoteSeen);
    game::EventManager::PlayerHadSeenFinalMonster.Subscribe(&moments, &Moments::MonsterSeen);

    // In front of the cabinet, facing it, with the closet door off to the left.
    const Vector3 cabinet = SceneManager::Find("Final Cabinet")->GetTransform().Position();
    PlayerBody().SetPositionAndRotation(cabinet + Vector3{0, 0.05f, -1.05f}, Quaternion::Euler(0, 0, 0));
    Frames(5);
    const Camera* noteCamera = SceneManager::FindObjectOfType<game::NotesEnabler>()->GetComponent<Camera>();
    ASSERT_NE(noteCamera, nullptr);
    const Quaternion noteCameraBefore = noteCamera->GetTransform().Rotation();
    auto* monster = SceneManager::Find("Final Monster")->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(monster, nullptr);
    EXPECT_FALSE(monster->Enabled()) << "hidden until its moment";

    SceneManager::Find("Final Cabinet Door")->GetComponent<game::CommodeDoor>()->InteractWith();
    for (int i = 0; i < 60 * 6 && moments.monsterSeen < 0; ++i) Frames(1);
    ASSERT_GE(moments.noteSeen, 0.0f) << "the open cabinet shows the last note";
    ASSERT_GE(moments.monsterSeen, 0.0f);
    EXPECT_NEAR(moments.monsterSeen - moments.noteSeen, 2.5f, 0.1f);

    EXPECT_TRUE(monster->Enabled());
    EXPECT_TRUE(SceneManager::Find("Final Monster")->GetComponentInChildren<ClipAnimation>()->IsPlaying());
    const Transform& eye = *SceneManager::FindObjectOfType<game::Player>()->Camera;
    const Vector3 toFace = SceneManager::Find("Face")->GetTransform().Position() - eye.Position();
    EXPECT_LT(Vector3::Angle(eye.Forward(), toFace), 3.0f) << "the player's camera looks at the monster";
    EXPECT_EQ(Quaternion::Dot(noteCamera->GetTransform().Rotation(), noteCameraBefore),
              Quaternion::Dot(noteCameraBefore, noteCameraBefore))
        << "the note view's camera stays as it was";

    auto* closet = SceneManager::Find("Closet Door")->GetComponent<game::SingleDoor>();
    ASSERT_NE(closet, nullptr);
    Frames(61);
    EXPECT_EQ(closet->State, game::SingleDoor::STATE::Opened);
    EXPECT_FALSE(closet->isInteractable) << "the player cannot shut it again";
    EXPECT_TRUE(SceneManager::FindObjectOfType<game::UICanvas>()->BlackImage->ActiveSelf()) << "black a second after";
    EXPECT_EQ(moments.monsterSeenCount, 1);
    game::EventManager::PlayerHadSeenNote.Unsubscribe(&moments, &Moments::NoteSeen);
    game::EventManager::PlayerHadSeenFinalMonster.Unsubscribe(&moments, &Moments::MonsterSeen);
}

}  // namespace
