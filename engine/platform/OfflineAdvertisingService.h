#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AdvertisingService.h"

namespace engine {

class OfflineInterstitialAd;
class OfflineRewardedVideo;

// An advertising service that needs no network, so the whole advertising road of the game can
// be played and tested on any machine. Loads finish after LOAD_SECONDS of real time. Showing
// puts up a full-screen card (the template "AdvertisementCard": the game's own art, a countdown
// and a close button) and holds the game's time at 0 under it:
//   - an interstitial offers its close button once its countdown has run out;
//   - a rewarded video can be closed at once, which earns nothing; when its countdown runs out
//     the reward is granted and the card closes itself.
// Interstitials are a phone's: on a desktop platform their loads never fill, so a desktop player
// meets none (a video the player asks for still shows). In a headless run an interstitial closes
// itself HEADLESS_CLOSE_SECONDS after offering its close button, so unattended runs never stop
// on a card and a bot still has the moment to close it. Timers count real (unscaled) time,
// since the card stops the game's.
class OfflineAdvertisingService final : public AdvertisingService {
public:
    static constexpr float LOAD_SECONDS = 1.0f;
    static constexpr float INTERSTITIAL_SECONDS = 5.0f;
    static constexpr float REWARDED_VIDEO_SECONDS = 15.0f;
    static constexpr float HEADLESS_CLOSE_SECONDS = 2.0f;
    static constexpr const char* CARD_TEMPLATE = "AdvertisementCard";

    OfflineAdvertisingService();
    ~OfflineAdvertisingService() override;

    void Initialize(std::string_view id) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    // Frame start: loads and countdowns advance, then queued events are delivered.
    void OnFrameStart(float unscaledDelta) override;
    void OnReset() override;

    bool IsShowingCard() const override { return card.active; }
    bool CardClosable() const override { return CardCloseButton() != nullptr; }
    bool CloseCardByBackKey() override;
    // Seconds left on the card's countdown; 0 without a card.
    float CardSecondsLeft() const { return card.active ? card.secondsLeft : 0.0f; }
    // The card's close button, while it is offered; nullptr otherwise.
    SceneObject* CardCloseButton() const;

private:
    friend class OfflineInterstitialAd;
    friend class OfflineRewardedVideo;

    enum class CardKind { Interstitial, RewardedVideo };
    // Where one advertisement is in its load and show cycle (both kinds go through the same one).
    struct AdCycle;
    struct Card {
        bool active = false;
        CardKind kind = CardKind::Interstitial;
        float secondsLeft = 0.0f;
        float closableFor = 0.0f;  // seconds since the close button was offered
        float timeScaleBefore = 1.0f;
        Ref<SceneObject> root;
        Ref<SceneObject> closeButton;
        std::function<void(bool rewarded)> finished;
    };

    // Puts up a card; false when one is already up. `finished` runs when it goes, told whether
    // the countdown ran out.
    bool ShowCard(CardKind kind, std::function<void(bool ranOut)> finished);
    void CloseCard(bool ranOut);
    void AdvanceCard(float seconds);
    void RefreshCard();

    std::vector<std::weak_ptr<OfflineInterstitialAd>> interstitials;
    std::unique_ptr<OfflineRewardedVideo> rewardedVideo;
    Card card;
    bool missingTemplateLogged = false;
};

}  // namespace engine
