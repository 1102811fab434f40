#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace app {

// A careless player for soak runs (--monkey): before each frame it may press, hold and release
// keys of the game, click and drag the pointer (a finger in phone mode) anywhere on the screen,
// or do nothing for a while. Seeded, so a run that breaks can be run again exactly. It acts
// only through the engine's input events, as a person at the keyboard would.
class Monkey {
public:
    Monkey(std::uint64_t seed, bool touchScreen, int screenWidth, int screenHeight);

    // Posts this frame's input events.
    void BeforeFrame();

    // The game went back to its menu after the monkey clicked Quit.
    void Restarted() { ++restarts; }
    // What it has done so far, for the end of a run.
    std::string Summary() const;

private:
    struct HeldKey {
        std::string name;
        int framesLeft;
    };
    struct Stroke {
        engine::Vector2 from;
        engine::Vector2 to;
        int frames = 0;  // how long the stroke lasts; 1 is a click
        int done = 0;
    };

    void StartSomething();
    void Point(engine::Vector2 position, bool down, bool up);
    engine::Vector2 AnyPoint();
    int Between(int low, int high);

    std::mt19937_64 random;
    bool touch;
    int width;
    int height;
    std::vector<HeldKey> held;
    bool stroking = false;
    Stroke stroke;
    int idleFrames = 0;

    long long keyPresses = 0;
    long long clicks = 0;
    long long drags = 0;
    long long pauses = 0;
    long long restarts = 0;
};

}  // namespace app
