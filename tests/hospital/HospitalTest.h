/*
 * Gives the hospital tests a freshly loaded level in a real engine, with a private save folder and
 * a captured log. A test calls Load first, then moves time on with Frames and reads the outcome
 * through the scene, PlayerBody or ProblemLines. Load may be called again within a test, since it
 * starts by resetting the engine and event state and emptying the folder.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/DesktopKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/types/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/persistence/SavedDataFile.h"
#include "game/player/PlayerMovement.h"

namespace test {

// The hospital as the game loads it, resumed at a checkpoint (0 for a new game) through a save
// file written before the load, as a player who continues would have it.
class HospitalTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Log::StopCapture();
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        std::filesystem::remove_all(dataFolder);
    }

    void Load(int checkpoint) {
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        // The process id keeps test processes running side by side out of each other's saves.
        dataFolder = std::filesystem::temp_directory_path() / ("nightward-hospital-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        engine::Application::SetPersistentDataPath(dataFolder);
        // A new game writes no file, and the folder was just emptied, so nothing is there to
        // resume.
        if (checkpoint > 0) {
            game::SavedData data;
            data.autoSaveIndex = checkpoint;
            ASSERT_TRUE(game::SavedDataFile::Write(dataFolder / "saveddata.data", data));
        }
        game::RegisterGameTypes();
        app::RegisterDesktopKeys();
        engine::SceneFile::RegisterAll();
        engine::Log::StartCapture();
        ASSERT_TRUE(engine::SceneManager::LoadScene("hospital"));
        Frames(3);
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::Engine::RunFrame(1.0f / 60.0f);
    }
    static engine::Transform& PlayerBody() {
        auto* movement = engine::SceneManager::FindObjectOfType<game::PlayerMovement>();
        EXPECT_NE(movement, nullptr) << "the spawner made the player";
        return movement->GetTransform();
    }
    // Floors are 4 units apart, and each band begins 1 unit below its floor: a y of 8.05 gives
    // 9.05 / 4 = 2.26, floor 2, which spans 7 up to 11.
    static int FloorOf(float y) { return static_cast<int>(std::floor((y + 1.0f) / 4.0f)); }
    static std::string ProblemLines() {
        std::string lines;
        for (const auto& line : engine::Log::Captured()) {
            if (line.level != engine::Log::Level::Info) lines += line.text + "\n";
        }
        return lines;
    }

    std::filesystem::path dataFolder;
};

}  // namespace test
