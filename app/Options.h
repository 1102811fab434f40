#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// The scene a player's run starts in: it makes the run-wide managers, then opens the menu.
inline constexpr const char* BOOT_SCENE = "boot";

// The command line of `nightward`.
struct Options {
    bool headless = false;
    std::optional<int> frames;     // stop after this many frames
    std::optional<float> seconds;  // stop after this much game time
    std::string screenshot;        // write a PNG of frame `atFrame`
    int atFrame = 60;
    std::string scene = BOOT_SCENE;
    std::string assets;  // another assets root, searched first
    std::string dataDir;
    std::string language;              // "en" or "ru"
    std::string platform = "desktop";  // "desktop" or "mobile" (phone mode: mouse acts as touch)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool fps = false;                  // show the frame rate in a corner
    std::optional<float> renderScale;  // the 3D picture's share of the window's width and height (else the setting's)
    bool help = false;
    bool version = false;
    std::optional<std::uint64_t> seed;  // the random seed (default: the engine's own)
    std::string record;                 // write every input event and frame time to this file
    std::string frameTimes;             // write each drawn frame's wall time and the camera's place
    std::string replay;                 // play this recording back instead of live input
    bool monkey = false;                // random but seeded input (keys, clicks, drags, pauses): soak runs
    bool autoplay = false;              // the walkthrough bot plays `route` (none named: list them)
    std::string route;
};

// One flag of the command line. The parser, --help and the manual page all read the one table
// of them (OptionTable), so none can list a flag the others do not know.
struct OptionSpec {
    std::string_view name;   // "--frames"
    std::string_view value;  // what it takes ("N", "en|ru"); empty for a switch
    bool valueOptional;      // the value may be left out (--autoplay lists the routes then)
    std::string_view help;   // a sentence or two, wrapped by whoever shows it
    // Stores `value` (empty for a switch or a left-out value); on a bad one says why in `error`.
    bool (*apply)(Options& options, std::string_view value, std::string& error);
};
std::span<const OptionSpec> OptionTable();

// Parses argv: `--flag value` and `--flag=value` alike. On a bad argument returns nothing and
// sets `error` to one line that names it.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
// --help: every flag of the table with its help, wrapped to 100 columns, and the files the game
// keeps.
std::string UsageText();
// "nightward <version>", one line.
const char* VersionText();

}  // namespace app
