#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace game {
class SingleDoor;
class SlideShowController;
class MainMenuController;
}  // namespace game

namespace engine {
class Scene;
}

namespace autoplay {

// Watches a run and writes one line for each step of the game a player would name: a scene
// loaded, the player placed, a checkpoint saved, a door opened or refused, a note read, the key
// taken, the padlock opened, a chase begun and escaped, an advertisement, the final room, the cut
// scene, the end.
// It only listens to the game's bus and reads the scene; it never changes either. The same
// lines come out of a bot's run, a player's run and the replay of either, so comparing them
// tells whether a replay went the way its recording did.
class MilestoneLog {
public:
    struct Milestone {
        std::int64_t frame = 0;
        double gameSeconds = 0.0;
        std::string text;
    };
    using Sink = std::function<void(const std::string& line)>;

    explicit MilestoneLog(Sink lineSink);
    ~MilestoneLog();
    MilestoneLog(const MilestoneLog&) = delete;
    MilestoneLog& operator=(const MilestoneLog&) = delete;

    // Before the first frame and after every frame: notices what changed in the scene since
    // the last look (a scene loaded, a door moved, the chase).
    void Look();

    const std::vector<Milestone>& Reached() const { return reached; }
    // The first milestone from `from` on whose text starts with `prefix`, or nullptr.
    const Milestone* Find(const std::string& prefix, std::size_t from = 0) const;

    // "milestone 12.34 s: checkpoint 1 saved"
    static std::string Line(const Milestone& milestone);
    // Where a run ended: the scene, the game time and where the player stands and faces.
    static std::string EndState();

private:
    void Add(std::string text);
    void WatchScene();
    void WatchDoors();
    void WatchChase();
    void WatchSlideShows();
    void WatchMenu();
    void WatchAdvertisement();

    Sink sink;
    std::vector<Milestone> reached;
    std::string sceneName;
    const engine::Scene* scene = nullptr;
    struct WatchedDoor {
        engine::Ref<game::SingleDoor> door;
        std::string name;
        int state = 0;
        bool locked = false;
    };
    std::vector<WatchedDoor> doors;
    bool chasing = false;
    struct WatchedShow {
        engine::Ref<game::SlideShowController> show;
        bool showing = false;
    };
    std::vector<WatchedShow> shows;
    // The menu's own panels: the main menu and the credits, seen by whether they show.
    engine::Ref<game::MainMenuController> menu;
    bool menuShown = false;
    bool creditsShown = false;
    // An advertisement card: shown, closable, closed.
    enum class Card { None, Shown, Closable };
    Card card = Card::None;
};

}  // namespace autoplay
