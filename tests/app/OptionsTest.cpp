/*
 * Checks the command line parser from the outside: argument lists go in, and either filled options
 * or an error text come out. The accepted cases cover each way of giving a value and the defaults
 * that remain, while the refused ones cover bad values and flags that exclude each other. The help
 * text is checked against the same option table, so a flag added there must also show up in the
 * help.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Puts a program name in front, since the parser gets its arguments as main does, with the first
// one not a flag. The list is taken by value, so the insertion does not touch the caller's cases.
// An empty result means refusal, with the reason in `error`.
std::optional<app::Options> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "nightward");
    return app::ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

}  // namespace

TEST(Options, ReadsEveryFlag) {
    std::string error;
    // --headless and --fps take no value, so the argument after each must be read as the next flag
    // and not swallowed.
    const auto options = Parse(
        {"--headless", "--frames",   "30",     "--seconds",  "2.5",     "--scene",  "hospital",       "--lang",
         "ru",         "--platform", "mobile", "--data-dir", "/tmp/x",  "--assets", "mods",           "--screenshot",
         "shot.png",   "--at-frame", "12",     "--size",     "800x600", "--fps",    "--render-scale", "0.5"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 30);
    EXPECT_FLOAT_EQ(*options->seconds, 2.5f);
    EXPECT_EQ(options->scene, "hospital");
    EXPECT_EQ(options->language, "ru");
    EXPECT_EQ(options->platform, "mobile");
    EXPECT_EQ(options->dataDir, "/tmp/x");
    EXPECT_EQ(options->assets, "mods");
    EXPECT_EQ(options->screenshot, "shot.png");
    EXPECT_EQ(options->atFrame, 12);
    EXPECT_EQ(options->width, 800);
    EXPECT_EQ(options->height, 600);
    EXPECT_TRUE(options->fps);
    // value_or makes a missing scale fail the comparison as 0 instead of dereferencing an empty
    // optional.
    EXPECT_FLOAT_EQ(options->renderScale.value_or(0.0f), 0.5f);
}

// `--flag=value` reads as `--flag value`: the value is everything after the first '=', and a
// value that must be there is taken even when it starts with a dash.
TEST(Options, TakesAValueAfterAnEqualsSignOrAsTheNextArgument) {
    struct Case {
        std::vector<const char*> args;
        std::string scene, dataDir, record, route;
        std::optional<int> frames;
    };
    // Fields a case does not set are expected at their defaults: scene "boot", empty texts and no
    // frame count. In --data-dir=/tmp/a=b only the first '=' splits, which leaves /tmp/a=b as the
    // value.
    const Case cases[] = {
        {{"--frames=30", "--scene=hospital"}, "hospital", "", "", "", 30},
        {{"--data-dir=/tmp/a=b"}, "boot", "/tmp/a=b", "", "", std::nullopt},
        {{"--record", "-run.txt"}, "boot", "", "-run.txt", "", std::nullopt},
        {{"--record=-run.txt"}, "boot", "", "-run.txt", "", std::nullopt},
        {{"--autoplay=ward"}, "boot", "", "", "ward", std::nullopt},
        {{"--autoplay", "ward", "--frames", "5"}, "boot", "", "", "ward", 5},
    };
    for (const Case& c : cases) {
        std::string error;
        SCOPED_TRACE(c.args[0]);
        const auto options = Parse(c.args, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->scene, c.scene);
        EXPECT_EQ(options->dataDir, c.dataDir);
        EXPECT_EQ(options->record, c.record);
        EXPECT_EQ(options->route, c.route);
        EXPECT_EQ(options->frames, c.frames);
    }
}

// What a mistake is told as: the flag it is about, and the value when there is one.
TEST(Options, NamesTheFlagAndTheValueThatAreWrong) {
    // The messages are compared whole, so a change of wording in the parser must be made here too.
    // The name ends at the '=', which is why --wat=3 is reported as '--wat'. An empty value, as in
    // --frames=, is a wrong value and not a missing one.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--wat"}, "unknown option '--wat'"},
        {{"--wat=3"}, "unknown option '--wat'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--headless=1"}, "--headless takes no value, not '1'"},
        {{"--frames="}, "--frames takes a whole number from 0, not ''"},
        {{"--lang=de"}, "--lang takes en or ru, not 'de'"},
        {{"--size=big"}, "--size takes WIDTHxHEIGHT of 64 pixels or more, for example 1280x720, not 'big'"},
        {{"--replay"}, "--replay needs a value (FILE)"},
    };
    for (const auto& [args, expected] : cases) {
        std::string error;
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_EQ(error, expected);
    }
}

// --help as a terminal shows it: no line wider than 100 columns, every flag of the table at the
// start of a line of its own.
TEST(Options, HelpFitsATerminalAndListsEveryFlag) {
    const std::string usage = app::UsageText();
    std::size_t start = 0;
    // Walks the text line by line. For a first line "abc", `end` is 3, the width is 3 and the next
    // line starts at 4. The loop ends only when the last newline is the last character.
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the help does not end its last line";
        EXPECT_LE(end - start, 100u) << usage.substr(start, end - start);
        start = end + 1;
    }
    for (const app::OptionSpec& spec : app::OptionTable()) {
        // The newline and two spaces pin the flag to the start of an indented line. The space
        // after a flag that takes a value keeps it from matching a longer flag that begins the
        // same way.
        EXPECT_NE(usage.find("\n  " + std::string(spec.name) + (spec.value.empty() ? "" : " ")), std::string::npos)
            << spec.name;
    }
}

TEST(Options, RefusesBadInputWithAReason) {
    // "nan" needs its own cases because every ordered comparison with it is false, so a check for
    // too small or too large would let it through. The last four rows hold valid flags that are
    // refused only in combination: a run has one driver, and a replay is not recorded.
    const std::vector<std::vector<const char*>> cases = {
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-3"},
        {"--lang", "de"},
        {"--platform", "console"},
        {"--size", "big"},
        {"--size", "10x10"},
        {"--seconds", "soon"},
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--render-scale", "0.1"},
        {"--render-scale", "2"},
        {"--render-scale", "nan"},
        {"--at-frame", "0"},
        {"--wat"},
        {"--seed", "-1"},
        {"--record"},
        {"--autoplay", "ward", "--replay", "run.txt"},
        {"--record", "run.txt", "--replay", "run.txt"},
        {"--monkey", "--autoplay", "ward"},
        {"--monkey", "--replay", "run.txt"},
    };
    for (const auto& args : cases) {
        std::string error;
        // Only the first two arguments are shown, which is enough to find the failing row.
        const std::string shown = args.size() > 1 ? std::string(args[0]) + " " + args[1] : args[0];
        EXPECT_FALSE(Parse(args, error)) << shown;
        EXPECT_FALSE(error.empty()) << shown;
    }
}

// A route's name is optional (none lists the routes), so a flag after --autoplay is not taken
// for one.
TEST(Options, ReadsTheDriversOfARun) {
    std::string error;
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so parsing through a signed or
    // floating type would show. --headless right after --autoplay must still count as a flag,
    // leaving the route empty.
    auto options = Parse({"--autoplay", "--headless", "--record", "run.txt", "--seed", "18446744073709551615"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->autoplay);
    EXPECT_EQ(options->route, "");
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->record, "run.txt");
    EXPECT_EQ(options->seed, 18446744073709551615ull);
    options = Parse({"--autoplay", "ward"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->route, "ward");
    options = Parse({"--replay", "run.txt"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->replay, "run.txt");
    // The monkey may be seeded and recorded, though it excludes --autoplay and --replay.
    options = Parse({"--monkey", "--seed", "7", "--record", "soak.txt"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->monkey);
    EXPECT_EQ(options->seed, 7u);
}
