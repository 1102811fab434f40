#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdvertisingService.h"

namespace game {

// The game's one contact with the advertising network: it keeps an interstitial and the
// rewarded video loaded, shows the interstitial when the level pauses or a saved game
// continues, and counts rewarded videos towards super speed. The identifiers are the
// publisher's, read from the settings file ADVERTISING_SETTINGS when the controller is created.
// Lives across scene loads; the newest controller replaces an older one.
class AdmobController : public engine::Component {
public:
    static constexpr const char* ADVERTISING_SETTINGS = "Settings/Advertising";
    static constexpr const char* SUPER_SPEED_PREFERENCE = "super-speed";
    static constexpr const char* SUPER_SPEED_AD_PREFERENCE = "super-speed-ad";
    // Rewarded videos to watch before super speed is available.
    static constexpr int SUPER_SPEED_VIDEOS = 5;

    // The registered controller; null before one is created or once it is destroyed.
    static AdmobController* Instance();

    // Raised after each reward, once the preferences are updated.
    static engine::Event<> RewardVideoWatched;

    // From the settings file; empty when it could not be read (logged).
    std::string ApplicationId;
    std::string PAUSE_INTERSTITIAL;
    std::string SUPER_SPEED_INCENTIVIZED;

    // The network's one rewarded video; the mods panel asks it and shows it. Null without a
    // service.
    engine::RewardBasedVideoAd* rewardAd = nullptr;

    // Shows the interstitial if it has finished loading; nothing otherwise.
    void ShowInterstitial();

    // The interstitial now held (tests).
    const std::shared_ptr<engine::InterstitialAd>& CurrentInterstitial() const { return interstitial; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void ReadIdentifiers();
    void ReleaseAdvertisements();
    void LoadInterstitial();
    void LoadRewardVideo();
    void OnInterstitialClosed();
    void OnRewardAdClosed();
    void OnAdRewarded();

    std::shared_ptr<engine::InterstitialAd> interstitial;

    static engine::Ref<AdmobController> instance;
};

}  // namespace game
