#include "app/Monkey.h"

#include <algorithm>
#include <array>

#include "engine/input/ScriptedInput.h"
#include "engine/math/Vector2.h"

using engine::ScriptedInput;
using engine::Vector2;

namespace app {

namespace {

// The keys the game listens to, and a few it does not, which a player hits as well.
constexpr std::array<const char*, 19> KEYS = {"w",     "a",      "s",      "d",  "q",    "e",    "r",
                                              "t",     "f",      "escape", "up", "down", "left", "right",
                                              "space", "return", "tab",    "1",  "f11"};
constexpr int MAX_HELD_KEYS = 3;
constexpr int FINGER = 0;

}  // namespace

Monkey::Monkey(std::uint64_t seed, bool touchScreen, int screenWidth, int screenHeight)
    : random(seed), touch(touchScreen), width(screenWidth), height(screenHeight) {}

int Monkey::Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

Vector2 Monkey::AnyPoint() {
    return {static_cast<float>(Between(0, width - 1)), static_cast<float>(Between(0, height - 1))};
}

void Monkey::Point(Vector2 position, bool down, bool up) {
    if (touch) {
        if (down) {
            ScriptedInput::FingerDown(FINGER, position);
        } else {
            ScriptedInput::FingerMove(FINGER, position);
        }
        if (up) ScriptedInput::FingerUp(FINGER);
        return;
    }
    ScriptedInput::MoveMouse(position);
    if (down) ScriptedInput::PressMouseButton(0);
    if (up) ScriptedInput::ReleaseMouseButton(0);
}

void Monkey::StartSomething() {
    const int choice = Between(0, 99);
    if (choice < 45) {
        // Hold a key: a walk, a turn, a look; sometimes only a tap.
        if (static_cast<int>(held.size()) >= MAX_HELD_KEYS) return;
        const std::string key = KEYS[static_cast<std::size_t>(Between(0, static_cast<int>(KEYS.size()) - 1))];
        if (std::any_of(held.begin(), held.end(), [&](const HeldKey& k) { return k.name == key; })) return;
        ScriptedInput::Press(key);
        held.push_back({key, Between(0, 3) == 0 ? 1 : Between(2, 120)});
        ++keyPresses;
    } else if (choice < 80) {
        if (stroking) return;
        // A click where a button might be, or a drag across the screen (turning the view, a
        // padlock ring, the joystick on a phone).
        stroking = true;
        stroke.from = AnyPoint();
        const bool drag = Between(0, 1) == 0;
        stroke.to = drag ? AnyPoint() : stroke.from;
        stroke.frames = drag ? Between(2, 60) : Between(1, 6);
        stroke.done = 0;
        ++(drag ? drags : clicks);
    } else {
        // Look at the screen for a while: up to three seconds of nothing.
        idleFrames = Between(1, 180);
        ++pauses;
    }
}

void Monkey::BeforeFrame() {
    for (auto key = held.begin(); key != held.end();) {
        if (--key->framesLeft > 0) {
            ++key;
            continue;
        }
        ScriptedInput::Release(key->name);
        key = held.erase(key);
    }
    if (stroking) {
        const float along = static_cast<float>(stroke.done) / static_cast<float>(std::max(1, stroke.frames - 1));
        const Vector2 at = stroke.from + (stroke.to - stroke.from) * std::min(1.0f, along);
        ++stroke.done;
        Point(at, stroke.done == 1, stroke.done >= stroke.frames);
        if (stroke.done >= stroke.frames) stroking = false;
    }
    if (idleFrames > 0) {
        --idleFrames;
        return;
    }
    if (Between(0, 9) < 3) StartSomething();
}

std::string Monkey::Summary() const {
    return "monkey: " + std::to_string(keyPresses) + " key presses, " + std::to_string(clicks) + " clicks, " +
           std::to_string(drags) + " drags, " + std::to_string(pauses) + " pauses, " + std::to_string(restarts) +
           " quits that went back to the menu";
}

}  // namespace app
