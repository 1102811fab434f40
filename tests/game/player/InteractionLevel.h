#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioService.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Preferences.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "game/player/Player.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"
#include "tests/game/GameTest.h"

namespace test {

// A small level around the real "Player" template: a floor, the managers the player talks to,
// the player at the origin looking along +z (its camera at eye height 1.7), and whatever a case
// puts in front of it, written as level data. The texts are the game's own, in English unless
// a case changes the language.
class InteractionLevel : public GameTest {
protected:
    static constexpr float EYE_HEIGHT = 1.7f;

    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        engine::SceneFile::RegisterAll();
        static std::atomic<int> made{0};
        dataFolder = std::filesystem::temp_directory_path() /
                     ("nightward-interaction-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        engine::Application::SetPersistentDataPath(dataFolder);
    }
    void TearDown() override {
        GameTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }

    // Loads the level with `objects` (level-data object entries, comma separated) and runs the
    // first frames, so the player's checks have started.
    void LoadLevel(const std::string& objects, const std::string& language = "En") {
        const std::string text = R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "SaveLoadManager"}, {"type": "LocalizatonManager"}]},
  {"id": "floor", "name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [40, 0.2, 40]}]},
  {"id": "player", "template": "Player", "position": [0, 0, 0]})" +
                                 std::string(objects.empty() ? "" : ",\n") + objects + "\n]}";
        engine::SceneManager::RegisterScene("interaction", [text](engine::Scene& scene) {
            return engine::SceneFile::BuildScene(text, "interaction", scene);
        });
        engine::Preferences::SetString(game::LocalizatonManager::LANGUAGE_PREFERENCE, language);
        ASSERT_TRUE(engine::SceneManager::LoadScene("interaction"));
        Frames(2);
        player = engine::SceneManager::FindObjectOfType<game::Player>();
        ASSERT_NE(player, nullptr);
        canvas = player->UICanvas.Get();
        ASSERT_NE(canvas, nullptr);
    }

    // A box the size of a door leaf whose near face stands `distance` ahead of the camera.
    static std::string Slab(const std::string& id, float distance, const std::string& extra = "",
                            const std::string& components = "") {
        const float thickness = 0.05f;
        return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": [0, 1.1, )" +
               std::to_string(distance + thickness / 2) + "]" + extra +
               R"(, "components": [{"type": "BoxCollider", "size": [0.9, 2.1, 0.05]})" +
               (components.empty() ? "" : ", " + components) + "]}";
    }

    // A real door (template "Door") whose leaf's near face stands `distance` ahead.
    static std::string DoorAt(const std::string& id, float distance, const std::string& set = "",
                              const std::string& extra = "") {
        // The leaf is 0.05 thick and centred on the door's own position.
        return R"({"id": ")" + id + R"(", "template": "Door", "position": [0, 0, )" +
               std::to_string(distance + 0.025f) + "]" + (set.empty() ? "" : R"(, "set": {)" + set + "}") + extra + "}";
    }

    // Turns the player's body to face `yawDegrees` and lets the physics see it.
    void Face(float yawDegrees) {
        player->GetTransform().SetEulerAngles({0, yawDegrees, 0});
        engine::Physics::SyncTransforms();
    }

    bool Shown(game::ContextButton which) const {
        const engine::Button* button = canvas->ButtonOf(which);
        return button != nullptr && button->Object().ActiveInHierarchy();
    }
    // Presses the button as a tap would; false when it is not shown.
    bool Press(game::ContextButton which) const {
        engine::Button* button = canvas->ButtonOf(which);
        if (button == nullptr || !button->Object().ActiveInHierarchy()) return false;
        button->Press();
        return true;
    }
    int Listeners(game::ContextButton which) const { return canvas->ButtonOf(which)->onClick.ListenerCount(); }

    static int SoundsNamed(const std::string& clipName) {
        int count = 0;
        for (const auto& sound : engine::AudioService::Instance().StartedSounds()) {
            if (sound.clipName == clipName) ++count;
        }
        return count;
    }

    game::Player* player = nullptr;
    game::UICanvas* canvas = nullptr;
    std::filesystem::path dataFolder;
};

}  // namespace test
