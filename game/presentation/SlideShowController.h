#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace game {

// One picture of a slide show and its captions, already in the current language.
struct SlideShowElement {
    std::shared_ptr<engine::Sprite> image;
    std::vector<std::string> texts;
};

struct SlideShow {
    std::vector<SlideShowElement> Elements;
    std::size_t Count() const { return Elements.size(); }
};

// Tells the story in pictures: each picture fades in, its captions fade in and out one after
// the other, and the picture fades out. The intro comes before a new game, the final show after
// the game was finished; a skip button ends either at once. SlideShowFinished comes once per
// show, at its end or its skip.
class SlideShowController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> BlackBack;
    engine::Ref<engine::UiImage> Image;
    // Its object carries the canvas group that fades the caption.
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Button> SkipButton;

    engine::Event<> SlideShowFinished;

    void ShowStartSlideShow();
    void ShowFinalSlideShow();
    // A show is running (started and neither finished nor skipped).
    bool IsShowing() const { return showing; }

    // Seconds a caption holds at full alpha: 0.1 per UTF-16 code unit, within [2.5, 5.5].
    static float HoldSecondsFor(std::string_view caption);

    static constexpr float FADE_SECONDS = 1.0f;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void StartShow(SlideShow show);
    void SkipSlideShow();
    void FinishShow();
    SlideShow InitializeStartSlideShow() const;
    SlideShow InitializeFinalSlideShow() const;

    engine::Sequence SlideShowCoroutine(SlideShow show);
    engine::Sequence ShowSlideShowElement(SlideShowElement element);
    engine::Sequence ShowImageCoroutine();
    engine::Sequence HideImageCoroutine();
    engine::Sequence TextCoroutine();

    void SetImageColor(engine::Color color);
    void SetCaptionAlpha(float alpha);

    engine::Ref<engine::CanvasGroup> TextCanvasGroup;
    SlideShow startSlideShow;
    SlideShow finalSlideShow;
    engine::Color emptyColor{1, 1, 1, 0};
    engine::Color fullColor{1, 1, 1, 1};
    bool showing = false;
};

}  // namespace game
