/*
 * Turns what happens in a running game into timed lines of text, from two sources. Bus handlers
 * subscribed in the constructor report events as they are raised, while Look compares the scene
 * with what it remembered at the look before and reports the differences. Both end in Add, which
 * stamps the text with frame and game time, keeps it in `reached` and hands the finished line to
 * the sink. Routes wait for these texts by their opening words through Find, so the wording here
 * and the `expect` strings of the routes must change together.
 */
#include "autoplay/MilestoneLog.h"

#include <cstdio>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/AdvertisingService.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "game/menus/MainMenuController.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/player/Player.h"
#include "game/presentation/SlideShowController.h"
#include "game/presentation/UICanvas.h"
#include "game/rendering/FloorRenderersController.h"

using namespace engine;
using game::EventManager;

namespace autoplay {

namespace {

// The tag every bus handler of the log is subscribed under, with the log as receiver.
constexpr int TAG = 0x6d6c;

// An empty list, or one holding only empty ids, gives "no message"; {"a", "b"} gives "a, b".
// Routes match the result inside the brackets, as in "locked door refused (door_jammed)".
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids) joined += (joined.empty() ? "" : ", ") + id;
    return joined.empty() ? "no message" : joined;
}

// A door goes by the id the level gave it ("door_ward", "door_double/left_door").
std::string DoorName(const game::SingleDoor& door) {
    const SceneObject& object = door.Object();
    return object.Id().empty() ? object.Name() : object.Id();
}

}  // namespace

// The handlers capture `this`, so the log must stay at one address while subscribed; the header
// deletes copying for that reason.
MilestoneLog::MilestoneLog(Sink lineSink) : sink(std::move(lineSink)) {
    // From the write, not the checkpoint: a route must not pass on a disk that cannot save.
    game::SaveLoadManager::Written.Subscribe(this, TAG,
                                             [this](std::int32_t index, game::SaveLoadManager::SaveResult result) {
                                                 // The outcome is part of the text, so a route
                                                 // waiting for "checkpoint 1 saved" is not satisfied
                                                 // by a write that ended with another result.
                                                 Add("checkpoint " + std::to_string(index) + " " +
                                                     game::SaveLoadManager::Describe(result));
                                             });
    EventManager::FailedToOpenLockedDoor.Subscribe(this, TAG, [this](const std::vector<std::string>& ids) {
        Add("locked door refused (" + JoinIds(ids) + ")");
    });
    EventManager::PlayerSpawn.Subscribe(this, TAG, [this] { Add("player placed"); });
    EventManager::StartFloorDetected.Subscribe(this, TAG, [this](std::int32_t floor) {
        Add("start floor " + std::to_string(floor));
    });
    game::FloorRenderersController::EnterFloor.Subscribe(this, TAG, [this](std::int32_t floor) {
        Add("floor " + std::to_string(floor));
    });
    EventManager::OpenNote.Subscribe(this, TAG, [this](const std::string& note) { Add("note opened (" + note + ")"); });
    EventManager::CloseNote.Subscribe(this, TAG, [this] { Add("note closed"); });
    EventManager::PlayerHadSeenNote.Subscribe(this, TAG, [this] { Add("note read"); });
    EventManager::PlayerGotKey.Subscribe(this, TAG, [this] { Add("key taken"); });
    EventManager::OpenedLock.Subscribe(this, TAG, [this] { Add("padlock opened"); });
    EventManager::ShowLock.Subscribe(this, TAG, [this] { Add("padlock view shown"); });
    EventManager::PlayerUsedMonsterTrigger.Subscribe(this, TAG, [this](Transform*) { Add("monster called"); });
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(this, TAG, [this] { Add("final corridor"); });
    EventManager::PlayerEnteredFinalRoom.Subscribe(this, TAG, [this] { Add("final room"); });
    EventManager::PlayerHadSeenFinalMonster.Subscribe(this, TAG, [this] { Add("cut scene"); });
    EventManager::GameFinished.Subscribe(this, TAG, [this] { Add("game finished"); });
    EventManager::PlayerDeath.Subscribe(this, TAG, [this] { Add("player died"); });
    EventManager::GamePaused.Subscribe(this, TAG, [this] { Add("game paused"); });
    EventManager::GameUnpaused.Subscribe(this, TAG, [this] { Add("game resumed"); });
}

