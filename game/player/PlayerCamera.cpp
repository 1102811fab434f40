/*
 * Shows or hides the player's view by moving the alpha of one overlay image. Creation copies the
 * stored field of view to the camera and starts the clearing fade. FadeOut and FadeIn run the same
 * Fade sequence in opposite directions, one step a frame, and Fade then calls the caller's
 * function.
 */
#include "game/player/PlayerCamera.h"

#include "engine/render/Camera.h"
#include "game/player/PlayerSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"

namespace game {

namespace {

engine::Color WithAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace

void PlayerCamera::OnCreated() {
    if (!FadeImage) engine::Log::Error("Null here: PlayerCamera on '" + Object().Name() + "' has no FadeImage");
    // The player's field of view setting; the settings panel changes it while this camera lives.
    if (engine::Camera* lens = GetComponent<engine::Camera>()) lens->FieldOfView = PlayerSettings::FieldOfView();
    FadeOut();
}

void PlayerCamera::FadeOut(std::function<void()> onFinish) {
    StartSequence("FadeOutCoroutine", Fade(1.0f, 0.0f, std::move(onFinish), true));
}

void PlayerCamera::FadeIn(std::function<void()> onFinish) {
    StartSequence("FadeInCoroutine", Fade(0.0f, 1.0f, std::move(onFinish), false));
}

// Both fades keep the image's red, green and blue and change only its alpha.
engine::Sequence PlayerCamera::Fade(float fromAlpha, float toAlpha, std::function<void()> onFinish, bool hideWhenDone) {
    if (FadeImage) FadeImage->Object().SetActive(true);
    // With no image the sequence still runs for FadeTime and calls onFinish, so a caller that
    // waits for the end goes on.
    const engine::Color color = FadeImage ? FadeImage->color : engine::Color::Black();
    const engine::Color startColor = WithAlpha(color, fromAlpha);
    const engine::Color endColor = WithAlpha(color, toAlpha);
    if (FadeImage) FadeImage->color = startColor;
    float currentTime = 0.0f;
    while (currentTime < FadeTime) {
        currentTime += engine::Time::DeltaTime();
        // Halfway through a 2 s fade out the alpha is 0.5; the clamp turns a last step such as
        // 2.01 / 2 into exactly 1.
        if (FadeImage)
            FadeImage->color = engine::Color::Lerp(startColor, endColor, engine::Clamp01(currentTime / FadeTime));
        co_await engine::NextFrame();
    }
    if (onFinish) onFinish();
    if (hideWhenDone && FadeImage) FadeImage->Object().SetActive(false);
}

}  // namespace game
