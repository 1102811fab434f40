#pragma once

#include "engine/math/Vector2.h"

#include <string_view>

namespace engine {

// Input for tests and automated runs: each call posts what a player would do, and it shows from
// the next Input::NewFrame on. A key pressed stays held until released; a finger put down stays
// on the screen, where it last moved, until lifted.
class ScriptedInput {
public:
    static void Press(std::string_view key);
    static void Release(std::string_view key);
    // Down and up before the next frame: that frame sees it pressed, held and released.
    static void Tap(std::string_view key);

    static void MoveMouse(Vector2 position);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);
    // The mouse's own motion (pixels, x right, y up), as a captured pointer reports it.
    static void MoveMouseBy(Vector2 motion);
    // A controller stick or trigger ("left x", "right y", ...); its buttons are keys ("pad a").
    static void SetPadAxis(std::string_view axis, float value);

    static void FingerDown(int fingerId, Vector2 position);
    static void FingerMove(int fingerId, Vector2 position);
    static void FingerUp(int fingerId);
    static void FingerCancel(int fingerId);

    static void SetScreenSize(int width, int height);
};

}  // namespace engine
