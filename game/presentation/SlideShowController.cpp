/*
 * Plays a slide show as nested sequences: the show awaits each slide, and a slide awaits the
 * picture's fade in, its captions in turn and the picture's fade out. Both shows are built from
 * fixed lists of picture paths and text ids, then go through StartShow, which lets one run at a
 * time. A show that reaches its end and one that is skipped meet in FinishShow, which hides the
 * show's objects and raises the finished event. Scene parts that are missing are logged at
 * creation and passed over afterwards.
 */
#include "game/presentation/SlideShowController.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "game/menus/Captions.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"

namespace game {

namespace {

constexpr float HOLD_SECONDS_PER_UNIT = 0.1f;
constexpr float HOLD_SECONDS_MIN = 2.5f;
constexpr float HOLD_SECONDS_MAX = 5.5f;

// The recipe for one slide: text ids rather than texts, so the language is applied only when
// BuildShow runs.
struct SlideSource {
    const char* picture;
    std::vector<const char*> captionIds;
};

// A picture that is not there is named once here; its slide then shows its captions on black.
SlideShow BuildShow(const std::vector<SlideSource>& sources) {
    SlideShow show;
    for (const SlideSource& source : sources) {
        SlideShowElement element;
        element.image = engine::Resources::Load<engine::Sprite>(source.picture);
        if (!element.image) {
            engine::Log::Error(std::string("SlideShowController: no picture at \"") + source.picture +
                               "\"; its captions show on black");
        }
        // Captions are looked up here, once. A language change during a running show does not
        // reach the slides already built.
        for (const char* id : source.captionIds) element.texts.push_back(LocalizatonManager::Text(id));
        show.Elements.push_back(std::move(element));
    }
    return show;
}

}  // namespace

float SlideShowController::HoldSecondsFor(std::string_view caption) {
    const float length = static_cast<float>(UICanvas::Utf16Length(caption));
    // A caption of 40 units holds for 4.0 seconds. One of 10 gives 1.0 and is raised to 2.5; one
    // of 80 gives 8.0 and is cut to 5.5. An empty caption also holds for the minimum.
    return std::clamp(HOLD_SECONDS_PER_UNIT * length, HOLD_SECONDS_MIN, HOLD_SECONDS_MAX);
}

void SlideShowController::OnCreated() {
    if (Text) TextCanvasGroup = Text->GetComponent<engine::CanvasGroup>();
    if (!Image || !Text || !TextCanvasGroup || !BlackBack || !SkipButton) {
        engine::Log::Error("Null here: SlideShowController on '" + Object().Name() +
                           "' misses a part (BlackBack, Image, Text with a CanvasGroup, SkipButton)");
    }
    if (SkipButton) SkipButton->onClick.AddListener(this, &SlideShowController::SkipSlideShow);
}

void SlideShowController::OnDestroyed() {
    if (SkipButton) SkipButton->onClick.RemoveListener(this, &SlideShowController::SkipSlideShow);
}

SlideShow SlideShowController::InitializeStartSlideShow() const {
    return BuildShow({{"SlideShow/StartSlideShow/1", {"slideshow_1_1", "slideshow_1_2"}},
                      {"SlideShow/StartSlideShow/2", {"slideshow_2"}},
                      {"SlideShow/StartSlideShow/3", {"slideshow_3"}},
                      {"SlideShow/StartSlideShow/4", {"slideshow_4_1", "slideshow_4_2"}}});
}

SlideShow SlideShowController::InitializeFinalSlideShow() const {
    return BuildShow({{"SlideShow/FinalSlideShow/5", {"slideshow_5"}},
                      {"SlideShow/FinalSlideShow/6", {"slideshow_6"}},
                      {"SlideShow/FinalSlideShow/7", {"slideshow_7"}},
                      {"SlideShow/FinalSlideShow/8", {"slideshow_8"}},
                      {"SlideShow/FinalSlideShow/9", {"slideshow_9"}},
                      {"SlideShow/FinalSlideShow/10", {"slideshow_10"}}});
}

void SlideShowController::ShowStartSlideShow() {
    // Built anew at each call, so the captions are in the language current at that moment. The
    // sequence gets a copy and empties that one, not this member.
    startSlideShow = InitializeStartSlideShow();
    StartShow(startSlideShow);
}

void SlideShowController::ShowFinalSlideShow() {
    finalSlideShow = InitializeFinalSlideShow();
    StartShow(finalSlideShow);
}

void SlideShowController::StartShow(SlideShow show) {
    // A second show over a running one would finish twice, and each finish starts a load.
    if (showing) {
        engine::Log::Warning("SlideShowController: a slide show is already running; the new one is not started");
        return;
    }
    // Raised before the sequence starts, so no part of the show can run while IsShowing() still
    // says false.
    showing = true;
    StartSequence("SlideShowCoroutine", SlideShowCoroutine(std::move(show)));
}

void SlideShowController::SetImageColor(engine::Color color) {
    if (Image) Image->color = color;
}

void SlideShowController::SetCaptionAlpha(float alpha) {
    if (TextCanvasGroup) TextCanvasGroup->alpha = alpha;
}

// Handles and numbers are made before each co_await: g++ 12 can destroy a non-trivial temporary
// of a co_await expression twice.
engine::Sequence SlideShowController::SlideShowCoroutine(SlideShow show) {
    if (SkipButton) {
        SkipButton->Object().SetActive(true);
        SetCaption(SkipButton, LocalizatonManager::Text("skip"));
    }
    if (BlackBack) BlackBack->SetActive(true);
    // Picture and caption start fully transparent, so whatever an earlier show left in them cannot
    // be seen before the first fade.
    SetImageColor(emptyColor);
    SetCaptionAlpha(0.0f);
    for (SlideShowElement& element : show.Elements) {
        // Each element is moved into its slide, which is fine because this sequence owns its copy
        // of the show and visits every element once.
        const engine::SequenceHandle slide =
            StartSequence("ShowSlideShowElement", ShowSlideShowElement(std::move(element)));
        co_await slide;
    }
    FinishShow();
}

engine::Sequence SlideShowController::ShowSlideShowElement(SlideShowElement element) {
    if (Image) {
        Image->sprite = element.image;
        // No picture: an image without a sprite would be a white rectangle.
        Image->SetEnabled(element.image != nullptr);
    }
    const engine::SequenceHandle showImage = StartSequence("ShowImageCoroutine", ShowImageCoroutine());
    co_await showImage;
    for (const std::string& caption : element.texts) {
        if (Text) Text->text = caption;
        const engine::SequenceHandle fade = StartSequence("TextCoroutine", TextCoroutine());
        co_await fade;
    }
    const engine::SequenceHandle hideImage = StartSequence("HideImageCoroutine", HideImageCoroutine());
    co_await hideImage;
}

engine::Sequence SlideShowController::ShowImageCoroutine() {
    float t = 0.0f;
    // The elapsed seconds serve directly as the blend factor because a fade lasts exactly 1
    // second. With frames of 0.25 seconds the loop writes 0, 0.25, 0.5 and 0.75, then ends at 1.0;
    // the line after it sets the full colour that the loop itself did not reach.
    do {
        SetImageColor(engine::Color::Lerp(emptyColor, fullColor, std::clamp(t, 0.0f, 1.0f)));
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    } while (t < FADE_SECONDS);
    SetImageColor(fullColor);
}

engine::Sequence SlideShowController::HideImageCoroutine() {
    float t = 0.0f;
    do {
        SetImageColor(engine::Color::Lerp(fullColor, emptyColor, std::clamp(t, 0.0f, 1.0f)));
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    } while (t < FADE_SECONDS);
    SetImageColor(emptyColor);
}

engine::Sequence SlideShowController::TextCoroutine() {
    float t = 0.0f;
    do {
        SetCaptionAlpha(std::clamp(t, 0.0f, 1.0f));
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    } while (t < FADE_SECONDS);
    SetCaptionAlpha(1.0f);
    // Measured from the text now on the label, which ShowSlideShowElement wrote just before
    // starting this sequence.
    const float hold = HoldSecondsFor(Text ? std::string_view(Text->text) : std::string_view());
    co_await engine::Seconds(hold);
    t = 0.0f;
    do {
        SetCaptionAlpha(1.0f - std::clamp(t, 0.0f, 1.0f));
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    } while (t < FADE_SECONDS);
    SetCaptionAlpha(0.0f);
}

void SlideShowController::SkipSlideShow() {
    // Without a running show a click must not raise SlideShowFinished, since listeners would take
    // it for the end of a show.
    if (!showing) return;
    // The show, its slide and the current fade are separate sequences, so all are stopped
    // together. The colours are then reset by hand, as the stopped fades no longer bring them to
    // their end values.
    StopAllSequences();
    SetImageColor(emptyColor);
    SetCaptionAlpha(0.0f);
    FinishShow();
}

void SlideShowController::FinishShow() {
    if (SkipButton) SkipButton->Object().SetActive(false);
    if (BlackBack) BlackBack->SetActive(false);
    // Cleared before the event is raised, so a listener can start another show at once without
    // being refused by StartShow.
    showing = false;
    SlideShowFinished.Invoke();
}

}  // namespace game
