#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's log: ordinary lines and error lines. Lines go to stderr unless captured; tests
// capture them to check what the game reported. A log file, when one is open, gets every line,
// and Debug lines (what the libraries under us mutter) go only there, never to the terminal.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    struct Line {
        Level level;
        std::string text;
    };

    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    // While capturing, lines are kept in memory (and still echoed when echo is on).
    static void StartCapture(bool echo = false);
    static void StopCapture();
    static const std::vector<Line>& Captured();
    static void ClearCaptured();
    // True when some captured line contains `fragment`.
    static bool CapturedContains(std::string_view fragment);
    // How many captured lines contain `fragment`.
    static int CapturedCount(std::string_view fragment);

    // Silences the echo to stderr (headless runs that print their own summary).
    static void SetEcho(bool echo);

    // Appends every later line to `path` (flushed line by line, so a crash keeps what came
    // before it). False, with the file left closed, when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
};

}  // namespace engine
