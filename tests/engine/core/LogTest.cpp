#include "engine/core/Log.h"
#include "engine/core/StderrCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

// A damaged file's bytes quoted in a line cannot break it into two, clear the terminal or end it
// early; the game's own texts, Russian ones too, pass as they are.
TEST(Log, ControlCharactersFromQuotedBytesShowAsQuestionMarks) {
    struct Case {
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"name \"a\nb\"", "name \"a?b\""},
        {"class \x1B[2J\x1B[31mred", "class ?[2J?[31mred"},
        {std::string("cut\0short", 9), "cut?short"},
        {"tab\there, del\x7F", "tab?here, del?"},
        {"Где я?.. Надо выбираться", "Где я?.. Надо выбираться"},
    };
    Log::StartCapture();
    for (const Case& c : cases) {
        Log::ClearCaptured();
        Log::Error(c.text);
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(Log::Captured()[0].text, c.logged);
    }
    Log::StopCapture();
}

// What C libraries print on stderr is caught whole, line by line, and stderr works again after.
TEST(Log, StderrCaptureCatchesLibraryLinesAndGivesStderrBack) {
    std::vector<std::string> lines;
    {
        StderrCapture capture;
        std::fprintf(stderr, "ALSA lib pcm.c: Unknown PCM default\n");
        const char raw[] = "AL lib: (EE) no device\nlast line without an end";
        ASSERT_EQ(write(STDERR_FILENO, raw, sizeof raw - 1), static_cast<ssize_t>(sizeof raw - 1));
        lines = capture.Finish();
        EXPECT_TRUE(capture.Finish().empty()) << "a second finish has nothing more";
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"ALSA lib pcm.c: Unknown PCM default", "AL lib: (EE) no device",
                                               "last line without an end"}));
    StderrCapture again;
    std::fprintf(stderr, "after\n");
    EXPECT_EQ(again.Finish(), std::vector<std::string>{"after"});
}

// The log file gets every line, the libraries' debug lines too; the terminal never sees those.
TEST(Log, FileGetsEveryLineAndDebugLinesStayOffTheTerminal) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("nightward-logtest-" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(path);
    ASSERT_TRUE(Log::OpenFile(path));
    StderrCapture terminal;
    Log::Debug("Audio library: cannot find card '0'");
    Log::Warning("Audio: no sound device");
    const std::vector<std::string> printed = terminal.Finish();
    Log::CloseFile();
    Log::Info("after the file is closed");
    EXPECT_EQ(printed, std::vector<std::string>{"warning: Audio: no sound device"});
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "debug: Audio library: cannot find card '0'\nwarning: Audio: no sound device\n");
    std::filesystem::remove(path);
    EXPECT_FALSE(Log::OpenFile("/nonexistent-folder/x.log"));
}

}  // namespace
}  // namespace engine
