#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/types/EngineTypes.h"
#include "game/core/EventManager.h"
#include "game/monsters/MonsterSpawner.h"

namespace test {

// A clean engine and an empty event bus for each case; frames run with a fixed step so runs
// repeat. Game tests derive from it.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        game::MonsterSpawner::ResetForTests();
        engine::Log::StartCapture();
    }
    void TearDown() override {
        engine::Log::StopCapture();
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        game::MonsterSpawner::ResetForTests();
    }
    // Runs `count` frames of `delta` seconds.
    static void Frames(int count, float delta = 0.02f) {
        for (int i = 0; i < count; ++i) engine::Engine::RunFrame(delta);
    }
    // Runs frames until `seconds` of game time have passed.
    static void Seconds(float seconds, float delta = 0.02f) {
        const int count = static_cast<int>(seconds / delta + 0.5f);
        Frames(count, delta);
    }
};

}  // namespace test
