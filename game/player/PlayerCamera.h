#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/UiImage.h"

namespace game {

// The overlay that covers the player's view: it fades from opaque to clear when the player
// appears, and can fade out or in again on request.
class PlayerCamera : public engine::Component {
public:
    engine::Ref<engine::UiImage> FadeImage;
    // Seconds of scaled time a fade lasts.
    float FadeTime = 2.0f;

    // Clears the overlay, then calls onFinish (if any) and hides the overlay.
    void FadeOut(std::function<void()> onFinish = {});
    // Covers the view, then calls onFinish (if any); the overlay stays opaque.
    void FadeIn(std::function<void()> onFinish = {});

protected:
    void OnCreated() override;

private:
    // From one alpha of the fade image to another over FadeTime; a fade out hides the image at the end.
    engine::Sequence Fade(float fromAlpha, float toAlpha, std::function<void()> onFinish, bool hideWhenDone);
};

}  // namespace game
