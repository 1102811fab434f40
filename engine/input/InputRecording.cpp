/*
 * Turns a recorded run into lines of text and back. The Format methods and Preamble build the
 * lines; Read takes them one at a time, wants the header before anything else, then tells seed,
 * settings, frames and events apart by their first word and hands the rest of an event line to
 * ParseEvent. The parsing helpers work on a string_view that shrinks from the front as words are
 * taken from it. The first fault found ends the read with an error, so a caller gets a complete
 * recording or none. Load puts a size limit on the file before Read sees it.
 */
#include "engine/input/InputRecording.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/input/KeyNames.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

using Kind = InputEvent::Kind;

// Longer than any line the recorder writes, short enough that a damaged file cannot make one
// line take the machine's memory.
constexpr std::size_t MAX_LINE_BYTES = 4096;
// An hour of play writes a few megabytes.
constexpr std::uintmax_t MAX_RECORDING_BYTES = 256ull * 1024 * 1024;

// The next line, without its '\n'; false at the end of the stream. A line longer than
// MAX_LINE_BYTES is not read further and sets `tooLong`.
bool NextLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    for (auto c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') return true;
        // Checked before the byte is added: a line of exactly 4096 bytes passes, and the 4097th
        // byte sets `tooLong`. The rest of that line stays in the stream, so the caller has to
        // stop there, as Read does.
        if (line.size() == MAX_LINE_BYTES) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    // A last line without a '\n' still counts as a line, while the nothing that follows a final
    // '\n' does not.
    return !line.empty();
}

struct KindName {
    Kind kind;
    std::string_view name;
};

// Used in both directions: NameOf finds the word to write, ParseEvent the kind to build. A kind
// without an entry would be written as "?", which ParseEvent refuses, so a new Kind needs a row
// here as well as a case in both switches.
constexpr KindName KIND_NAMES[] = {
    {Kind::KeyDown, "key-down"},           {Kind::KeyUp, "key-up"},
    {Kind::MouseMove, "mouse-move"},       {Kind::MouseButtonDown, "mouse-down"},
    {Kind::MouseButtonUp, "mouse-up"},     {Kind::FingerDown, "finger-down"},
    {Kind::FingerMove, "finger-move"},     {Kind::FingerUp, "finger-up"},
    {Kind::FingerCancel, "finger-cancel"}, {Kind::ScreenSize, "screen"},
    {Kind::MouseMotion, "mouse-motion"},   {Kind::PadAxis, "pad-axis"},
    {Kind::FocusLost, "focus-lost"},
};

std::string_view NameOf(Kind kind) {
    for (const KindName& named : KIND_NAMES)
        if (named.kind == kind) return named.name;
    return "?";
}

// Nine significant digits bring any float back exactly.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The next word of `text` (split at spaces), removed from it.
std::string_view TakeWord(std::string_view& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        // Only spaces were left: the text is emptied too, so further calls keep returning an empty
        // word.
        text = {};
        return {};
    }
    text.remove_prefix(start);
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    // The space after the word stays in the text, and the next call skips it: "7 key-down w" gives
    // "7" and leaves " key-down w". With no space left, `end` is npos and the whole text is used
    // up.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    return word;
}

