/*
 * Drives an overlay image over the player's view by stepping its alpha once a frame, and gives the
 * camera lens the stored field of view when created. Each fade request starts a named sequence
 * that runs for FadeTime seconds and then calls the caller's callback. A missing image only skips
 * the drawing: the wait and the callback still happen.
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
    // The callback is moved into a by-value parameter, so the coroutine owns it for all the frames
    // it is suspended; a reference to the caller's object could dangle.
    StartSequence("FadeOutCoroutine", FadeOutCoroutine(std::move(onFinish)));
}

void PlayerCamera::FadeIn(std::function<void()> onFinish) {
    StartSequence("FadeInCoroutine", FadeInCoroutine(std::move(onFinish)));
}

// Both fades keep the image's red, green and blue and change only its alpha.
engine::Sequence PlayerCamera::FadeOutCoroutine(std::function<void()> onFinish) {
    if (FadeImage) FadeImage->Object().SetActive(true);
    const engine::Color color = FadeImage ? FadeImage->color : engine::Color::Black();
    const engine::Color startColor = WithAlpha(color, 1.0f);
    const engine::Color endColor = WithAlpha(color, 0.0f);
    float currentTime = 0.0f;
    while (currentTime < FadeTime) {
        currentTime += engine::Time::DeltaTime();
        // With FadeTime 2 and frames of 0.5 s, alpha goes 0.75, 0.5, 0.25, 0. The clamp stops a
        // last long frame from overshooting.
        if (FadeImage) FadeImage->color = engine::Color::Lerp(startColor, endColor, engine::Clamp01(currentTime / FadeTime));
        co_await engine::NextFrame();
    }
    // Runs while the overlay is still active, though already clear.
    if (onFinish) onFinish();
    if (FadeImage) FadeImage->Object().SetActive(false);
}

engine::Sequence PlayerCamera::FadeInCoroutine(std::function<void()> onFinish) {
    if (FadeImage) FadeImage->Object().SetActive(true);
    const engine::Color color = FadeImage ? FadeImage->color : engine::Color::Black();
    const engine::Color startColor = WithAlpha(color, 0.0f);
    const engine::Color endColor = WithAlpha(color, 1.0f);
    if (FadeImage) FadeImage->color = startColor;
    float currentTime = 0.0f;
    while (currentTime < FadeTime) {
        currentTime += engine::Time::DeltaTime();
        if (FadeImage) FadeImage->color = engine::Color::Lerp(startColor, endColor, engine::Clamp01(currentTime / FadeTime));
        co_await engine::NextFrame();
    }
    // The overlay is left active, so whatever the callback changes happens behind a covered view.
    if (onFinish) onFinish();
}

}  // namespace game
