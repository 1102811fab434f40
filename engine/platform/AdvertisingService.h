#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"

namespace engine {

// What a request for an advertisement carries. The game asks for nothing special: every
// request it makes is the default one.
struct AdRequest {};

// Builds requests; the game adds no options.
class AdRequestBuilder {
public:
    AdRequest Build() const { return {}; }
};

// One interstitial advertisement: a full-screen card shown between moments of play. Each object
// serves one showing; the game destroys it after it closes and makes a new one.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the card if it has loaded; nothing otherwise.
    virtual void Show() = 0;
    // Releases the card; the object loads and shows nothing afterwards.
    virtual void Destroy() = 0;
    // The advertisement unit it was made for.
    virtual const std::string& AdUnitId() const = 0;

    // The player dismissed the card. Raised on the game thread, where the service delivers.
    Event<> OnAdClosed;
};

// The single rewarded video of the application: the player watches it to earn a reward.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, std::string_view adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the video if it has loaded; nothing otherwise.
    virtual void Show() = 0;
    // The advertisement unit of the last load; empty before one.
    virtual const std::string& AdUnitId() const = 0;

    // The player earned the reward (watched to the end). Comes before OnAdClosed.
    Event<> OnAdRewarded;
    // The video closed, rewarded or not.
    Event<> OnAdClosed;
};

// The advertising network the game talks to, behind one interface so the game never depends on
// whose it is. A network answers from its own threads and timers; whatever it has to tell the
// game goes into one queue (Post, safe from any thread) and reaches the game's handlers only
// in DeliverEvents, which the implementation runs at the start of each frame on the game thread,
// after input and before any component's work. So a handler may use the preferences, the
// interface and the scene like any other game code. The installed service is the advertising
// row of the run's table of systems.
class AdvertisingService : public EngineSystem {
public:
    virtual ~AdvertisingService() = default;

    // The installed service; nullptr when none is (starting the engine's systems installs the
    // offline one unless another was installed first).
    static AdvertisingService* Instance();
    // Installs `service` in place of the current one (nullptr removes it). Before the engine's
    // systems start: the frame keeps calling the service it found then.
    static void Install(std::unique_ptr<AdvertisingService> service);

    // Called once, before any load, with the publisher's application identifier.
    virtual void Initialize(std::string_view id) = 0;
    bool IsInitialized() const { return initialized; }
    const std::string& ApplicationId() const { return applicationId; }

    // A new interstitial for that advertisement unit, not yet loading.
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;
    // The one rewarded-video object of the application.
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

    // A card of this service covers the screen (an interstitial or a video): the game under it
    // stays paused and takes no input but the card's.
    virtual bool IsShowingCard() const { return false; }
    // The card may be closed now (its close button is offered).
    virtual bool CardClosable() const { return false; }
    // The player's back key (Escape, a controller's B) on a card: closes it if it may be closed
    // now, as its close button would. True when it did.
    virtual bool CloseCardByBackKey() { return false; }

    // Queues `event` for the next delivery. Any thread.
    void Post(std::function<void()> event);
    // Runs every queued event in the order posted; events posted meanwhile wait for the next
    // delivery. Game thread only.
    void DeliverEvents();
    int PendingEvents() const;

protected:
    void MarkInitialized(std::string_view id);
    // Forgets the initialization and every queued event.
    void ResetState();

private:
    mutable std::mutex queueMutex;
    std::vector<std::function<void()>> queue;
    bool initialized = false;
    std::string applicationId;
};

}  // namespace engine