// Takes back each subscription of the constructor under the same receiver and tag, since a handler
// left behind would call into a destroyed log. A new Subscribe above needs its Unsubscribe here.
MilestoneLog::~MilestoneLog() {
    game::SaveLoadManager::Written.Unsubscribe(this, TAG);
    EventManager::FailedToOpenLockedDoor.Unsubscribe(this, TAG);
    EventManager::PlayerSpawn.Unsubscribe(this, TAG);
    EventManager::StartFloorDetected.Unsubscribe(this, TAG);
    game::FloorRenderersController::EnterFloor.Unsubscribe(this, TAG);
    EventManager::OpenNote.Unsubscribe(this, TAG);
    EventManager::CloseNote.Unsubscribe(this, TAG);
    EventManager::PlayerHadSeenNote.Unsubscribe(this, TAG);
    EventManager::PlayerGotKey.Unsubscribe(this, TAG);
    EventManager::OpenedLock.Unsubscribe(this, TAG);
    EventManager::ShowLock.Unsubscribe(this, TAG);
    EventManager::PlayerUsedMonsterTrigger.Unsubscribe(this, TAG);
    EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this, TAG);
    EventManager::PlayerEnteredFinalRoom.Unsubscribe(this, TAG);
    EventManager::PlayerHadSeenFinalMonster.Unsubscribe(this, TAG);
    EventManager::GameFinished.Unsubscribe(this, TAG);
    EventManager::PlayerDeath.Unsubscribe(this, TAG);
    EventManager::GamePaused.Unsubscribe(this, TAG);
    EventManager::GameUnpaused.Unsubscribe(this, TAG);
}

// Time is rounded to two decimals: 12.346 with the text "key taken" gives "milestone 12.35 s: key
// taken".
std::string MilestoneLog::Line(const Milestone& milestone) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", milestone.gameSeconds);
    return "milestone " + std::string(time) + " s: " + milestone.text;
}

std::string MilestoneLog::EndState() {
    char text[160];
    std::snprintf(text, sizeof text, "scene %s at %.2f s", SceneManager::ActiveScene().Name().c_str(),
                  Time::TimeSinceStart());
    // Copied out before `text` is filled again below. snprintf cuts a part that is too long for
    // the buffer instead of overrunning it.
    std::string state = text;
    const game::Player* player = SceneManager::FindObjectOfType<game::Player>();
    // Without a player the answer ends here, so a pause is not mentioned either.
    if (!player || !player->Transform) return state + ", no player";
    const Vector3 at = player->Transform->Position();
    const Vector3 forward = player->Transform->Forward();
    std::snprintf(text, sizeof text, ", the player at (%.3f, %.3f, %.3f) facing (%.3f, %.3f), health %d", at.x, at.y,
                  at.z, forward.x, forward.z, static_cast<int>(player->healthPoints));
    state += text;
    // A run that ends paused says what is on the screen over the level.
    if (Time::TimeScale() == 0.0f) {
        const game::UICanvas* canvas = SceneManager::FindObjectOfType<game::UICanvas>();
        const engine::AdvertisingService* ads = engine::AdvertisingService::Instance();
        state += ", paused";
        // The panel and the advertisement are tested separately, because both can be up at once
        // and then both are named.
        if (canvas && canvas->PausePanel && canvas->PausePanel->ActiveInHierarchy()) state += ", the pause panel up";
        if (ads && ads->IsShowingCard()) state += ", an advertisement up";
    }
    return state;
}

void MilestoneLog::Add(std::string text) {
    // Stored before the sink is called, and the line is built from the stored entry because `text`
    // has been moved from.
    reached.push_back({Time::FrameCount(), Time::TimeSinceStart(), std::move(text)});
    if (sink) sink(Line(reached.back()));
}

// A `from` at or past the end gives nullptr, and an empty prefix matches the first entry looked
// at. The pointer leads into `reached`, so the next Add may invalidate it: copy what is needed or
// use it at once.
const MilestoneLog::Milestone* MilestoneLog::Find(const std::string& prefix, std::size_t from) const {
    for (std::size_t i = from; i < reached.size(); ++i)
        if (reached[i].text.starts_with(prefix)) return &reached[i];
    return nullptr;
}

