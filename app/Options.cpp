/*
 * Turns the command line into an Options value through one constant table, in which each row holds
 * a flag's name, its value's placeholder, its help text and the function that checks and stores
 * its value. The parser looks each argument up in the table, settles where the value comes from,
 * then hands it to the row's function, which either fills a field or writes an error and returns
 * false. Rules that involve two flags are checked only after the whole line is read, so the order
 * of flags does not matter to them. The help text is built from the same rows, so adding a row
 * changes parsing and help together.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

// Succeeds only when the whole text is one number that fits the type. from_chars skips no leading
// spaces and takes no plus sign, and an empty text is an error, as is a minus sign for an unsigned
// type.
template <class Number>
bool ParseNumber(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    // Both halves are needed: for "12x" from_chars reports success with 12 and stops at the x, so
    // only the pointer check turns it down.
    return result.ec == std::errc() && result.ptr == end;
}

// Always returns false, so a row's function can set the message and refuse the value in one return
// statement.
bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// A whole number of frames from `lowest`.
bool Frames(std::string_view flag, std::string_view text, int lowest, int& out, std::string& error) {
    // Parsed into a local, so a number below the lowest never reaches the caller's variable.
    int number = 0;
    if (!ParseNumber(text, number) || number < lowest) {
        return Fail(error, std::string(flag) + " takes a whole number from " + std::to_string(lowest) + ", not '" +
                               std::string(text) + "'");
    }
    out = number;
    return true;
}

// A flag whose word alone switches this on.
template <bool Options::*field>
bool SwitchOn(Options& options, std::string_view, std::string&) {
    // The field is a template argument, not a captured value, so each flag gets a plain function
    // that fits the table's function pointer. The lambdas in the table capture nothing for the
    // same reason.
    options.*field = true;
    return true;
}

// A flag whose value, as written, is this text.
template <std::string Options::*field>
bool TakeText(Options& options, std::string_view value, std::string&) {
    options.*field = std::string(value);
    return true;
}

// The order of the rows is the order --help prints them in. A lookup stops at the first match, so
// a second row with the same name would never be reached by the parser.
constexpr OptionSpec kOptions[] = {
    {"--headless", "", false,
     "no window and no sound device: the null backends and a fixed frame time of a 60th of a second; a run "
     "that nothing else ends stops after 600 frames",
     SwitchOn<&Options::headless>},
    {"--frames", "N", false, "stop after N frames",
     [](Options& o, std::string_view v, std::string& e) {
         // The field is an optional and Frames needs a plain int, hence the local. Zero is
         // accepted and still counts as given, unlike an empty optional.
         int n = 0;
         if (!Frames("--frames", v, 0, n, e)) return false;
         o.frames = n;
         return true;
     }},
    {"--seconds", "S", false, "stop after S seconds of game time",
     [](Options& o, std::string_view v, std::string& e) {
         // Zero is accepted; a number too large for a float, such as 1e99, already fails in
         // ParseNumber.
         float number = 0;
         // from_chars reads "nan" and "inf" too; either would keep the run from ever ending.
         if (!ParseNumber(v, number) || !std::isfinite(number) || number < 0)
             return Fail(e, "--seconds takes a number of seconds, not '" + std::string(v) + "'");
         o.seconds = number;
         return true;
     }},
    {"--screenshot", "FILE", false,
     "write a PNG of the frame --at-frame names, frames stepping a fixed 60th of a second; the run stops "
     "there unless --frames, --seconds, --autoplay or --replay say otherwise",
     TakeText<&Options::screenshot>},
    // Frames count from 1, so a screenshot of frame 0 would never be taken.
    {"--at-frame", "N", false, "the frame --screenshot takes, counted from 1 (default 60)",
     [](Options& o, std::string_view v, std::string& e) { return Frames("--at-frame", v, 1, o.atFrame, e); }},
    {"--scene", "NAME", false,
     "the scene to start in: boot (the default: it loads the game and opens the menu), main-menu or "
     "hospital (the level itself)",
     TakeText<&Options::scene>},
    {"--assets", "DIR", false, "another assets folder, searched before the game's own", TakeText<&Options::assets>},
    {"--data-dir", "DIR", false,
     "where the save file goes (default: $NIGHTWARD_DATA_DIR, else $XDG_DATA_HOME/nightward, else "
     "~/.local/share/nightward)",
     TakeText<&Options::dataDir>},
    {"--lang", "en|ru", false,
     "the language of the texts for this run, over the one chosen in the settings, which it does not replace "
     "(default: the chosen one, else the system's, English for any other)",
     [](Options& o, std::string_view v, std::string& e) {
         if (v != "en" && v != "ru") return Fail(e, "--lang takes en or ru, not '" + std::string(v) + "'");
         o.language = std::string(v);
         return true;
     }},
    {"--platform", "desktop|mobile", false,
     "mobile plays as on a phone: the joystick and the buttons on the screen, the mouse acting as a finger",
     [](Options& o, std::string_view v, std::string& e) {
         if (v != "desktop" && v != "mobile")
             return Fail(e, "--platform takes desktop or mobile, not '" + std::string(v) + "'");
         o.platform = std::string(v);
         return true;
     }},
    {"--size", "WxH", false, "the window's size in pixels (default 1280x720)",
     [](Options& o, std::string_view v, std::string& e) {
         // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" leaves
         // "720x2", which is no number. Width and height are stored only once both have passed.
         const std::size_t x = v.find('x');
         int width = 0, height = 0;
         if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), width) ||
             !ParseNumber(v.substr(x + 1), height) || width < 64 || height < 64)
             return Fail(e, "--size takes WIDTHxHEIGHT of 64 pixels or more, for example 1280x720, not '" +
                                std::string(v) + "'");
         o.width = width;
         o.height = height;
         return true;
     }},
    {"--fullscreen", "", false, "start in full screen (F11 switches back and forth)", SwitchOn<&Options::fullscreen>},
    {"--fps", "", false, "show the frame rate in the top left corner", SwitchOn<&Options::fps>},
    {"--frame-times", "FILE", false,
     "write one line a frame: its wall time in milliseconds, where the first camera stands and looks, "
     "draw calls, triangles and the render scale",
     TakeText<&Options::frameTimes>},
    {"--render-scale", "S", false,
     "draw the 3D picture at S (0.25 to 1) of the window's width and height for this run, scaled up; the "
     "interface stays sharp (default: the render scale setting, made smaller by adaptive resolution "
     "while frames are slow)",
     [](Options& o, std::string_view v, std::string& e) {
         float scale = 0.0f;
         // Written as "not inside the range" because every comparison with NaN is false: "nan" is
         // refused here, where a test for below 0.25 or above 1 would let it through.
         if (!ParseNumber(v, scale) || !(scale >= 0.25f && scale <= 1.0f))
             return Fail(e, "--render-scale takes a number from 0.25 to 1, not '" + std::string(v) + "'");
         o.renderScale = scale;
         return true;
     }},
    {"--seed", "N", false, "the random seed, a whole number (a replay takes the recorded one)",
     [](Options& o, std::string_view v, std::string& e) {
         // Unsigned 64 bits, so "-1" and numbers beyond that range are refused, not wrapped round.
         std::uint64_t number = 0;
         if (!ParseNumber(v, number)) return Fail(e, "--seed takes a whole number, not '" + std::string(v) + "'");
         o.seed = number;
         return true;
     }},
    {"--record", "FILE", false, "write every input event with its frame, the seed and each frame's time to FILE",
     TakeText<&Options::record>},
    {"--replay", "FILE", false, "play a recording back (its scene, platform and language too) and stop at its end",
     TakeText<&Options::replay>},
    {"--monkey", "", false, "a careless player: random keys, clicks, drags and pauses from --seed (soak runs)",
     SwitchOn<&Options::monkey>},
    {"--autoplay", "ROUTE", true,
     "the walkthrough bot plays ROUTE with input events and exits 0 when it ends where it should; without "
     "a name, lists the routes and which can run",
     [](Options& o, std::string_view v, std::string&) {
         // The switch is kept apart from the route because an empty route is a valid request, the
         // one that lists the routes.
         o.autoplay = true;
         o.route = std::string(v);
         return true;
     }},
    {"--version", "", false, "print the version and stop", SwitchOn<&Options::version>},
    {"--help", "", false, "print this help and stop (also -h)", SwitchOn<&Options::help>},
};

// Returns a pointer into the constant table, good for the whole run, or null for an unknown name.
// The match is exact, with -h as the one alias.
const OptionSpec* Find(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name) return &spec;
    return nullptr;
}

// `text` in lines of at most `width` columns: the first after `first`, the others after `indent`.
std::string Wrapped(std::string_view text, std::size_t width, const std::string& first, const std::string& indent) {
    std::string out = first;
    std::size_t column = first.size();
    bool lineHasWords = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        // The 1 is the space before the word. With a width of 10, "aaaa bbbb" fills 9 columns, and
        // "cccc" would make 14, so it starts a new line. A word wider than the line is not split:
        // with no words on the line yet, it is placed there whole.
        if (lineHasWords && column + 1 + word.size() > width) {
            out += "\n" + indent;
            column = indent.size();
            lineHasWords = false;
        }
        if (lineHasWords) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineHasWords = true;
    }
    return out + "\n";
}

}  // namespace

std::span<const OptionSpec> OptionTable() { return kOptions; }

std::string UsageText() {
    std::string usage = "usage: nightward [options]      (--flag value and --flag=value alike)\n";
    constexpr std::size_t helpColumn = 24;
    for (const OptionSpec& spec : kOptions) {
        std::string flag = "  " + std::string(spec.name);
        if (!spec.value.empty())
            flag += spec.valueOptional ? " [" + std::string(spec.value) + "]" : " " + std::string(spec.value);
        // A flag needs at least one space before its help, so one of 24 characters or more gets
        // its own line. "  --platform desktop|mobile" has 27 and does; "  --screenshot FILE" has
        // 19 and is padded with 5 spaces.
        if (flag.size() + 1 > helpColumn) {
            usage += flag + "\n";
            flag.clear();
        }
        // After the clear above this makes a blank column of full width; otherwise it only pads,
        // since the flag is shorter than the column by now.
        flag.resize(helpColumn, ' ');
        usage += Wrapped(spec.help, 100, flag, std::string(helpColumn, ' '));
    }
    usage += Wrapped(
        "The settings are kept in $XDG_CONFIG_HOME/nightward/preferences.json (default ~/.config), the "
        "save file in the data folder (--data-dir), and a log of each run in "
        "$XDG_STATE_HOME/nightward/logs (default ~/.local/state; the last five runs are kept).",
        100, "", "");
    return usage;
}

// The literals are joined at compile time, so NIGHTWARD_VERSION must be a macro that expands to a
// string literal.
const char* VersionText() { return "nightward " NIGHTWARD_VERSION "\n"; }

// Starts at argv[1] and applies flags as they come, so a repeated flag keeps its last value.
// --help and --version only set their fields here, and a bad argument elsewhere on the line still
// fails the parse.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Only the first equals sign splits, so "--data-dir=a=b" gives the value "a=b". Without
        // one this is npos, and the substr below takes the whole argument as the name.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
        const std::string_view name = argument.substr(0, equals);
        const OptionSpec* spec = Find(name);
        if (!spec) {
            error = "unknown option '" + std::string(name) + "'";
            return std::nullopt;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
            // Tests the table row, not the text given, so even "--headless=" with nothing after
            // the sign is refused.
            if (spec->value.empty()) {
                error = std::string(spec->name) + " takes no value, not '" + std::string(value) + "'";
                return std::nullopt;
            }
        } else if (!spec->value.empty()) {
            // A value that may be left out is only taken when the next argument is no flag;
            // one that must be there is the next argument, whatever it looks like.
            const bool next = i + 1 < argc && !(spec->valueOptional && std::string_view(argv[i + 1]).starts_with("-"));
            if (next) {
                // Advances the loop's own index, so the value is not read again as a flag. In
                // "--autoplay --fps" nothing is taken: the value stays empty and --fps is parsed
                // on the next turn.
                value = argv[++i];
            } else if (!spec->valueOptional) {
                error = std::string(spec->name) + " needs a value (" + std::string(spec->value) + ")";
                return std::nullopt;
            }
        }
        // The row's function has already written the error when it returns false.
        if (!spec->apply(options, value, error)) return std::nullopt;
    }
    if (options.monkey && (options.autoplay || !options.replay.empty())) {
        error = "--monkey drives the game itself: give it without --autoplay and --replay";
        return std::nullopt;
    }
    if (options.autoplay && !options.replay.empty()) {
        error = "--autoplay and --replay both drive the game: give one of them";
        return std::nullopt;
    }
    // Both names are empty by default and would compare equal, so the first test keeps a run with
    // neither flag from failing here.
    if (!options.record.empty() && options.record == options.replay) {
        error = "--record would overwrite the recording --replay reads";
        return std::nullopt;
    }
    return options;
}

}  // namespace app
