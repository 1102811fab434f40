#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace app {

namespace {

template <class Number>
bool ParseNumber(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

const char* UsageText() {
    return "usage: nightward [options]\n"
           "  --headless           no window, no sound device: null backends and a fixed frame time\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of game time\n"
           "  --screenshot FILE    write a PNG of the frame given by --at-frame (default 60)\n"
           "  --at-frame N\n"
           "  --scene NAME         the scene to start in (default: boot, which opens the menu; \"hospital\" the level, \"demo\" the engine corridor; the test ward \"ward\" with --assets tests/fixtures/ward)\n"
           "  --assets DIR         another assets folder, searched before the built-in ones\n"
           "  --data-dir DIR       where the save file goes (default: the XDG data folder)\n"
           "  --lang en|ru         the language of the texts\n"
           "  --platform desktop|mobile   mobile runs the touch interface (mouse acts as a finger)\n"
           "  --size WxH           window size (default 1280x720)\n"
           "  --fullscreen         start in fullscreen (F11 toggles)\n"
           "  --fps                show the frame rate in the top left corner\n"
           "  --frame-times FILE   write each frame's wall time in ms, the first camera's place and\n"
           "                       heading, draw calls and triangles: one line a frame (bench/levels/view_fps.py)\n"
           "  --render-scale S     draw the 3D picture at S (0.25 to 1) of the window's width and height,\n"
           "                       scaled up; the interface stays sharp (default 1)\n"
           "  --seed N             the random seed (a replay takes the recorded one)\n"
           "  --record FILE        write every input event with its frame, the seed and every frame's time\n"
           "  --replay FILE        play a recording back (its scene, platform and language too) and stop at its end\n"
           "  --monkey             a careless player: random keys, clicks, drags and pauses from --seed (soak runs)\n"
           "  --autoplay [ROUTE]   the walkthrough bot plays ROUTE; without a name, lists the routes\n"
           "  --version            print the version and stop\n"
           "  --help\n"
           "A log of each run goes to $XDG_STATE_HOME/nightward/logs (default ~/.local/state), the last few kept.\n";
}

const char* VersionText() { return "nightward " NIGHTWARD_VERSION "\n"; }

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view text;
        if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--fullscreen") {
            options.fullscreen = true;
        } else if (flag == "--fps") {
            options.fps = true;
        } else if (flag == "--frames" || flag == "--at-frame") {
            int number = 0;
            if (!value(text)) return std::nullopt;
            // Frames count from 1, so a screenshot of frame 0 would never be taken.
            const int lowest = flag == "--at-frame" ? 1 : 0;
            if (!ParseNumber(text, number) || number < lowest) {
                error = std::string(flag) + " takes a whole number from " + std::to_string(lowest) + ", not '" +
                        std::string(text) + "'";
                return std::nullopt;
            }
            if (flag == "--frames") options.frames = number; else options.atFrame = number;
        } else if (flag == "--seconds") {
            if (!value(text)) return std::nullopt;
            float number = 0;
            // from_chars reads "nan" and "inf" too; either would keep the run from ever ending.
            if (!ParseNumber(text, number) || !std::isfinite(number) || number < 0) {
                error = "--seconds takes a number of seconds, not '" + std::string(text) + "'";
                return std::nullopt;
            }
            options.seconds = number;
        } else if (flag == "--seed") {
            std::uint64_t number = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseNumber(text, number)) {
                error = "--seed takes a whole number, not '" + std::string(text) + "'";
                return std::nullopt;
            }
            options.seed = number;
        } else if (flag == "--monkey") {
            options.monkey = true;
        } else if (flag == "--autoplay") {
            options.autoplay = true;
            // The route's name is optional: without one the routes are listed.
            if (i + 1 < argc && argv[i + 1][0] != '-') options.route = argv[++i];
        } else if (flag == "--screenshot" || flag == "--scene" || flag == "--assets" || flag == "--data-dir" ||
                   flag == "--record" || flag == "--replay" || flag == "--frame-times") {
            if (!value(text)) return std::nullopt;
            std::string& target = flag == "--screenshot" ? options.screenshot
                                : flag == "--scene"      ? options.scene
                                : flag == "--assets"     ? options.assets
                                : flag == "--record"     ? options.record
                                : flag == "--replay"     ? options.replay
                                : flag == "--frame-times" ? options.frameTimes
                                                         : options.dataDir;
            target = std::string(text);
        } else if (flag == "--lang") {
            if (!value(text)) return std::nullopt;
            if (text != "en" && text != "ru") {
                error = "--lang takes en or ru";
                return std::nullopt;
            }
            options.language = std::string(text);
        } else if (flag == "--platform") {
            if (!value(text)) return std::nullopt;
            if (text != "desktop" && text != "mobile") {
                error = "--platform takes desktop or mobile";
                return std::nullopt;
            }
            options.platform = std::string(text);
        } else if (flag == "--render-scale") {
            if (!value(text)) return std::nullopt;
            float scale = 0.0f;
            if (ParseNumber(text, scale) && scale >= 0.25f && scale <= 1.0f) {
                options.renderScale = scale;
            } else {
                error = "--render-scale takes a number from 0.25 to 1, not '" + std::string(text) + "'";
                return std::nullopt;
            }
        } else if (flag == "--size") {
            if (!value(text)) return std::nullopt;
            const std::size_t x = text.find('x');
            if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), options.width) ||
                !ParseNumber(text.substr(x + 1), options.height) || options.width < 64 || options.height < 64) {
                error = "--size takes WIDTHxHEIGHT, for example 1280x720";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + std::string(flag) + "'";
            return std::nullopt;
        }
    }
    if (options.monkey && (options.autoplay || !options.replay.empty())) {
        error = "--monkey drives the game itself: give it without --autoplay and --replay";
        return std::nullopt;
    }
    if (options.autoplay && !options.replay.empty()) {
        error = "--autoplay and --replay both drive the game: give one of them";
        return std::nullopt;
    }
    if (!options.record.empty() && options.record == options.replay) {
        error = "--record would overwrite the recording --replay reads";
        return std::nullopt;
    }
    return options;
}

}  // namespace app
