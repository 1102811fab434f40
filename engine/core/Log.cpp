/*
 * Sends a log line to up to three places: stderr, an open file and a list in memory. The four
 * level methods all pass through Write, which replaces control characters once and then looks at
 * the shared state to see where the line goes. StartCapture, SetEcho and OpenFile change that
 * state for later lines.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {

struct LogState {
    bool capturing = false;
    bool echo = true;
    std::vector<Log::Line> lines;
    std::FILE* file = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return "debug: ";
        case Log::Level::Info: return "";
        case Log::Level::Warning: return "warning: ";
        case Log::Level::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Debug(std::string_view text) { Write(Level::Debug, text); }
void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    LogState& state = State();
    // Lines quote names and bytes from files that may be damaged: control characters (a line
    // break, a terminal's escape, a zero byte) would break the one-line rule or the terminal, so
    // they show as '?'. Other text, Cyrillic included, stays as it is.
    std::string line(text);
    for (char& c : line) {
        // char may be signed: a Cyrillic UTF-8 byte such as 0xD0 would then be negative, count as
        // below 0x20 and turn into '?'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    if (state.echo && level != Level::Debug) std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
    if (state.file != nullptr) {
        std::fprintf(state.file, "%s%s\n", Prefix(level), line.c_str());
        std::fflush(state.file);
    }
    // Comes last because the text is moved out of line here. The level is kept apart, so searches
    // of captured text do not see the "error: " prefix.
    if (state.capturing) state.lines.push_back({level, std::move(line)});
}

void Log::StartCapture(bool echo) {
    State().capturing = true;
    State().echo = echo;
    State().lines.clear();
}

// The captured lines stay readable until ClearCaptured or the next StartCapture.
void Log::StopCapture() {
    State().capturing = false;
    State().echo = true;
}

const std::vector<Log::Line>& Log::Captured() { return State().lines; }
void Log::ClearCaptured() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }

bool Log::OpenFile(const std::filesystem::path& path) {
    // Closing first means a failed open leaves no file in use, and a second OpenFile does not leak
    // the first.
    CloseFile();
    State().file = std::fopen(path.c_str(), "a");
    return State().file != nullptr;
}

void Log::CloseFile() {
    if (State().file == nullptr) return;
    std::fclose(State().file);
    State().file = nullptr;
}

bool Log::CapturedContains(std::string_view fragment) { return CapturedCount(fragment) > 0; }

int Log::CapturedCount(std::string_view fragment) {
    int count = 0;
    for (const Line& line : State().lines) {
        if (line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace engine
