/*
 * Plays advertisements without a network by running timers from OnFrameStart. An ad object keeps
 * its own AdCycle, moving from Idle through Loading to Loaded; its Show asks the service for the
 * one card, and the cycle becomes Showing only if the card went up. Timer, close button and back
 * key all end in CloseCard, which restores the time scale and runs the ad's callback. That
 * callback posts the game's events instead of invoking them, and OnFrameStart delivers them after
 * the timers have advanced.
 */
#include "engine/platform/OfflineAdvertisingService.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Depth first, each child before its own descendants; the root itself is not tested, and the first
// match wins.
SceneObject* FindByName(Transform& root, std::string_view name) {
    for (Transform* child : root.Children()) {
        if (child->Object().Name() == name) return &child->Object();
        if (SceneObject* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Where one offline advertisement is in its cycle, and how much of its load is left.
struct OfflineAdvertisingService::AdCycle {
    enum class State { Idle, Loading, Loaded, Showing, Destroyed };
    State state = State::Idle;
    float loadSecondsLeft = 0.0f;

    bool IsLoaded() const { return state == State::Loaded; }
    // Has no check of its own: both LoadAd methods call it only from Idle.
    void StartLoading() {
        state = State::Loading;
        loadSecondsLeft = OfflineAdvertisingService::LOAD_SECONDS;
    }
    void Advance(float seconds) {
        if (state != State::Loading) return;
        loadSecondsLeft -= seconds;
        if (loadSecondsLeft <= 0.0f) state = State::Loaded;
    }
    // Puts a loaded advertisement's card up; `finished` runs when the card goes.
    void Show(OfflineAdvertisingService& service, CardKind kind, std::function<void(bool ranOut)> finished) {
        if (!IsLoaded()) return;
        // If another card is up the state stays Loaded, so Show can be tried again later.
        if (service.ShowCard(kind, std::move(finished))) state = State::Showing;
    }
};

// Loading, loaded, shown: each object serves one showing.
class OfflineInterstitialAd final : public InterstitialAd, public std::enable_shared_from_this<OfflineInterstitialAd> {
public:
    OfflineInterstitialAd(OfflineAdvertisingService& owner, std::string unit)
        : service(owner), adUnitId(std::move(unit)) {}

    void LoadAd(const AdRequest&) override {
        if (cycle.state == AdCycle::State::Idle) cycle.StartLoading();
    }
    bool IsLoaded() const override { return cycle.IsLoaded(); }
    void Show() override {
        std::weak_ptr<OfflineInterstitialAd> self = weak_from_this();
        cycle.Show(service, OfflineAdvertisingService::CardKind::Interstitial, [this, self](bool) {
            service.Post([self] {
                if (auto ad = self.lock()) ad->OnAdClosed.Invoke();
            });
        });
    }
    // No transition leads out of Destroyed: loading needs Idle, advancing needs Loading and
    // showing needs Loaded.
    void Destroy() override { cycle.state = AdCycle::State::Destroyed; }
    const std::string& AdUnitId() const override { return adUnitId; }
    // No interstitial ever fills on a desktop.
    void Advance(float seconds) {
        // On a desktop the cycle stays Loading, so IsLoaded stays false and Show does nothing.
        if (!Application::IsDesktopPlatform()) cycle.Advance(seconds);
    }

private:
    OfflineAdvertisingService& service;
    std::string adUnitId;
    using AdCycle = OfflineAdvertisingService::AdCycle;
    AdCycle cycle;
};

// Loading, loaded, shown, and loading again when the game asks.
class OfflineRewardedVideo final : public RewardBasedVideoAd {
public:
    explicit OfflineRewardedVideo(OfflineAdvertisingService& owner) : service(owner) {}

    void LoadAd(const AdRequest&, std::string_view unit) override {
        if (cycle.state != AdCycle::State::Idle) return;
        // Taken over only when a load begins, so a refused call leaves the unit of the current
        // one.
        adUnitId = std::string(unit);
        cycle.StartLoading();
    }
    bool IsLoaded() const override { return cycle.IsLoaded(); }
    void Show() override {
        cycle.Show(service, OfflineAdvertisingService::CardKind::RewardedVideo, [this](bool ranOut) {
            // Idle again before the events go out, so an OnAdClosed handler can call LoadAd at
            // once.
            cycle.state = AdCycle::State::Idle;
            if (ranOut) service.Post([this] { OnAdRewarded.Invoke(); });
            service.Post([this] { OnAdClosed.Invoke(); });
        });
    }
    const std::string& AdUnitId() const override { return adUnitId; }
    void Advance(float seconds) { cycle.Advance(seconds); }

private:
    OfflineAdvertisingService& service;
    std::string adUnitId;
    using AdCycle = OfflineAdvertisingService::AdCycle;
    AdCycle cycle;
};

OfflineAdvertisingService::OfflineAdvertisingService() : rewardedVideo(std::make_unique<OfflineRewardedVideo>(*this)) {}

// Defined here, where OfflineRewardedVideo is complete, because the unique_ptr must be able to
// delete it.
OfflineAdvertisingService::~OfflineAdvertisingService() = default;

void OfflineAdvertisingService::Initialize(std::string_view id) { MarkInitialized(id); }

std::shared_ptr<InterstitialAd> OfflineAdvertisingService::CreateInterstitial(std::string_view adUnitId) {
    auto ad = std::make_shared<OfflineInterstitialAd>(*this, std::string(adUnitId));
    // The list holds weak pointers and the caller owns the ad; clearing dead entries on each
    // creation keeps the list from growing with every ad made.
    std::erase_if(interstitials, [](const auto& weak) { return weak.expired(); });
    interstitials.push_back(ad);
    return ad;
}

RewardBasedVideoAd& OfflineAdvertisingService::RewardBasedVideo() { return *rewardedVideo; }

void OfflineAdvertisingService::OnFrameStart(float unscaledDelta) {
    for (const auto& weak : interstitials) {
        if (auto ad = weak.lock()) ad->Advance(unscaledDelta);
    }
    rewardedVideo->Advance(unscaledDelta);
    // After the loads and before delivery: a card that times out here has its events posted in
    // time for this same frame.
    AdvanceCard(unscaledDelta);
    DeliverEvents();
}

void OfflineAdvertisingService::OnReset() {
    interstitials.clear();
    rewardedVideo = std::make_unique<OfflineRewardedVideo>(*this);
    card = Card{};
    ResetState();
}

SceneObject* OfflineAdvertisingService::CardCloseButton() const {
    // RefreshCard switches the button on and off, so its active flag is what makes the card
    // closable.
    if (!card.active || !card.closeButton || !card.closeButton->ActiveSelf()) return nullptr;
    return card.closeButton.Get();
}

bool OfflineAdvertisingService::ShowCard(CardKind kind, std::function<void(bool)> finished) {
    if (card.active) return false;
    card = Card{};
    card.active = true;
    card.kind = kind;
    card.secondsLeft = kind == CardKind::Interstitial ? INTERSTITIAL_SECONDS : REWARDED_VIDEO_SECONDS;
    card.finished = std::move(finished);
    // A game already paused has 0 saved here, and stays paused after the card.
    card.timeScaleBefore = Time::TimeScale();
    Time::SetTimeScale(0.0f);

    SceneObject* root = SceneManager::HasTemplate(CARD_TEMPLATE) ? SceneManager::Instantiate(CARD_TEMPLATE) : nullptr;
    if (root) {
        SceneManager::KeepAcrossLoads(*root);
        card.root = root;
        // Without a "Close" child the card has no button, and AdvanceCard then closes it when the
        // countdown ends.
        card.closeButton = FindByName(root->GetTransform(), "Close");
        if (card.closeButton) {
            if (auto* button = card.closeButton->GetComponent<Button>()) {
                button->onClick.AddListener([this] { CloseCard(false); });
            }
        }
    } else if (!missingTemplateLogged) {
        missingTemplateLogged = true;
        Log::Warning(std::string("OfflineAdvertisingService: no template \"") + CARD_TEMPLATE +
                     "\"; advertisements run their time without a card");
    }
    RefreshCard();
    return true;
}

void OfflineAdvertisingService::AdvanceCard(float seconds) {
    if (!card.active) return;
    // Whatever gave the game its time back meanwhile (a level starting under the card) gets it
    // once the card has gone.
    if (Time::TimeScale() != 0.0f) {
        card.timeScaleBefore = Time::TimeScale();
        Time::SetTimeScale(0.0f);
    }
    // Counted before the countdown moves, so the frame that reaches 0 is left out. With frames of
    // 0.5 s an interstitial reaches 0 in the tenth, and closableFor is 2.0 in the fourteenth, when
    // a headless run closes it.
    if (card.secondsLeft <= 0.0f) card.closableFor += seconds;
    card.secondsLeft = std::max(0.0f, card.secondsLeft - seconds);
    if (card.secondsLeft <= 0.0f) {
        // A rewarded video ends itself on its reward; an interstitial waits for its close button,
        // except where nobody is there to press it (no card to press on, or a headless run once
        // its bot has had the time to).
        const bool closesItself = card.kind == CardKind::RewardedVideo || !card.closeButton ||
                                  (Application::IsHeadless() && card.closableFor >= HEADLESS_CLOSE_SECONDS);
        if (closesItself) {
            CloseCard(true);
            return;
        }
    }
    RefreshCard();
}

bool OfflineAdvertisingService::CloseCardByBackKey() {
    if (!CardClosable()) return false;
    // Closing by key counts as closing early, so a rewarded video earns nothing.
    CloseCard(false);
    return true;
}

void OfflineAdvertisingService::RefreshCard() {
    if (!card.root) return;
    if (SceneObject* countdown = FindByName(card.root->GetTransform(), "Countdown")) {
        if (auto* label = countdown->GetComponent<Text>()) {
            // Rounded up: 4.2 shows 5 and 0.3 shows 1, so the label never reads 0; it goes empty
            // instead.
            label->text = card.secondsLeft > 0.0f ? std::to_string(static_cast<int>(std::ceil(card.secondsLeft))) : "";
        }
    }
    const bool closable = card.kind == CardKind::RewardedVideo || card.secondsLeft <= 0.0f;
    if (card.closeButton) card.closeButton->SetActive(closable);
}

void OfflineAdvertisingService::CloseCard(bool ranOut) {
    if (!card.active) return;
    // Emptied before anything is called, so the callback finds no card up and could show another.
    // The reset is needed because a move leaves the plain members, active among them, as they
    // were.
    Card closing = std::move(card);
    card = Card{};
    if (closing.root) SceneManager::Destroy(closing.root.Get());
    // Give the game its time back, unless something else changed it meanwhile.
    if (Time::TimeScale() == 0.0f) Time::SetTimeScale(closing.timeScaleBefore);
    if (closing.finished) closing.finished(ranOut);
}

}  // namespace engine