// WatchScene goes first because it refills the doors, shows and menu that later watchers read.
// Slide shows come before the menu, so a show ending in the same look as the credits appear is
// logged first, the order in which the routes wait for them.
void MilestoneLog::Look() {
    WatchScene();
    WatchDoors();
    WatchChase();
    WatchSlideShows();
    WatchMenu();
    WatchAdvertisement();
}

void MilestoneLog::WatchAdvertisement() {
    const engine::AdvertisingService* ads = engine::AdvertisingService::Instance();
    const Card now = !ads || !ads->IsShowingCard() ? Card::None : ads->CardClosable() ? Card::Closable : Card::Shown;
    if (now == card) return;
    // A card first seen when it can already be closed gives two lines, "shown" and then
    // "closable", so a route waiting for either finds it.
    if (now == Card::None)
        Add("advertisement closed");
    else if (card == Card::None)
        Add("advertisement shown");
    if (now == Card::Closable) Add("advertisement closable");
    card = now;
}

void MilestoneLog::WatchScene() {
    const Scene& active = SceneManager::ActiveScene();
    // The name is compared as well as the address, since a new scene may sit where the old one
    // was. A scene of the same name at another address counts as loaded again. The kept pointer is
    // only compared, never followed, so it may outlive its scene.
    if (&active == scene && active.Name() == sceneName) return;
    scene = &active;
    sceneName = active.Name();
    Add("scene " + sceneName + " loaded");
    // The doors are the level's own: found once per scene, then only read.
    doors.clear();
    // The starting state and lock are recorded without a line: a door that is open from the start
    // is not reported as opened.
    for (game::SingleDoor* door : SceneManager::FindObjectsOfType<game::SingleDoor>())
        doors.push_back({door, DoorName(*door), static_cast<int>(door->State), door->IsLocked});
    shows.clear();
    for (game::SlideShowController* show : SceneManager::FindObjectsOfType<game::SlideShowController>())
        shows.push_back({show, false});  // a show the scene starts with is announced as begun
    menu = SceneManager::FindObjectOfType<game::MainMenuController>();
    // Cleared so that a panel already up in the new scene is announced by WatchMenu later in the
    // same look.
    menuShown = creditsShown = false;
}

void MilestoneLog::WatchMenu() {
    const game::MainMenuController* controller = menu.Get();
    if (!controller) return;
    const auto shown = [](const Ref<SceneObject>& panel) { return panel && panel->ActiveInHierarchy(); };
    if (const bool now = shown(controller->Credits); now != creditsShown) {
        creditsShown = now;
        Add(now ? "credits shown" : "credits closed");
    }
    if (const bool now = shown(controller->MainMenu); now != menuShown) {
        menuShown = now;
        // Hiding the main menu writes nothing but is remembered, so that its next showing is
        // reported.
        if (now) Add("main menu shown");
    }
}

void MilestoneLog::WatchSlideShows() {
    for (WatchedShow& watched : shows) {
        const game::SlideShowController* show = watched.show.Get();
        // A show that no longer exists is skipped, without an "ended" line.
        if (!show || show->IsShowing() == watched.showing) continue;
        watched.showing = show->IsShowing();
        Add(watched.showing ? "slide show begun" : "slide show ended");
    }
}

void MilestoneLog::WatchDoors() {
    for (WatchedDoor& watched : doors) {
        const game::SingleDoor* door = watched.door.Get();
        if (!door) continue;
        const int state = static_cast<int>(door->State);
        // A moving door is passed over and its last settled state kept. Closed, moving, opened
        // gives one "opened" line; closed, moving, closed gives none.
        if (state != watched.state && door->State != game::SingleDoor::STATE::Moving) {
            Add("door " + watched.name + (door->State == game::SingleDoor::STATE::Opened ? " opened" : " closed"));
            watched.state = state;
        }
        if (watched.locked && !door->IsLocked) Add("door " + watched.name + " unlocked");
        // Updated on every look, so locking again is silent but a later unlocking is reported once
        // more.
        watched.locked = door->IsLocked;
    }
}

// "chase escaped" says only that the monster is no longer enabled, whatever the cause. `chasing`
// carries over from scene to scene, as WatchScene does not reset it.
void MilestoneLog::WatchChase() {
    const bool now = game::MonsterSpawner::IsMonsterEnabled();
    if (now == chasing) return;
    chasing = now;
    Add(now ? "chase begun" : "chase escaped");
}

}  // namespace autoplay
