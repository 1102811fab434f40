/*
 * Lets a script stand in for the platform's event source: a call builds one InputEvent and hands
 * it to Input::Post, the same entry SdlInputSource uses. The class keeps no state, so it does not
 * check that a release follows a press or that a finger id is in use.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/Input.h"

#include <string>

namespace engine {

using Kind = InputEvent::Kind;

void ScriptedInput::Press(std::string_view key) { Input::Post(InputEvent::Key(Kind::KeyDown, std::string(key))); }
void ScriptedInput::Release(std::string_view key) { Input::Post(InputEvent::Key(Kind::KeyUp, std::string(key))); }

// The down is posted before the up; swapped, the key would be left held.
void ScriptedInput::Tap(std::string_view key) {
    Press(key);
    Release(key);
}

void ScriptedInput::MoveMouse(Vector2 position) { Input::Post(InputEvent::Pointer(Kind::MouseMove, 0, position)); }
// Button numbers pass through unchanged; SdlInputSource uses 0 for left, 1 for right and 2 for
// middle.
void ScriptedInput::PressMouseButton(int button) { Input::Post(InputEvent::Pointer(Kind::MouseButtonDown, button)); }
void ScriptedInput::ReleaseMouseButton(int button) { Input::Post(InputEvent::Pointer(Kind::MouseButtonUp, button)); }

void ScriptedInput::MoveMouseBy(Vector2 motion) { Input::Post(InputEvent::Motion(motion)); }
// No dead zone or clamp applies here: 0.1 goes out as 0.1, where SdlInputSource would report a
// stick at 0.
void ScriptedInput::SetPadAxis(std::string_view axis, float value) {
    Input::Post(InputEvent::Axis(std::string(axis), value));
}

void ScriptedInput::FingerDown(int fingerId, Vector2 position) {
    Input::Post(InputEvent::Pointer(Kind::FingerDown, fingerId, position));
}
void ScriptedInput::FingerMove(int fingerId, Vector2 position) {
    Input::Post(InputEvent::Pointer(Kind::FingerMove, fingerId, position));
}
void ScriptedInput::FingerUp(int fingerId) { Input::Post(InputEvent::Pointer(Kind::FingerUp, fingerId)); }
void ScriptedInput::FingerCancel(int fingerId) { Input::Post(InputEvent::Pointer(Kind::FingerCancel, fingerId)); }

void ScriptedInput::SetScreenSize(int width, int height) { Input::Post(InputEvent::ScreenSize(width, height)); }

}  // namespace engine
