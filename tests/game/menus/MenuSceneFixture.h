#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/OfflineAdvertisingService.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/menus/GameModeMenu.h"
#include "game/menus/MainMenu.h"
#include "game/presentation/LocalizatonManager.h"

namespace test {

// The game from its boot scene, with the real scene files and templates, a level "hospital" from
// the fixtures (a floor and two checkpoints), a data folder and a preferences file of its own.
// Buttons are pressed as a player presses them: the mouse goes down and up over them.
class MenuSceneFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    void SetUp() override {
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        folder =
            std::filesystem::temp_directory_path() / ("nightward-menus-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Application::SetPersistentDataPath(folder / "data");
        engine::Preferences::SetFilePath(folder / "preferences.json");
        std::vector<std::filesystem::path> roots{std::filesystem::path(NIGHTWARD_TEST_FIXTURES) / "menus"};
        for (const auto& root : engine::Resources::Roots()) roots.push_back(root);
        engine::Resources::SetRoots(roots);
        game::RegisterGameTypes();
        engine::SceneFile::RegisterAll();
        engine::Log::StartCapture();
    }
    void TearDown() override {
        engine::Log::StopCapture();
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        std::filesystem::remove_all(folder);
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::Engine::RunFrame(FRAME);
    }
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5f)); }
    static std::string SceneName() { return engine::SceneManager::ActiveScene().Name(); }

    // Starts at the boot scene and runs until the menu is up.
    void Boot() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("boot"));
        Frames(5);
        ASSERT_EQ(SceneName(), "main-menu");
    }

    // A mouse click in the middle of the element, one frame down and one up.
    static void Click(const engine::Component* element) {
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(element->Object().ActiveInHierarchy()) << element->Object().Name() << " is not shown";
        const auto* rect = element->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        engine::ScriptedInput::MoveMouse(rect->ScreenRect().Center());
        engine::ScriptedInput::PressMouseButton(0);
        Frames(1);
        engine::ScriptedInput::ReleaseMouseButton(0);
        Frames(1);
    }
    template <class T>
    static void Click(const engine::Ref<T>& element) {
        Click(static_cast<const engine::Component*>(element.Get()));
    }

    static std::string Caption(const engine::Ref<engine::Button>& button) {
        auto* label = button ? button->Object().GetComponentInChildren<engine::Text>(true) : nullptr;
        return label ? label->text : "<no caption>";
    }

    static game::MainMenu& Menu() {
        auto* menu = FindIncludingInactive<game::MainMenu>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }

    // FindObjectOfType skips inactive panels; this looks through every object.
    template <class T>
    static T* FindIncludingInactive() {
        T* found = nullptr;
        engine::SceneManager::ForEachObject([&found](engine::SceneObject& object) {
            if (!found) found = object.GetComponent<T>();
        });
        return found;
    }

    static engine::OfflineAdvertisingService& Ads() {
        return static_cast<engine::OfflineAdvertisingService&>(*engine::AdvertisingService::Instance());
    }

    std::filesystem::path folder;
};

}  // namespace test
