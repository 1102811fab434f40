#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/presentation/UICanvas.h"
#include "tests/game/GameTest.h"
#include "tests/game/player/PlayerStateTestScene.h"

namespace test {

// One text the message line showed, and when it appeared (seconds of game time).
struct Shown {
    std::string text;
    double at = 0.0;
};

// A player with its canvas; the level is loaded from checkpoint `StartIndex()`.
class CanvasTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        assets = std::make_unique<PlayerStateAssets>();
        services = MakeServices(StartIndex());
        scene = MakePlayerScene();
        canvas = scene.canvas;
    }
    void TearDown() override {
        GameTest::TearDown();
        assets.reset();
    }
    virtual std::int32_t StartIndex() const { return 0; }

    // Runs `seconds` of frames and notes every text that appears on the line.
    std::vector<Shown> Watch(float seconds) {
        std::vector<Shown> shown;
        std::string last = scene.message->text;
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const std::string& now = scene.message->text;
            if (now != last && !now.empty()) shown.push_back({now, engine::Time::TimeSinceStart()});
            last = now;
        }
        return shown;
    }
    static std::vector<std::string> Texts(const std::vector<Shown>& shown) {
        std::vector<std::string> texts;
        for (const Shown& entry : shown) texts.push_back(entry.text);
        return texts;
    }

    std::unique_ptr<PlayerStateAssets> assets;
    PlayerStateServices services;
    PlayerStateScene scene;
    game::UICanvas* canvas = nullptr;
};

}  // namespace test
