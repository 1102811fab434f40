#include "engine/input/ScriptedInput.h"

#include "engine/input/Input.h"

#include <string>

namespace engine {

namespace {

void PostKey(InputEvent::Kind kind, std::string_view key) {
    InputEvent event;
    event.kind = kind;
    event.key = std::string(key);
    Input::Post(std::move(event));
}

void PostIndexed(InputEvent::Kind kind, int index, Vector2 position = {}) {
    InputEvent event;
    event.kind = kind;
    event.index = index;
    event.position = position;
    Input::Post(std::move(event));
}

}  // namespace

void ScriptedInput::Press(std::string_view key) { PostKey(InputEvent::Kind::KeyDown, key); }
void ScriptedInput::Release(std::string_view key) { PostKey(InputEvent::Kind::KeyUp, key); }

void ScriptedInput::Tap(std::string_view key) {
    Press(key);
    Release(key);
}

void ScriptedInput::MoveMouse(Vector2 position) { PostIndexed(InputEvent::Kind::MouseMove, 0, position); }
void ScriptedInput::PressMouseButton(int button) { PostIndexed(InputEvent::Kind::MouseButtonDown, button); }
void ScriptedInput::ReleaseMouseButton(int button) { PostIndexed(InputEvent::Kind::MouseButtonUp, button); }

void ScriptedInput::FingerDown(int fingerId, Vector2 position) { PostIndexed(InputEvent::Kind::FingerDown, fingerId, position); }
void ScriptedInput::FingerMove(int fingerId, Vector2 position) { PostIndexed(InputEvent::Kind::FingerMove, fingerId, position); }
void ScriptedInput::FingerUp(int fingerId) { PostIndexed(InputEvent::Kind::FingerUp, fingerId); }
void ScriptedInput::FingerCancel(int fingerId) { PostIndexed(InputEvent::Kind::FingerCancel, fingerId); }

void ScriptedInput::SetScreenSize(int width, int height) {
    InputEvent event;
    event.kind = InputEvent::Kind::ScreenSize;
    event.width = width;
    event.height = height;
    Input::Post(std::move(event));
}

}  // namespace engine
