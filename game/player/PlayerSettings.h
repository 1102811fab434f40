#pragma once

#include <string_view>

namespace game {

// The player's display, sound and control settings beside the language and the sensitivity,
// each under a preference key of its own, applied the moment they change and again at every
// start (ApplyStored). Values out of range (a hand-edited file) are clamped; a missing key is
// its default.
class PlayerSettings {
public:
    // Numbers: volumes in [0, 1] (default 1), brightness in [0.5, 2] (1), the player camera's
    // vertical field of view in degrees, [50, 90] (60, as the camera was made).
    static constexpr const char* MASTER_VOLUME_KEY = "master-volume";
    static constexpr const char* MUSIC_VOLUME_KEY = "music-volume";
    static constexpr const char* EFFECTS_VOLUME_KEY = "effects-volume";
    static constexpr const char* BRIGHTNESS_KEY = "brightness";
    static constexpr const char* FIELD_OF_VIEW_KEY = "field-of-view";
    // The 3D picture's share of the window's width and height, [0.25, 1] (1): a slow machine
    // keeps its frame rate at the cost of sharpness; the interface stays sharp.
    static constexpr const char* RENDER_SCALE_KEY = "render-scale";
    // Switches (1 on, 0 off): the existing invert-Y key, fullscreen, captions (off by default),
    // adaptive resolution (on by default: a machine fast enough never sees it act).
    static constexpr const char* INVERT_Y_KEY = "invert-y";
    static constexpr const char* FULLSCREEN_KEY = "fullscreen";
    static constexpr const char* CAPTIONS_KEY = "captions";
    static constexpr const char* ADAPTIVE_RESOLUTION_KEY = "adaptive-resolution";

    static constexpr float DEFAULT_FIELD_OF_VIEW = 60.0f;

    // True for the number keys above.
    static bool IsNumber(std::string_view key);
    static float Number(std::string_view key);
    // Clamps, stores and applies; the settings panel saves when it closes.
    static void SetNumber(std::string_view key, float value);
    static bool Switch(std::string_view key);
    static void SetSwitch(std::string_view key, bool on);

    static float FieldOfView() { return Number(FIELD_OF_VIEW_KEY); }
    static bool Fullscreen() { return Switch(FULLSCREEN_KEY); }
    static bool Captions() { return Switch(CAPTIONS_KEY); }
    static bool AdaptiveResolution() { return Switch(ADAPTIVE_RESOLUTION_KEY); }

    // Sound volumes, brightness, the key bindings and the player camera's field of view from
    // the stored values.
    static void ApplyStored();
};

}  // namespace game
