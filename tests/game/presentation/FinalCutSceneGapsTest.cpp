// A final cut scene whose level data lacks the camera or the point to turn it to still ends the
// game: it says what is missing and announces that the monster was seen, as the full scene does.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/presentation/FinalCutScene.h"
#include "tests/game/GameTest.h"
#include "tests/game/MonsterOut.h"

namespace {

using Counter = test::RaiseCounter;

class FinalCutSceneGaps : public test::GameTest {};

TEST_F(FinalCutSceneGaps, WithoutCameraOrLookAtPointTheGameStillEnds) {
    struct Case {
        const char* name;
        bool camera;
        bool lookAt;
        bool logged;
    };
    const Case cases[] = {
        {"no look-at point", true, false, true},
        {"no camera", false, true, true},
        {"neither", false, false, true},
        {"both", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        engine::Log::ClearCaptured();
        if (c.camera) engine::SceneManager::CreateObject("Eye").AddComponent<engine::Camera>();
        auto& cutScene = engine::SceneManager::CreateObject("Final Cut Scene").AddComponent<game::FinalCutScene>();
        if (c.lookAt) {
            engine::SceneObject& point = engine::SceneManager::CreateObject("Face");
            point.GetTransform().SetPosition({1, 0, 2});
            cutScene.ObjectToLookAtFinal = &point.GetTransform();
        }
        Counter seen;
        game::EventManager::PlayerHadSeenFinalMonster.Subscribe(&seen, &Counter::Raise);
        Frames(1);

        game::EventManager::RaisePlayerHadSeenNote();
        Seconds(game::FinalCutScene::WAIT_BEFORE_DOOR + 2.0f);
        EXPECT_EQ(seen.raised, 1) << "once, whatever is missing";
        EXPECT_EQ(engine::Log::CapturedContains("Null here"), c.logged);
        game::EventManager::PlayerHadSeenFinalMonster.Unsubscribe(&seen, &Counter::Raise);
    }
}

}  // namespace
