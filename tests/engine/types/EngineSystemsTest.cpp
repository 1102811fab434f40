#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AdvertisingService.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/Renderer.h"
#include "engine/types/EngineSystems.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Notes, as they happen, what the systems did for the components: the pointer's press delivered,
// the frame's key press and the mesh there for its every-frame work; and its own physics step and
// frame work to place them among the rest.
class WhatTheFrameDid : public Component, public IPointerDownHandler {
public:
    explicit WhatTheFrameDid(Journal& shared) : journal(&shared) {}

    void OnPointerDown(const PointerEventData&) override { journal->push_back("pointer down"); }

protected:
    void OnPhysicsStep() override { journal->push_back("physics step"); }
    void OnFrame() override {
        journal->push_back(std::string("frame: w ") + (Input::GetKeyDown("w") ? "pressed" : "not pressed") + ", mesh " +
                           (NavigationWorld::Mesh() ? "built" : "missing"));
    }

private:
    Journal* journal;
};

class TriggerNote : public Component {
public:
    explicit TriggerNote(Journal& shared) : journal(&shared) {}

protected:
    void OnTriggerEntered(Collider&) override { journal->push_back("trigger entered"); }

private:
    Journal* journal;
};

// Walks its object on in its every-frame work, as a monster carries its footsteps.
class Walks : public Component {
protected:
    void OnFrame() override { GetTransform().SetPosition(GetTransform().Position() + Vector3{1, 0, 0}); }
};

class EngineSystemsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineForTests(); }
    void TearDown() override {
        CanvasSystem::Instance().SetOverlayTarget(nullptr);
        ResetEngineForTests();
    }
};

}  // namespace

TEST_F(EngineSystemsTest, TheRunHasEachSystemOfTheTableOnceInItsOrder) {
    const auto table = EngineSystems();
    const std::vector<Engine::RunningSystem>& running = Engine::Systems();
    ASSERT_EQ(running.size(), table.size());
    std::set<std::string_view> names;
    std::set<const EngineSystem*> systems;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(std::string(table[i].name));
        EXPECT_EQ(running[i].entry.name, table[i].name);
        EXPECT_EQ(running[i].system, &table[i].system());
        EXPECT_TRUE(table[i].frameStart || table[i].physicsSolve || table[i].frameEnd)
            << "a system the frame never calls";
        names.insert(table[i].name);
        systems.insert(running[i].system);
    }
    EXPECT_EQ(names.size(), table.size()) << "a name twice";
    EXPECT_EQ(systems.size(), table.size()) << "a system twice";

    // Starting again (a second run's start, each test's reset) keeps the list as it was.
    StartEngineSystems();
    EXPECT_EQ(Engine::Systems().size(), table.size());
}

// The renderer is the platform's, in no table, but the player's brightness and render scale are
// one value for the whole process: a test that moved them must not leave them to the next.
TEST_F(EngineSystemsTest, ATestsResetPutsThePlayersPictureSettingsBack) {
    Renderer::SetBrightness(1.5f);
    Renderer::SetRenderScale(0.5f);
    ResetEngineForTests();
    EXPECT_EQ(Renderer::Brightness(), 1.0f);
    EXPECT_EQ(Renderer::RenderScale(), 1.0f);
}

// Each system at its moment, seen from a component: what the frame's start brings (the key, the
// pointer, the advertising event, the mesh) is there for the components' every-frame work; the
// trigger enters inside the physics step; the sounds and the canvases are read after it.
TEST_F(EngineSystemsTest, EachSystemRunsAtItsMomentOfTheFrame) {
    Journal journal;
    SceneObject& canvasObject = SceneManager::CreateObject("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    SceneObject& button = SceneManager::CreateObject("Button", &canvasObject.GetTransform());
    auto& rect = button.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {200, 100};
    button.AddComponent<UiImage>();
    button.AddComponent<WhatTheFrameDid>(journal);
    // A body inside a trigger volume: they meet at the first step.
    SceneObject& volume = SceneManager::CreateObject("volume");
    volume.AddComponent<BoxCollider>().SetSize({4, 4, 4});
    volume.GetComponent<BoxCollider>()->SetIsTrigger(true);
    volume.AddComponent<TriggerNote>(journal);
    SceneObject& body = SceneManager::CreateObject("body");
    body.AddComponent<CapsuleCollider>();
    body.AddComponent<Rigidbody>();
    SceneObject& floor = SceneManager::CreateObject("floor");
    floor.AddComponent<NavMeshSource>().SetGeometry({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                    {0, 2, 1, 0, 3, 2});
    SceneObject& speaker = SceneManager::CreateObject("speaker");
    speaker.AddComponent<Walks>();
    auto& footsteps = speaker.AddComponent<AudioSource>();
    footsteps.SetClip(AudioClip::Create("steps", std::vector<std::int16_t>(22050, 0), 1, 22050));
    footsteps.SetSpatialBlend(1.0f);
    footsteps.Play();
    AdvertisingService::Instance()->Post([&journal] { journal.push_back("advertising event"); });
    OverlayBatch overlay;
    CanvasSystem::Instance().SetOverlayTarget(&overlay);
    ScriptedInput::Press("w");
    ScriptedInput::MoveMouse({Input::DEFAULT_SCREEN_WIDTH / 2.0f, Input::DEFAULT_SCREEN_HEIGHT / 2.0f});
    ScriptedInput::PressMouseButton(0);

    Engine::RunFrame(0.02f);

    EXPECT_EQ(journal,
              (Journal{"advertising event", "pointer down", "trigger entered", "frame: w pressed, mesh built"}));
    EXPECT_FALSE(overlay.Empty()) << "the canvases were not drawn at the frame's end";
    const auto& voices = static_cast<SilentAudioBackend&>(AudioService::Instance().Backend()).Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices.begin()->second.settings.position, Vector3(1, 0, 0)) << "the sound is not where the frame left it";

    // The next frame's physics step comes before the every-frame work.
    journal.clear();
    Engine::RunFrame(0.02f);
    EXPECT_EQ(journal, (Journal{"physics step", "frame: w not pressed, mesh built"}));
}