// The whole word must be the number: "12x" is refused because from_chars stops at the 'x', short
// of `end`. A value too large for the type comes back as an error in `ec`, and a minus sign is
// refused for an unsigned type such as the seed. The template parameter hides the Number function
// in here.
template <class Number>
bool ParseNumber(std::string_view text, Number& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// from_chars also accepts "inf" and "nan", which would pass the number check alone.
bool ParseFinite(std::string_view text, float& out) { return ParseNumber(text, out) && std::isfinite(out); }
// A pointer position or motion, in pixels: finite, and within a million of the origin, beyond any
// screen a recording was made on.
bool ParsePixels(std::string_view text, float& out) { return ParseFinite(text, out) && std::fabs(out) <= 1.0e6f; }

bool NothingLeft(std::string_view rest) { return rest.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::string InputRecording::FormatEvent(const InputEvent& event) {
    std::string line(NameOf(event.kind));
    switch (event.kind) {
        case Kind::KeyDown:
        // The name goes out as it is, spaces included, which works because nothing follows it on
        // the line.
        case Kind::KeyUp: return line + " " + event.key;
        case Kind::MouseMove:
        case Kind::MouseMotion: return line + " " + Number(event.position.x) + " " + Number(event.position.y);
        // The axis name holds spaces ("left x"), so it goes last.
        case Kind::PadAxis: return line + " " + Number(event.position.x) + " " + event.key;
        case Kind::MouseButtonDown:
        case Kind::MouseButtonUp:
        case Kind::FingerUp:
        case Kind::FingerCancel: return line + " " + std::to_string(event.index);
        case Kind::FingerDown:
        case Kind::FingerMove:
            return line + " " + std::to_string(event.index) + " " + Number(event.position.x) + " " +
                   Number(event.position.y);
        case Kind::ScreenSize: return line + " " + std::to_string(event.width) + " " + std::to_string(event.height);
        case Kind::FocusLost: return line;
    }
    return line;
}

// `text` is a copy of the caller's view, so taking words from it here leaves the caller's
// untouched. `error` is written only when the line is refused.
std::optional<InputEvent> InputRecording::ParseEvent(std::string_view text, std::string& error) {
    const std::string_view name = TakeWord(text);
    const KindName* found = nullptr;
    for (const KindName& named : KIND_NAMES)
        if (named.name == name) found = &named;
    if (!found) {
        error = "unknown event '" + std::string(name) + "'";
        return std::nullopt;
    }
    const Kind kind = found->kind;
    if (kind == Kind::KeyDown || kind == Kind::KeyUp) {
        // Key names may hold spaces ("left shift"): the rest of the line is the name.
        const std::size_t start = text.find_first_not_of(' ');
        const std::string key = start == std::string_view::npos ? std::string() : std::string(text.substr(start));
        // A line with no key at all ends here too, because IsKnown is false for an empty name.
        if (!KeyNames::IsKnown(key)) {
            error = "unknown key '" + key + "'";
            return std::nullopt;
        }
        return InputEvent::Key(kind, KeyNames::Normalize(key));
    }
    if (kind == Kind::PadAxis) {
        const std::string_view valueWord = TakeWord(text);
        float value = 0.0f;
        // The magnitude may be 1 at most, so "-1" passes and "1.01" is refused.
        if (!ParseFinite(valueWord, value) || std::fabs(value) > 1.0f) {
            error = "'" + std::string(valueWord) + "' is not a usable number for '" + std::string(name) + "'";
            return std::nullopt;
        }
        const std::size_t start = text.find_first_not_of(' ');
        const std::string axis = start == std::string_view::npos ? std::string() : std::string(text.substr(start));
        if (axis.empty()) {
            error = "'" + std::string(name) + "' needs an axis name after its value";
            return std::nullopt;
        }
        return InputEvent::Axis(axis, value);
    }
    std::vector<std::string_view> words;
    // TakeWord returns an empty word only when nothing but spaces is left, so the loop ends
    // exactly at the end of the line and extra spaces between words add nothing.
    for (std::string_view word = TakeWord(text); !word.empty(); word = TakeWord(text)) words.push_back(word);
    // True means the count is wrong and `error` is set. Each case calls this before it indexes
    // `words`, which keeps words[0] to words[2] in bounds.
    const auto wrongCount = [&](std::size_t wanted) {
        if (words.size() == wanted) return false;
        error = "'" + std::string(name) + "' takes " + std::to_string(wanted) + " numbers, not " +
                std::to_string(words.size());
        return true;
    };
    // Sets the error and yields nullopt, so that a case can report and leave in one statement.
    const auto bad = [&](std::string_view word) {
        error = "'" + std::string(word) + "' is not a usable number for '" + std::string(name) + "'";
        return std::nullopt;
    };
    InputEvent event;
    event.kind = kind;
    switch (kind) {
        case Kind::MouseMove:
        case Kind::MouseMotion:
            if (wrongCount(2)) return std::nullopt;
            if (!ParsePixels(words[0], event.position.x)) return bad(words[0]);
            if (!ParsePixels(words[1], event.position.y)) return bad(words[1]);
            return event;
        case Kind::MouseButtonDown:
        case Kind::MouseButtonUp:
        case Kind::FingerUp:
        case Kind::FingerCancel:
            if (wrongCount(1)) return std::nullopt;
            // An index is a whole number from 0 up: "1.5" fails because parsing stops at the
            // point, and "-1" parses but is refused by the sign check.
            if (!ParseNumber(words[0], event.index) || event.index < 0) return bad(words[0]);
            return event;
        case Kind::FingerDown:
        case Kind::FingerMove:
            if (wrongCount(3)) return std::nullopt;
            if (!ParseNumber(words[0], event.index) || event.index < 0) return bad(words[0]);
            if (!ParsePixels(words[1], event.position.x)) return bad(words[1]);
            if (!ParsePixels(words[2], event.position.y)) return bad(words[2]);
            return event;
        case Kind::ScreenSize:
            if (wrongCount(2)) return std::nullopt;
            if (!ParseNumber(words[0], event.width) || event.width <= 0) return bad(words[0]);
            if (!ParseNumber(words[1], event.height) || event.height <= 0) return bad(words[1]);
            return event;
        case Kind::FocusLost:
            if (wrongCount(0)) return std::nullopt;
            return event;
        // KeyDown, KeyUp and PadAxis have already returned above.
        default: break;
    }
    return event;
}

std::string InputRecording::FormatFrame(std::int64_t frame, float frameTime) {
    return "frame " + std::to_string(frame) + " " + Number(frameTime);
}

std::string InputRecording::FormatSeed(std::uint64_t seed) { return "seed " + std::to_string(seed); }

std::string InputRecording::Header() { return "nightward-input " + std::to_string(VERSION); }

std::string InputRecording::Preamble() const {
    std::string lines = Header() + "\n" + FormatSeed(seed) + "\n";
    // An unset setting gets no line at all, because Read refuses a setting line that has no word
    // after it.
    if (!scene.empty()) lines += "scene " + scene + "\n";
    if (!platform.empty()) lines += "platform " + platform + "\n";
    if (!language.empty()) lines += "language " + language + "\n";
    return lines;
}

std::optional<InputRecording> InputRecording::Read(std::istream& in, const std::string& name, std::string& error) {
    InputRecording recording;
    bool sawHeader = false, sawSeed = false;
    std::string line;
    int lineNumber = 0;
    // Puts the source's name and the current line number in front of the message. Faults found
    // after the loop carry the number of the last line read.
    const auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    bool tooLong = false;
    while (NextLine(in, line, tooLong)) {
        // Blank and comment lines are counted too, so the number in an error matches the one a
        // text editor shows.
        ++lineNumber;
        if (tooLong) return fail("a line longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
        // A file saved with "\r\n" line ends leaves the '\r' on the line, where it would become
        // part of the last word and make a number such as "123" unreadable.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view rest = line;
        const std::string_view first = TakeWord(rest);
        // Skipping comes before the header check, which is why the comment InputRecorder writes at
        // the top may stand before the header.
        if (first.empty() || first.front() == '#') continue;
        if (!sawHeader) {
            if (first != "nightward-input")
                return fail("not an input recording (the first line must be '" + Header() + "')");
            if (TakeWord(rest) != std::to_string(VERSION) || !NothingLeft(rest))
                return fail("a recording of another format version; this game reads version " +
                            std::to_string(VERSION));
            sawHeader = true;
            continue;
        }
        if (first == "seed") {
            const std::string_view value = TakeWord(rest);
            if (sawSeed) return fail("a second seed line");
            if (!ParseNumber(value, recording.seed) || !NothingLeft(rest))
                return fail("the seed must be a whole number");
            sawSeed = true;
            continue;
        }
        if (first == "scene" || first == "platform" || first == "language") {
            const std::string_view value = TakeWord(rest);
            if (value.empty() || !NothingLeft(rest)) return fail("'" + std::string(first) + "' takes one word");
            std::string& setting = first == "scene"      ? recording.scene
                                   : first == "platform" ? recording.platform
                                                         : recording.language;
            setting = std::string(value);
            continue;
        }
        if (first == "frame") {
            const std::string_view number = TakeWord(rest);
            const std::string_view time = TakeWord(rest);
            std::int64_t frame = 0;
            float frameTime = 0;
            // A frame of more than a minute is no frame the game ever ran.
            if (!ParseNumber(number, frame) || !ParseFinite(time, frameTime) || frameTime < 0 || frameTime > 60.0f ||
                !NothingLeft(rest))
                return fail("a frame line is 'frame NUMBER SECONDS', the seconds from 0 to 60");
            // With six frames read, only frame 7 is accepted next. Without gaps or repeats, a
            // frame's number is enough to find its time at index frame - 1.
            const auto expected = static_cast<std::int64_t>(recording.frameTimes.size()) + 1;
            if (frame != expected)
                return fail("frame " + std::to_string(frame) + " where frame " + std::to_string(expected) + " was due");
            recording.frameTimes.push_back(frameTime);
            continue;
        }
        std::int64_t frame = 0;
        if (!ParseNumber(first, frame) || frame < 1)
            return fail("'" + std::string(first) + "' is neither a frame number nor a known line");
        // Equal frames are fine, since one frame can hold many events, but the number must not go
        // down. InputReplayer moves through the events once, and an event of a frame already
        // played would block all those behind it.
        if (!recording.events.empty() && frame < recording.events.back().frame)
            return fail("an event of frame " + std::to_string(frame) + " after one of frame " +
                        std::to_string(recording.events.back().frame));
        std::string eventError;
        std::optional<InputEvent> event = ParseEvent(rest, eventError);
        if (!event) return fail(eventError);
        recording.events.push_back({frame, std::move(*event)});
    }
    if (!sawHeader) return fail("empty: not an input recording");
    if (!sawSeed) return fail("no seed line");
    // Event frames never decrease, so the last event has the highest one and this single
    // comparison covers them all. It has to wait until the end, because an event line is accepted
    // before its frame line has been read.
    if (!recording.events.empty() &&
        recording.events.back().frame > static_cast<std::int64_t>(recording.frameTimes.size()))
        return fail("an event of frame " + std::to_string(recording.events.back().frame) + " but only " +
                    std::to_string(recording.frameTimes.size()) + " frames");
    return recording;
}

std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& path, std::string& error) {
    std::string failure;
    std::optional<std::string> bytes = FileSystem::ReadFile(path, &failure, MAX_RECORDING_BYTES);
    if (!bytes) {
        // An empty `failure` is taken to mean that the file does not exist; otherwise its text is
        // passed on as the reason.
        error = path.string() + ": " + (failure.empty() ? "no such recording" : "cannot be read: " + failure);
        return std::nullopt;
    }
    std::istringstream in(std::move(*bytes));
    return Read(in, path.string(), error);
}

}  // namespace engine
