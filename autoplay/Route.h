#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace autoplay {

// One step of a route, as a player would describe it. The bot carries each out only with
// input events; `expect` names the milestone (the start of its line text) that must follow
// before the next leg starts, and `timeout` (seconds of real game-loop time, pauses included)
// how long the leg may take before the run is called stuck.
struct Leg {
    enum class Kind {
        WaitFor,       // stand still until `expect` is reached
        WalkTo,        // walk to the level object `target` (+ `offset`), along the navigation mesh
        WalkStraight,  // walk to it in a straight line, as to a spot in plain view (stairs)
        Use,           // face the level object `target` (+ `offset`) and press the use key
        Press,         // press the canvas button named `target` with the pointer (a finger on phones)
        Tap,           // tap the key `target`
    };

    Kind kind = Kind::WaitFor;
    std::string target;
    engine::Vector3 offset;
    std::string expect;
    float timeout = 20.0f;
    // For a use: how closely, in degrees, the aim must rest on the point (0 keeps the bot's own,
    // wide enough for a door). A small thing such as a padlock or a key needs a finer aim.
    float aim = 0.0f;

    // "walk to door_ward", "press 'Pause Button'": how the bot's lines name the leg.
    std::string Describe() const;
};

// A named play-through: the scene it starts in and its legs, in order. A route whose level
// pieces have not been built yet says so in `missing`, and is never run.
struct Route {
    std::string name;
    std::string summary;
    std::string startScene;
    std::vector<Leg> legs;
    std::string missing;
    // How the route is played, as the command line's --platform and --lang say it ("" leaves
    // the run's own): a phone route walks with the joystick and taps the context buttons.
    std::string platform;
    std::string language;

    bool Available() const { return missing.empty(); }
};

}  // namespace autoplay
