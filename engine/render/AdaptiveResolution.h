#pragma once

namespace engine {

// Lowers the scale the 3D picture is drawn at while frames take longer than the frame budget,
// and gives it back once there is room again, so a slow machine keeps its frame rate at the cost
// of sharpness instead of stuttering. The picture's cost follows the pixels shaded, the square of
// the scale, so a step asks for the scale whose pixels fit the budget. Never above the player's
// own render scale (the ceiling), never below `FLOOR`.
class AdaptiveResolution {
public:
    static constexpr float TARGET_SECONDS = 1.0f / 60.0f;
    static constexpr float FLOOR = 0.5f;         // below half the window's pixels text on walls smears
    static constexpr float STEP_SECONDS = 0.5f;  // frames averaged before each decision
    static constexpr float HOLD_SECONDS = 4.0f;  // after a drop, how long before trying to rise
    static constexpr float RISE = 0.05f;
    static constexpr float HITCH_SECONDS = 0.25f;
    static constexpr int SLOW_RUN = 3;

    // Off, the scale is the ceiling.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled; }
    void SetCeiling(float scale);
    // One frame's wall time, start to start. A lone frame of a quarter second and more (a load,
    // a hitch) says nothing about the picture's cost and is left out; SLOW_RUN of them in a row
    // are the picture itself that slow, and count.
    void FrameTook(float seconds);
    float Scale() const { return enabled ? scale : ceiling; }

private:
    bool enabled = false;
    float ceiling = 1.0f;
    float scale = 1.0f;
    float spent = 0.0f;  // of the frames counted towards the current decision
    int frames = 0;
    float sinceDrop = HOLD_SECONDS;
    int longInRow = 0;  // frames of HITCH_SECONDS and more, one after the other
};

}  // namespace engine
