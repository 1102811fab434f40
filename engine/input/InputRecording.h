#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// A played run as text, one line each (the README describes the format):
//   nightward-input 1          the header and the format's version
//   seed 123                   the random seed the run started with
//   scene ward                 optional: the scene, platform ("desktop", "mobile") and
//   platform desktop           language ("en", "ru") the run started with
//   language en
//   frame 7 0.0166666675       frame 7 ran with this frame time (seconds, unscaled)
//   7 key-down w               an event folded into frame 7
// Frames count from 1 and follow each other; an event names the frame it took effect in.
// Numbers are written so that reading them gives back the very same floats.
struct InputRecording {
    struct FrameEvent {
        std::int64_t frame = 0;
        InputEvent event;
    };

    std::uint64_t seed = 0;
    std::string scene;
    std::string platform;
    std::string language;
    std::vector<float> frameTimes;   // frameTimes[n - 1] is frame n's
    std::vector<FrameEvent> events;  // in the order they were posted

    static constexpr int VERSION = 1;

    // "key-down w", "finger-move 0 12.5 300": the event without its frame.
    static std::string FormatEvent(const InputEvent& event);
    // The inverse of FormatEvent; nothing (and `error` set) for a line it does not know.
    static std::optional<InputEvent> ParseEvent(std::string_view text, std::string& error);

    static std::string FormatFrame(std::int64_t frame, float frameTime);
    static std::string FormatSeed(std::uint64_t seed);
    static std::string Header();
    // The header, the seed and the start settings that are set, one line each.
    std::string Preamble() const;

    // Reads a whole recording. A damaged one gives nothing and `error` names the line and
    // what is wrong with it ("run.txt:12: ...").
    static std::optional<InputRecording> Read(std::istream& in, const std::string& name, std::string& error);
    static std::optional<InputRecording> Load(const std::filesystem::path& path, std::string& error);
};

}  // namespace engine
