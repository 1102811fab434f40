#include "engine/core/SceneManager.h"
#include "engine/data/SceneFile.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTypes.h"
#include "game/player/CameraShaking.h"
#include "game/player/GlobalSettings.h"
#include "game/player/KeyboardInput.h"
#include "game/GameTypes.h"
#include "game/player/MovementTypes.h"
#include "game/player/PlayerCamera.h"
#include "game/player/PlayerMovement.h"
#include "game/player/TouchScreenInput.h"
#include "tests/game/GameTest.h"

namespace {

// The real "Player" template from the assets, on a floor, driven by the keyboard.
class MovementTemplate : public test::GameTest {
protected:
    void SetUp() override {
        test::GameTest::SetUp();
        game::RegisterGameTypes();
        engine::SceneFile::RegisterAll();
        engine::SceneManager::CreateObject("Settings").AddComponent<game::GlobalSettings>();
        engine::SceneObject& floor = engine::SceneManager::CreateObject("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.1f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({40.0f, 0.2f, 40.0f});
    }
};

TEST_F(MovementTemplate, ThePlayerTemplateLoadsAndWalksForwardOnTheFloor) {
    ASSERT_TRUE(engine::SceneManager::HasTemplate("Player"));
    engine::SceneObject* player = engine::SceneManager::Instantiate("Player", {0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Layer(), 9);

    auto* movement = player->GetComponent<game::PlayerMovement>();
    ASSERT_NE(movement, nullptr);
    EXPECT_NE(dynamic_cast<game::KeyboardInput*>(movement->CurrentInput()), nullptr);
    EXPECT_NE(player->GetComponent<game::TouchScreenInput>(), nullptr);
    ASSERT_NE(player->GetComponent<engine::Rigidbody>(), nullptr);

    engine::Transform* camera = player->GetTransform().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(movement->cameraTransform.Get(), camera);
    EXPECT_FLOAT_EQ(camera->LocalPosition().y, 1.7f);
    EXPECT_NE(camera->Object().GetComponent<engine::Camera>(), nullptr);
    EXPECT_NE(camera->Object().GetComponentInChildren<engine::Light>(), nullptr);
    auto* shaking = camera->Object().GetComponent<game::CameraShaking>();
    ASSERT_NE(shaking, nullptr);
    EXPECT_EQ(shaking->Movement.Get(), movement);
    auto* fade = camera->Object().GetComponent<game::PlayerCamera>();
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->FadeImage);
    engine::SceneObject& overlay = fade->FadeImage->Object();
    EXPECT_TRUE(overlay.ActiveSelf());

    Seconds(0.5f);  // settle on the floor
    const engine::Vector3 start = player->GetTransform().Position();
    EXPECT_NEAR(start.y, 0.0f, 0.05f);
    engine::ScriptedInput::Press("w");
    Seconds(2.0f);
    engine::ScriptedInput::Release("w");
    const engine::Vector3 end = player->GetTransform().Position();
    // The axis ramps up at 3 a second, so two seconds at 1.9 m/s cover about 3.5 m.
    EXPECT_GT(end.z - start.z, 3.0f);
    EXPECT_LT(end.z - start.z, 3.9f);
    EXPECT_NEAR(end.x, start.x, 0.01f);
    EXPECT_NEAR(end.y, start.y, 0.05f);
    // The view has cleared by now and the overlay is hidden.
    EXPECT_FALSE(overlay.ActiveSelf());
}

}  // namespace
