/*
 * Keeps two kinds of advertisement ready and reloads each after it closes. OnCreated takes over
 * from any earlier controller, reads the identifiers, initializes the service if needed,
 * subscribes to the rewarded video and requests both loads. The rewarded video belongs to the
 * service and is only borrowed through a raw pointer, while the interstitial is held here and
 * replaced after each showing. Rewards are counted down in the preferences, so the count does not
 * depend on this object's life.
 */
#include "game/menus/AdmobController.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/JsonText.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"

namespace game {

engine::Ref<AdmobController> AdmobController::instance;
engine::Event<> AdmobController::RewardVideoWatched;

AdmobController* AdmobController::Instance() { return instance.Get(); }

void AdmobController::OnCreated() {
    if (AdmobController* older = instance.Get(); older && older != this) {
        // Two on one object: removing the object would take the new one with it.
        if (&older->Object() == &Object()) {
            engine::SceneManager::Destroy(older);
        } else {
            engine::SceneManager::Destroy(&older->Object());
        }
        // The older one lets go of the one rewarded video now, so a reward counts once.
        older->ReleaseAdvertisements();
    }
    engine::SceneManager::KeepAcrossLoads(Object());
    instance = this;
    // Must come before Initialize and the two loads, which pass these identifiers on.
    ReadIdentifiers();

    engine::AdvertisingService* service = engine::AdvertisingService::Instance();
    if (!service) {
        engine::Log::Error("AdmobController: no advertising service is installed; no advertisements");
        return;
    }
    if (!service->IsInitialized()) service->Initialize(ApplicationId);
    rewardAd = &service->RewardBasedVideo();
    rewardAd->OnAdClosed.Subscribe(this, &AdmobController::OnRewardAdClosed);
    rewardAd->OnAdRewarded.Subscribe(this, &AdmobController::OnAdRewarded);
    LoadInterstitial();
    LoadRewardVideo();
}

void AdmobController::OnDestroyed() { ReleaseAdvertisements(); }

// Can run twice for one controller, on replacement and again on destruction; clearing both
// pointers makes the second run do nothing.
void AdmobController::ReleaseAdvertisements() {
    if (rewardAd) {
        rewardAd->OnAdClosed.Unsubscribe(this, &AdmobController::OnRewardAdClosed);
        rewardAd->OnAdRewarded.Unsubscribe(this, &AdmobController::OnAdRewarded);
        rewardAd = nullptr;
    }
    if (interstitial) {
        interstitial->OnAdClosed.Unsubscribe(this, &AdmobController::OnInterstitialClosed);
        interstitial->Destroy();
        interstitial.reset();
    }
}

// The identifiers belong to the publisher's account, so they are data of the build, never code.
void AdmobController::ReadIdentifiers() {
    const std::optional<std::string> content = engine::Resources::ReadText(ADVERTISING_SETTINGS);
    auto fail = [](const std::string& why) {
        engine::Log::Error(std::string("AdmobController: \"") + ADVERTISING_SETTINGS + "\" " + why +
                           "; advertisements are requested without identifiers");
    };
    if (!content) return fail("is missing");
    std::string whereItFails;
    const std::optional<nlohmann::json> parsed = engine::ParseJsonText(*content, whereItFails);
    if (!parsed) return fail("is not valid JSON at " + whereItFails);
    // A root that is not an object counts as lacking every key. Each missing or non-text key is
    // logged and leaves its own string as it was, while the remaining keys are still read.
    auto read = [&](const char* key, std::string& into) {
        const auto found = parsed->is_object() ? parsed->find(key) : parsed->end();
        if (found == parsed->end() || !found->is_string()) return fail(std::string("has no text \"") + key + "\"");
        into = found->get<std::string>();
    };
    read("ApplicationId", ApplicationId);
    read("PAUSE_INTERSTITIAL", PAUSE_INTERSTITIAL);
    read("SUPER_SPEED_INCENTIVIZED", SUPER_SPEED_INCENTIVIZED);
}

void AdmobController::LoadInterstitial() {
    engine::AdvertisingService* service = engine::AdvertisingService::Instance();
    if (!service) return;
    interstitial = service->CreateInterstitial(PAUSE_INTERSTITIAL);
    interstitial->LoadAd(engine::AdRequestBuilder().Build());
}

void AdmobController::LoadRewardVideo() {
    if (rewardAd) rewardAd->LoadAd(engine::AdRequestBuilder().Build(), SUPER_SPEED_INCENTIVIZED);
}

void AdmobController::ShowInterstitial() {
    if (!interstitial || !interstitial->IsLoaded()) return;
    // Subscribed only when the advertisement is about to be shown; OnInterstitialClosed takes it
    // back before destroying it.
    interstitial->OnAdClosed.Subscribe(this, &AdmobController::OnInterstitialClosed);
    interstitial->Show();
}

void AdmobController::OnInterstitialClosed() {
    if (interstitial) {
        interstitial->OnAdClosed.Unsubscribe(this, &AdmobController::OnInterstitialClosed);
        interstitial->Destroy();
    }
    // An interstitial serves one showing: the closed one has been destroyed, and this replaces the
    // pointer with a freshly requested one.
    LoadInterstitial();
}

// Closing requests the next video whether or not a reward was earned.
void AdmobController::OnRewardAdClosed() { LoadRewardVideo(); }

void AdmobController::OnAdRewarded() {
    // With nothing stored the count starts at 5: the first reward stores 4, and the fifth stores 0
    // and also writes 0 to the super-speed preference.
    const int left = engine::Preferences::GetInt(SUPER_SPEED_AD_PREFERENCE, SUPER_SPEED_VIDEOS) - 1;
    engine::Preferences::SetInt(SUPER_SPEED_AD_PREFERENCE, left);
    if (left == 0) engine::Preferences::SetInt(SUPER_SPEED_PREFERENCE, 0);
    RewardVideoWatched.Invoke();
}

}  // namespace game
