#pragma once

namespace engine {

// The kind of machine the game runs on. Input and store links depend on it; the desktop app can
// pretend to be a phone (Application::SetPlatform) to try the touch controls.
enum class RuntimePlatform {
    LinuxDesktop,
    WindowsDesktop,
    MacDesktop,
    Android,
    IPhone,
};

}  // namespace engine
