/*
 * Drives the offline advertising service by running engine frames of a fixed length, so that
 * loading, countdowns and closing need no real waiting. Ads are loaded, shown as a card and closed
 * by key, button or timeout, while the tests watch the card and the time scale. Events don't reach
 * the game at once: they are queued and delivered at the start of a later frame, which is why a
 * few frames are run before `heard` is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneFile.h"
#include "engine/platform/Application.h"
#include "engine/platform/OfflineAdvertisingService.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

class OfflineAdvertising : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTests();
        SceneFile::RegisterAll();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        ResetEngineForTests();
    }
    // The cast is unchecked, so the current instance has to be an OfflineAdvertisingService.
    static OfflineAdvertisingService& Service() {
        return static_cast<OfflineAdvertisingService&>(*AdvertisingService::Instance());
    }
    static void Seconds(float seconds) {
        // Frames of 0.02 s, with the count rounded to the nearest: 0.1 s gives 5 frames.
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) Engine::RunFrame(0.02f);
    }

public:
    // Public because the tests are subclasses and take &OfflineAdvertising::Closed; C++ does not
    // let a subclass form such a pointer to a protected member through the base's name.
    std::vector<std::string> heard;
    void Closed() { heard.push_back("closed"); }
    void Rewarded() { heard.push_back("rewarded"); }
};

TEST_F(OfflineAdvertising, EventsFromAnyThreadReachTheGameAtTheStartOfAFrameInOrder) {
    const std::thread::id gameThread = std::this_thread::get_id();
    std::vector<int> order;
    bool onGameThread = true;
    std::thread network([&] {
        for (int i = 0; i < 3; ++i) {
            // `i` is copied because the event runs long after the loop has ended; the rest is
            // taken by reference and lives until the end of the test.
            Service().Post([&, i] {
                order.push_back(i);
                // Once false it stays false, so a single event on another thread fails the test.
                onGameThread = onGameThread && std::this_thread::get_id() == gameThread;
            });
        }
    });
    // Joined first, so all three events are queued before the checks and no other thread is
    // posting.
    network.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame";
    EXPECT_EQ(Service().PendingEvents(), 3);
    Engine::RunFrame(0.02f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onGameThread);
}

TEST_F(OfflineAdvertising, APhonesInterstitialLoadsInRealTimeHoldsTheGameAndClosesByTheBackKeyOnceItMay) {
    // A phone is needed here, since a desktop gets no interstitial.
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetHeadless(false);  // a player is there to close it
    std::shared_ptr<InterstitialAd> ad = Service().CreateInterstitial("unit");
    ad->OnAdClosed.Subscribe(this, &OfflineAdvertising::Closed);
    Time::SetTimeScale(0.0f);  // a paused level: loading still goes on
    ad->LoadAd(AdRequestBuilder().Build());
    // Showing too early does nothing and does not use the ad up: the same object is shown further
    // down.
    ad->Show();
    EXPECT_FALSE(Service().IsShowingCard()) << "not loaded yet";
    Seconds(OfflineAdvertisingService::LOAD_SECONDS + 0.1f);
    ASSERT_TRUE(ad->IsLoaded());
    Time::SetTimeScale(1.0f);

    ad->Show();
    ASSERT_TRUE(Service().IsShowingCard());
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the game stops under the card";
    EXPECT_FALSE(Service().CardClosable()) << "no close button during the countdown";
    EXPECT_FALSE(Service().CloseCardByBackKey()) << "nor does the back key close it";
    // The card takes note of this 0.5, puts the scale back to 0 and restores 0.5 when it closes,
    // not the 1 that held when it opened.
    Time::SetTimeScale(0.5f);  // something gives the game its time back under the card
    Seconds(0.1f);
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the card holds the game still";
    Seconds(OfflineAdvertisingService::INTERSTITIAL_SECONDS);
    ASSERT_TRUE(Service().CardClosable());
    // Runs well past the moment at which a headless card would have closed itself.
    Seconds(OfflineAdvertisingService::HEADLESS_CLOSE_SECONDS + 1.0f);
    ASSERT_TRUE(Service().IsShowingCard()) << "with a player there the card waits for them";
    EXPECT_TRUE(heard.empty());

    EXPECT_TRUE(Service().CloseCardByBackKey());
    EXPECT_FALSE(Service().IsShowingCard());
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the time set under the card comes back";
    // The card is gone at once, but the closed event needs a frame to arrive.
    Seconds(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(Service().CloseCardByBackKey()) << "no card, nothing to close";
    ad->Show();
    Seconds(0.1f);
    EXPECT_FALSE(Service().IsShowingCard()) << "one object serves one showing";
}

TEST_F(OfflineAdvertising, AHeadlessInterstitialClosesItselfSoonAfterOfferingItsButton) {
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetHeadless(true);
    std::shared_ptr<InterstitialAd> ad = Service().CreateInterstitial("unit");
    ad->OnAdClosed.Subscribe(this, &OfflineAdvertising::Closed);
    ad->LoadAd(AdRequestBuilder().Build());
    Seconds(OfflineAdvertisingService::LOAD_SECONDS + 0.1f);
    ad->Show();
    // The extra 0.1 s puts the clock just past the countdown, with the card still up. It also
    // carries over, so the next wait ends just past the moment the card closes itself.
    Seconds(OfflineAdvertisingService::INTERSTITIAL_SECONDS + 0.1f);
    EXPECT_TRUE(Service().CardClosable()) << "a bot gets its moment to close it";
    Seconds(OfflineAdvertisingService::HEADLESS_CLOSE_SECONDS);
    EXPECT_FALSE(Service().IsShowingCard());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));
}

TEST_F(OfflineAdvertising, ADesktopGetsNoInterstitialButStillTheVideoItAsksFor) {
    Application::SetPlatform(RuntimePlatform::LinuxDesktop);
    std::shared_ptr<InterstitialAd> ad = Service().CreateInterstitial("unit");
    ad->LoadAd(AdRequestBuilder().Build());
    RewardBasedVideoAd& video = Service().RewardBasedVideo();
    video.LoadAd(AdRequestBuilder().Build(), "rewarded-unit");
    // Three times the loading time, so the interstitial is refused and not merely late.
    Seconds(OfflineAdvertisingService::LOAD_SECONDS * 3.0f);
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(Service().IsShowingCard());
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    EXPECT_TRUE(Service().IsShowingCard());
    // Unlike an interstitial, a video has no countdown before it can be closed.
    EXPECT_TRUE(Service().CloseCardByBackKey()) << "a video may be left at once";
    EXPECT_FALSE(Service().IsShowingCard());
}

TEST_F(OfflineAdvertising, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    RewardBasedVideoAd& video = Service().RewardBasedVideo();
    video.OnAdClosed.Subscribe(this, &OfflineAdvertising::Closed);
    video.OnAdRewarded.Subscribe(this, &OfflineAdvertising::Rewarded);
    video.LoadAd(AdRequestBuilder().Build(), "rewarded-unit");
    EXPECT_EQ(video.AdUnitId(), "rewarded-unit");
    Seconds(OfflineAdvertisingService::LOAD_SECONDS + 0.1f);
    video.Show();
    ASSERT_NE(Service().CardCloseButton(), nullptr) << "a video can be closed at once";
    // Leaving early through the button brings "closed" but no "rewarded".
    Service().CardCloseButton()->GetComponent<Button>()->Press();
    Seconds(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(video.IsLoaded()) << "a shown video must be loaded again";

    // Emptied so that the second showing is judged alone. It runs to its end, closes itself and
    // reports the reward before the closing.
    heard.clear();
    video.LoadAd(AdRequestBuilder().Build(), "rewarded-unit");
    Seconds(OfflineAdvertisingService::LOAD_SECONDS + 0.1f);
    video.Show();
    Seconds(OfflineAdvertisingService::REWARDED_VIDEO_SECONDS + 0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded", "closed"}));
    // The service hands out the video by reference, and its subscriptions point at this fixture,
    // so they are taken back before the fixture is destroyed.
    video.OnAdClosed.Unsubscribe(this, &OfflineAdvertising::Closed);
    video.OnAdRewarded.Unsubscribe(this, &OfflineAdvertising::Rewarded);
}

}  // namespace
}  // namespace engine
