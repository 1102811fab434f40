#include "autoplay/Routes.h"

#include "engine/core/SceneManager.h"
#include "engine/data/JsonText.h"
#include "engine/data/Resources.h"

using engine::SceneManager;
using engine::Vector3;
using Kind = autoplay::Leg::Kind;

namespace autoplay {

namespace {

Leg WaitFor(std::string milestone, float timeout = 20.0f) {
    return {Kind::WaitFor, {}, {}, std::move(milestone), timeout};
}
Leg WalkTo(std::string target, Vector3 offset = {}, std::string expect = {}, float timeout = 30.0f) {
    return {Kind::WalkTo, std::move(target), offset, std::move(expect), timeout};
}
Leg WalkStraight(std::string target, Vector3 offset) {
    return {Kind::WalkStraight, std::move(target), offset, {}, 20.0f};
}
Leg Use(std::string target, Vector3 aimOffset, std::string expect) {
    return {Kind::Use, std::move(target), aimOffset, std::move(expect), 15.0f};
}
// A use of a small thing (a padlock, a key): the aim must rest on it.
Leg UseSmall(std::string target, Vector3 aimOffset, std::string expect) {
    Leg leg = Use(std::move(target), aimOffset, std::move(expect));
    leg.aim = 1.0f;
    return leg;
}
Leg Press(std::string button, std::string expect = {}) {
    return {Kind::Press, std::move(button), {}, std::move(expect), 10.0f};
}
Leg Tap(std::string key, std::string expect) { return {Kind::Tap, std::move(key), {}, std::move(expect), 5.0f}; }

// The door leaves' middle, at the height of the handle.
constexpr Vector3 DOOR_HANDLE{0, 1.1f, 0};

// The test ward: the closed door opens, the checkpoint saves, the jammed double door refuses;
// then the pause panel with its settings, by the pointer and by Escape, and back to the start
// through the door that stayed open.
Route Ward() {
    Route route{"ward", "the test ward: a door, a checkpoint, a jammed double door, the pause panel",
                "ward", {},
                {},     {},
                {}};
    route.legs = {
        WaitFor("scene ward loaded"),
        WalkTo("door_ward", {0, 0, -1.2f}),
        Use("door_ward", DOOR_HANDLE, "door door_ward opened"),
        WalkTo("checkpoint_1_spawn", {}, "checkpoint 1 saved"),
        WalkTo("door_double", {0, 0, -1.3f}),
        Use("door_double", DOOR_HANDLE, "locked door refused (door_jammed)"),
        Press("Pause Button", "game paused"),
        Press("Settings Button"),
        Press("Back Button"),
        Press("Resume Button", "game resumed"),
        Tap("escape", "game paused"),
        Tap("escape", "game resumed"),
        WalkTo("spawn"),
    };
    return route;
}

// The sides of the hospital's doors along its corridor, a metre and a quarter out.
constexpr Vector3 EAST{1.25f, 0, 0};
constexpr Vector3 WEST{-1.25f, 0, 0};

// A door of the hospital, by its id, used from the side `from` (an offset from the door on the
// floor, about a metre and a quarter out): walk there, open it, go through to the other side.
std::vector<Leg> ThroughDoor(const std::string& door, Vector3 from) {
    return {WalkTo(door, from), Use(door, DOOR_HANDLE, "door " + door + " opened"), WalkStraight(door, from * -1.0f)};
}

// Down one floor of a stair shaft from the landing at height `y`: the west flight to the half
// landing, across it, the east flight down to the next landing. The shaft's own object stands at
// the origin, so the offsets are places in the world; a player takes stairs by sight.
std::vector<Leg> StairsDown(const std::string& shaft, float x0, float y) {
    return {WalkStraight(shaft, {x0 + 1.5f, y, 8.6f}), WalkStraight(shaft, {x0 + 1.5f, y - 2.0f, 4.3f}),
            WalkStraight(shaft, {x0 + 4.5f, y - 2.0f, 4.3f}), WalkStraight(shaft, {x0 + 4.5f, y - 4.0f, 8.6f})};
}
std::vector<Leg> StairsUp(const std::string& shaft, float x0, float y) {
    return {WalkStraight(shaft, {x0 + 4.5f, y, 8.6f}), WalkStraight(shaft, {x0 + 4.5f, y + 2.0f, 4.3f}),
            WalkStraight(shaft, {x0 + 1.5f, y + 2.0f, 4.3f}), WalkStraight(shaft, {x0 + 1.5f, y + 4.0f, 8.6f})};
}

// The hospital from its new-game start to the lobby's checkpoint: out of the ward on floor 3,
// down the main stairs; the checkpoint opens the way down to the morgue.
std::vector<Leg> NewGameToCheckpoint1() {
    std::vector<Leg> route{WaitFor("start floor 3")};
    for (const std::vector<Leg>& legs : {
             ThroughDoor("door_306", EAST),
             ThroughDoor("f3_main_stair_door", EAST),
             StairsDown("main_stairs", 0, 12),
             StairsDown("main_stairs", 0, 8),
             ThroughDoor("f1_main_stair_door", WEST),
             std::vector<Leg>{WalkTo("checkpoint_1", {0, -1.2f, 0}, "checkpoint 1 saved", 40.0f),
                              WaitFor("door f0_main_stair_door unlocked")},
         })
        route.insert(route.end(), legs.begin(), legs.end());
    return route;
}

// From the lobby's checkpoint (the stair door open behind the player, or closed when the level
// was resumed there) through the morgue to the service stairs, up to floor 2, past its unlock
// volume to the second checkpoint at the nurse station.
std::vector<Leg> Checkpoint1ToCheckpoint2(bool resumed) {
    std::vector<Leg> route;
    for (const std::vector<Leg>& legs : {
             resumed ? ThroughDoor("f1_main_stair_door", EAST)
                     : std::vector<Leg>{WalkTo("f1_main_stair_door", EAST), WalkStraight("f1_main_stair_door", WEST)},
             StairsDown("main_stairs", 0, 4),
             ThroughDoor("f0_main_stair_door", WEST),
             ThroughDoor("f0_service_stair_door", WEST),
             StairsUp("service_stairs", 42, 0),
             StairsUp("service_stairs", 42, 4),
             ThroughDoor("f2_service_stair_door", EAST),
             std::vector<Leg>{WalkTo("f2_stair_unlock", {0, -1.2f, 0}, "door f2_main_stair_door unlocked"),
                              WalkTo("checkpoint_2", {0, -1.2f, 0}, "checkpoint 2 saved")},
         })
        route.insert(route.end(), legs.begin(), legs.end());
    return route;
}

// The code of the storeroom's padlock, as the morgue's note shows it to the player: the bot
// reads the note's text where a player would read its picture. Empty when the texts are missing
// or damaged (the padlock then stays shut and the route says so where it gets stuck).
std::string PadlockCode() {
    const std::optional<std::string> text = engine::Resources::ReadText("Notes/notes");
    std::string failure;
    const std::optional<nlohmann::json> notes = text ? engine::ParseJsonText(*text, failure) : std::nullopt;
    if (!notes || !notes->is_object() || !notes->contains("padlockCode") || !(*notes)["padlockCode"].is_string())
        return {};
    return (*notes)["padlockCode"].get<std::string>();
}

// From floor 2's checkpoint to the third: the padlock on the storeroom door opened in its
// close-up view (each press on a ring's button turns it one digit on from 1), the door opened,
// the exit key taken from the shelf, and back out into the corridor, where taking the key armed
// the checkpoint.
std::vector<Leg> Checkpoint2ToCheckpoint3() {
    std::vector<Leg> route{WalkTo("door_padlock_store", {0, 0, -1.25f}),
                           UseSmall("padlock_preview", {}, "padlock view shown")};
    const std::string code = PadlockCode();
    for (std::size_t ring = 0; ring < code.size(); ++ring) {
        const int presses = code[ring] >= '1' && code[ring] <= '9' ? code[ring] - '1' : 9;
        for (int press = 0; press < presses; ++press) route.push_back(Press("Ring Button " + std::to_string(ring + 1)));
    }
    route.push_back(WaitFor("padlock opened", 5.0f));
    for (const std::vector<Leg>& legs : {
             ThroughDoor("door_padlock_store", {0, 0, -1.25f}),
             std::vector<Leg>{UseSmall("exit_key", {}, "key taken"),
                              WalkTo("checkpoint_3", {0, -1.2f, 0}, "checkpoint 3 saved")},
         })
        route.insert(route.end(), legs.begin(), legs.end());
    return route;
}

// From the third checkpoint into the annex: down the main stairs to floor 1 (its stair door open
// since the player came up through it, or shut when the level was resumed on floor 2), the exit
// door unlocked with the key and opened, and through it into the annex corridor.
std::vector<Leg> Checkpoint3ToTheAnnex(bool floor1DoorShut) {
    std::vector<Leg> route;
    for (const std::vector<Leg>& legs : {
             ThroughDoor("f2_main_stair_door", EAST),
             StairsDown("main_stairs", 0, 8),
             floor1DoorShut
                 ? ThroughDoor("f1_main_stair_door", WEST)
                 : std::vector<Leg>{WalkStraight("f1_main_stair_door", WEST), WalkStraight("f1_main_stair_door", EAST)},
             std::vector<Leg>{
                 WalkTo("wall_ark_1", {0, 0, -1.25f}),
                 Use("wall_ark_1", DOOR_HANDLE, "door wall_ark_1 unlocked"),
                 Use("wall_ark_1", DOOR_HANDLE, "door wall_ark_1 opened"),
                 WalkStraight("wall_ark_1", {0, 0, 1.25f}),
                 WalkTo("final_corridor_volume", {0, -1.2f, 0}, "final corridor"),
             },
         })
        route.insert(route.end(), legs.begin(), legs.end());
    return route;
}

// From the third checkpoint to the end: the annex, the final room, its cabinet and the cut
// scene; then the menu's final slide show and the credits, which give way to the main menu.
std::vector<Leg> Checkpoint3ToTheEnd(bool floor1DoorShut) {
    std::vector<Leg> route = Checkpoint3ToTheAnnex(floor1DoorShut);
    const std::vector<Leg> end{
        WalkTo("final_room_volume", {0, -1.2f, 0}, "final room"),
        // In front of the cabinet, facing its door.
        WalkTo("final_cabinet", {0, 0, -1.05f}),
        Use("final_cabinet", {0, 0.5f, -0.25f}, "note read"),
        WaitFor("cut scene", 10.0f),
        WaitFor("scene main-menu loaded", 15.0f),
        WaitFor("slide show begun", 5.0f),
        WaitFor("slide show ended", 90.0f),
        WaitFor("credits shown", 5.0f),
        // The roll takes the better part of a minute; a player watches it to its end.
        WaitFor("main menu shown", 90.0f),
    };
    route.insert(route.end(), end.begin(), end.end());
    return route;
}

// The hospital from a new game to the exit key: the lobby's checkpoint, the morgue, floor 2's
// checkpoint, the padlock and the third checkpoint.
Route Hospital() {
    Route route{"hospital",
                "the hospital from a new game: floor 3, the lobby's checkpoint, the morgue, floor 2's checkpoint, "
                "the padlock, the exit key and the third checkpoint",
                "hospital",
                {WaitFor("scene hospital loaded")},
                {},
                {},
                {}};
    for (const std::vector<Leg>& legs :
         {NewGameToCheckpoint1(), Checkpoint1ToCheckpoint2(false), Checkpoint2ToCheckpoint3()})
        route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

// The whole game as a player first plays it: from the boot scene a new game (its intro skipped),
// a look at the settings from the pause panel on the first floor, then the hospital to its end,
// the final slide show and the credits, back to the main menu.
Route NewGame() {
    Route route{"new-game",
                "from boot to the credits and back to the menu, English, desktop keys",
                "boot",
                {WaitFor("scene main-menu loaded"), Press("play"), Press("new_game"),
                 Press("skip", "scene hospital loaded")},
                {},
                "desktop",
                "en"};
    std::vector<Leg> hospital = NewGameToCheckpoint1();
    const std::vector<Leg> pause{
        Press("Pause Button", "game paused"),
        Press("Settings Button"),
        Press("Back Button"),
        Press("Resume Button", "game resumed"),
    };
    // After the start on floor 3 is seen.
    hospital.insert(hospital.begin() + 1, pause.begin(), pause.end());
    for (const std::vector<Leg>& legs :
         {hospital, Checkpoint1ToCheckpoint2(false), Checkpoint2ToCheckpoint3(), Checkpoint3ToTheEnd(false)})
        route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

// From the boot scene, Continue: the hospital loads where the save in the data folder put the
// player.
std::vector<Leg> ContinueSavedGame(int floor) {
    return {WaitFor("scene main-menu loaded"), Press("play"), Press("continue", "scene hospital loaded"),
            WaitFor("start floor " + std::to_string(floor))};
}

// A game continued from the save a checkpoint made: on to the end as in a new game, though the
// level is fresh behind the player (a resumed floor 1 has its stair door shut, and so has floor 1
// seen again from a resumed floor 2).
Route Resume(int checkpoint) {
    const std::string index = std::to_string(checkpoint);
    Route route{"resume-" + index,
                "from checkpoint " + index + "'s save (in the --data-dir folder) to the credits and back to the menu",
                "boot",
                ContinueSavedGame(checkpoint == 1 ? 1 : 2),
                {},
                "desktop",
                "en"};
    std::vector<std::vector<Leg>> parts;
    if (checkpoint == 1) parts.push_back(Checkpoint1ToCheckpoint2(true));
    if (checkpoint <= 2) parts.push_back(Checkpoint2ToCheckpoint3());
    parts.push_back(Checkpoint3ToTheEnd(checkpoint > 1));
    for (const std::vector<Leg>& legs : parts) route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

// A chase outrun: from checkpoint 3's save the player walks to the main stairs on floor 2, past
// the volume that calls the monster out behind the player, down the stairs and along floor 1 to
// the exit, unlocked and opened with the monster behind, into the annex, where it is gone.
Route Chase() {
    Route route{
        "chase",
        "from checkpoint 3's save (in the --data-dir folder): the monster called on floor 2, outrun to the annex",
        "boot",
        ContinueSavedGame(2),
        {},
        "desktop",
        "en"};
    for (const std::vector<Leg>& legs : {std::vector<Leg>{WalkTo("f2_main_stair_door", EAST, "chase begun")},
                                         Checkpoint3ToTheAnnex(true), std::vector<Leg>{WaitFor("chase escaped", 1.0f)}})
        route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

// Caught: from checkpoint 3's save the player calls the monster out on floor 2 and waits for it;
// from the death panel Restart puts the player back at the checkpoint, and this time the way
// goes on down the stairs and into the annex.
Route Death() {
    Route route{"death",
                "from checkpoint 3's save (in the --data-dir folder): killed by the monster, restart, on to the annex",
                "boot",
                ContinueSavedGame(2),
                {},
                "desktop",
                "en"};
    const std::vector<Leg> caught{WalkTo("f2_main_stair_door", EAST, "chase begun"), WaitFor("player died", 60.0f),
                                  Press("Restart Button", "scene hospital loaded"), WaitFor("start floor 2")};
    for (const std::vector<Leg>& legs : {caught, Checkpoint3ToTheAnnex(true)})
        route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

// A new game to the lobby's checkpoint and no further: the save route resume-1 starts from.
Route ToCheckpoint1() {
    Route route{"checkpoint-1",
                "a new game in the hospital to the lobby's checkpoint (the save resume-1 starts from)",
                "hospital",
                {WaitFor("scene hospital loaded")},
                {},
                {},
                {}};
    const std::vector<Leg> legs = NewGameToCheckpoint1();
    route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

// A game saved and continued: from the boot scene a new game to the lobby's checkpoint, back to
// the menu from the pause panel, Continue, and on from where the save put the player to floor
// 2's checkpoint.
Route Continue() {
    Route route{"continue",
                "a new game to the first checkpoint, to the menu, Continue, on to the second checkpoint",
                "boot",
                {WaitFor("scene main-menu loaded"), Press("play"), Press("new_game"),
                 Press("skip", "scene hospital loaded")},
                {},
                {},
                {}};
    const std::vector<Leg> back{
        Press("Pause Button", "game paused"),
        Press("To Menu Button", "scene main-menu loaded"),
        Press("play"),
        Press("continue", "scene hospital loaded"),
        WaitFor("start floor 1"),
    };
    for (const std::vector<Leg>& legs : {NewGameToCheckpoint1(), back, Checkpoint1ToCheckpoint2(true)})
        route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

// The menu as a player first meets it: from the boot scene to the main menu, the settings (the
// language to Russian and back to English), the credits, then a new game (its intro skipped)
// into the hospital, and from the pause panel back to the menu.
Route Menu() {
    Route route{"menu", "boot, the main menu, settings, credits, a new game into the hospital and back to the menu",
                "boot", {},
                {},     {},
                {}};
    route.legs = {
        WaitFor("scene main-menu loaded"),
        Press("open_settings"),
        Press("Russian"),
        Press("English"),
        Press("settings_back"),
        Press("open_credits"),
        Press("credits_back"),
        Press("play"),
        Press("new_game"),
        Press("skip", "scene hospital loaded"),
        WaitFor("start floor 3"),
        Press("Pause Button", "game paused"),
        Press("To Menu Button", "scene main-menu loaded"),
    };
    return route;
}

// The pause and its advertisement: from a new game, paused and resumed through the panel, then
// paused again and Escape (and a controller's B) pressed while the advertisement counts down,
// which must not resume the level under it; once the card may be closed Escape closes it and
// the pause panel is there. On a desktop no advertisement shows, and the keys pause and resume.
Route AdvertPause(bool phone) {
    Route route{phone ? "advert-pause-phone" : "advert-pause",
                phone
                    ? "a phone's pause advertisement: Escape during its countdown, then closed, the level still paused"
                    : "the pause on a desktop, with no advertisement: Escape and B pause and resume",
                "boot",
                {WaitFor("scene main-menu loaded"), Press("play"), Press("new_game"),
                 Press("skip", "scene hospital loaded"), WaitFor("start floor 3")},
                {},
                phone ? "mobile" : "desktop",
                phone ? "ru" : "en"};
    const std::string paused = phone ? "advertisement shown" : "game paused";
    // The second pause comes after a walk: the next advertisement has loaded meanwhile.
    std::vector<Leg> legs{Press("Pause Button", paused), Press("Resume Button", "game resumed"),
                          WalkTo("door_306", EAST), Press("Pause Button", paused)};
    if (phone) {
        for (const Leg& leg : {Tap("escape", ""), Tap("pad b", ""), WaitFor("advertisement closable"),
                               Tap("escape", "advertisement closed")})
            legs.push_back(leg);
    } else {
        for (const Leg& leg : {Tap("escape", "game resumed"), Tap("pad b", "game paused"), Tap("pad b", "game resumed"),
                               Tap("escape", "game paused")})
            legs.push_back(leg);
    }
    route.legs.insert(route.legs.end(), legs.begin(), legs.end());
    return route;
}

std::string MissingScenes(std::initializer_list<const char*> scenes) {
    std::string missing;
    for (const char* scene : scenes)
        if (!SceneManager::HasScene(scene)) missing += (missing.empty() ? "" : ", ") + std::string("'") + scene + "'";
    return missing;
}

// The same route on a phone, in Russian: the joystick, finger drags and taps on the buttons.
Route OnPhone(Route route, std::string name, std::string summary) {
    route.name = std::move(name);
    route.summary = std::move(summary);
    route.platform = "mobile";
    route.language = "ru";
    return route;
}

}  // namespace

std::vector<Route> Routes::All() {
    // A route can run once the scene loader finds the scenes it plays.
    const std::string hospitalMissing =
        SceneManager::HasScene("hospital") ? "" : "the scene loader finds no scene 'hospital'";
    const std::string scenes = MissingScenes({"boot", "main-menu", "hospital"});
    const std::string menuMissing = scenes.empty() ? "" : "the scene loader finds no scene " + scenes;
    const auto needing = [](Route route, const std::string& missing) {
        route.missing = missing;
        return route;
    };

    Route hospital = needing(Hospital(), hospitalMissing);
    Route newGame = needing(NewGame(), menuMissing);
    std::vector<Route> routes{
        needing(Ward(), SceneManager::HasScene("ward") ? ""
                                                       : "the scene loader finds no scene 'ward' (the test ward lives "
                                                         "in tests/fixtures/ward: add --assets tests/fixtures/ward)"),
        needing(Menu(), menuMissing),
        hospital,
        OnPhone(hospital, "hospital-phone",
                "the hospital route on a phone, in Russian: joystick drags, finger turns, taps on the context buttons"),
        needing(ToCheckpoint1(), hospitalMissing),
        needing(Continue(), menuMissing),
        newGame,
        OnPhone(newGame, "new-game-phone", "the same in Russian in phone mode: joystick drags and taps"),
    };
    for (int checkpoint : {1, 2, 3}) routes.push_back(needing(Resume(checkpoint), menuMissing));
    routes.push_back(needing(Chase(), menuMissing));
    routes.push_back(needing(Death(), menuMissing));
    routes.push_back(needing(AdvertPause(false), menuMissing));
    routes.push_back(needing(AdvertPause(true), menuMissing));
    return routes;
}

const Route* Routes::Find(const std::vector<Route>& routes, const std::string& name) {
    for (const Route& route : routes)
        if (route.name == name) return &route;
    return nullptr;
}

std::string Routes::Listing(const std::vector<Route>& routes) {
    std::string listing = "routes (nightward --autoplay ROUTE):\n";
    for (const Route& route : routes) {
        std::string name = route.name;
        name.resize(16, ' ');
        listing += "  " + name + route.summary + "\n" + std::string(18, ' ') +
                   (route.Available() ? "ready" : "not yet available: " + route.missing) + "\n";
    }
    return listing;
}

}  // namespace autoplay
