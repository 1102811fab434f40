#include "engine/core/Log.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
