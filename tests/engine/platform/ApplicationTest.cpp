/*
 * Exercises the static state behind Application: language, data folder, platform, quit flag and
 * link opening. Because that state outlives a single test, the fixture resets it on both sides of
 * each test and captures the log, so that a test can count messages or prove there were none.
 * Environment variables are changed through ScopedEnvironment and files are kept inside a
 * TemporaryFolder. Within a test, ResetForTests also serves to drop a value set by hand, or to
 * have the data folder worked out anew from changed variables.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "tests/engine/platform/ScopedEnvironment.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Application::ResetForTests();
    }
};

// The language is the part before the first separator, whatever its case: "RU_ru" gives Russian,
// and the territory in "de_AT" changes nothing. The call reads no state, so this test does without
// the fixture.
TEST(ApplicationLanguage, LocaleNamesMapToLanguages) {
    struct Case {
        const char* locale;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {"uk_UA.UTF-8", SystemLanguage::Ukrainian},
        {"uk", SystemLanguage::Ukrainian},
        {"de_DE", SystemLanguage::German},
        {"de_AT.ISO-8859-1", SystemLanguage::German},
        {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"ru-RU", SystemLanguage::Russian},
        {"RU_ru", SystemLanguage::Russian},
        {"be_BY@latin", SystemLanguage::Belarusian},
        {"be_BY.UTF-8", SystemLanguage::Belarusian},
        {"en_US.UTF-8", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"fr_CA", SystemLanguage::French},
        {"kk_KZ", SystemLanguage::Kazakh},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
        // A longer code that merely starts with a known one is not that language.
        {"ukr_UA", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.expected) << "locale \"" << c.locale << "\"";
    }
}

// The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES, LANG. In
// the second row LC_ALL is unset, so uk_UA from LC_MESSAGES wins over en_US from LANG.
TEST_F(ApplicationTest, SystemLanguageFollowsLocaleVariablesInOrder) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", SystemLanguage::Russian},
        {std::nullopt, "uk_UA.UTF-8", "en_US.UTF-8", SystemLanguage::Ukrainian},
        // An empty variable counts as unset.
        {"", "", "be_BY.UTF-8", SystemLanguage::Belarusian},
        // Nothing set: the C library's locale, which this test program never changed from "C".
        {std::nullopt, std::nullopt, std::nullopt, SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        // All three are set or removed in each case; otherwise the locale of the shell running the
        // tests would leak into the result.
        environment.Set("LC_ALL", c.all);
        environment.Set("LC_MESSAGES", c.messages);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(Application::GetSystemLanguage(), c.expected)
            << "LC_ALL=" << c.all.value_or("(unset)") << " LC_MESSAGES=" << c.messages.value_or("(unset)")
            << " LANG=" << c.lang.value_or("(unset)");
    }

    ScopedEnvironment environment;
    environment.Set("LC_ALL", "de_DE.UTF-8");
    // A language set by hand beats even LC_ALL, and a reset drops it, so the same environment then
    // yields German.
    Application::SetSystemLanguage(SystemLanguage::Ukrainian);
    EXPECT_EQ(Application::GetSystemLanguage(), SystemLanguage::Ukrainian);
    Application::ResetForTests();
    EXPECT_EQ(Application::GetSystemLanguage(), SystemLanguage::German);
}

// Goes from the weakest source to the strongest: HOME, XDG_DATA_HOME, NIGHTWARD_DATA_DIR, then a
// path set by hand. The first two get "nightward" added below them, while the last two name the
// folder itself.
TEST_F(ApplicationTest, DataFolderComesFromOverrideThenVariablesAndIsCreated) {
    TemporaryFolder temporary;
    ScopedEnvironment environment;
    // HOME points into the temporary folder because asking for the path creates it; with the real
    // HOME the test would leave a folder in the user's home.
    environment.Set("HOME", temporary.Path().string() + "/home");
    // A value inherited from the shell would outrank the two sources tested first.
    environment.Set("NIGHTWARD_DATA_DIR", std::nullopt);

    environment.Set("XDG_DATA_HOME", "relative/is/ignored");
    EXPECT_EQ(Application::PersistentDataPath(), temporary.Path() / "home/.local/share/nightward");
    EXPECT_TRUE(std::filesystem::is_directory(temporary.Path() / "home/.local/share/nightward"));

    Application::ResetForTests();
    environment.Set("XDG_DATA_HOME", (temporary.Path() / "xdg").string());
    EXPECT_EQ(Application::PersistentDataPath(), temporary.Path() / "xdg/nightward");

    Application::ResetForTests();
    // Neither "from-env" nor "deep" exists yet, so this also shows that missing parents are made.
    environment.Set("NIGHTWARD_DATA_DIR", (temporary.Path() / "from-env/deep").string());
    EXPECT_EQ(Application::PersistentDataPath(), temporary.Path() / "from-env/deep");
    EXPECT_TRUE(std::filesystem::is_directory(temporary.Path() / "from-env/deep"));

    // No reset comes before this: a path set by hand replaces one already handed out, with
    // NIGHTWARD_DATA_DIR still set.
    Application::SetPersistentDataPath(temporary.Path() / "from-flag");
    EXPECT_EQ(Application::PersistentDataPath(), temporary.Path() / "from-flag");
    EXPECT_TRUE(std::filesystem::is_directory(temporary.Path() / "from-flag"));
    EXPECT_FALSE(Log::CapturedContains("Could not"));
}

TEST_F(ApplicationTest, DataFolderThatCannotBeCreatedIsLoggedNotFatal) {
    TemporaryFolder temporary;
    // A regular file in the place of the parent makes creating the folder fail whatever the user's
    // permissions are.
    temporary.Write("occupied", "a file where the folder should be");
    Application::SetPersistentDataPath(temporary.Path() / "occupied/nightward");
    // The path is still returned as set; the one log message is the only sign of the failure.
    EXPECT_EQ(Application::PersistentDataPath(), temporary.Path() / "occupied/nightward");
    EXPECT_EQ(Log::CapturedCount("Could not create the data folder"), 1);
}

TEST_F(ApplicationTest, PlatformIsDesktopUntilSetToPhone) {
    EXPECT_TRUE(Application::IsDesktopPlatform());
    EXPECT_FALSE(Application::IsMobilePlatform());
    // The second phone is set without a reset between, so a platform also has to replace an
    // earlier one.
    for (RuntimePlatform phone : {RuntimePlatform::Android, RuntimePlatform::IPhone}) {
        Application::SetPlatform(phone);
        EXPECT_TRUE(Application::IsMobilePlatform());
        EXPECT_FALSE(Application::IsDesktopPlatform());
    }
    Application::ResetForTests();
    EXPECT_FALSE(Application::IsMobilePlatform());
}

TEST_F(ApplicationTest, QuitIsARequestThatResetClears) {
    EXPECT_FALSE(Application::QuitRequested());
    // Only raises a flag: the process carries on, as the next check shows.
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    Application::ResetForTests();
    EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(ApplicationTest, HeadlessRunRecordsLinksWithoutStartingAnything) {
    Application::SetHeadless(true);
    // Outside a headless run this opener would fail and log: silence proves nothing was started.
    Application::SetOpenerCommand("/nonexistent/opener");
    EXPECT_TRUE(Application::OpenURL("market://details?id=" + std::string(Application::Identifier())));
    EXPECT_TRUE(Application::OpenURL("https://example.com/"));
    // Links are kept in the order they were opened, with their text unchanged.
    EXPECT_EQ(Application::OpenedLinks(),
              (std::vector<std::string>{"market://details?id=" + std::string(Application::Identifier()),
                                        "https://example.com/"}));
    EXPECT_TRUE(Log::Captured().empty());
    EXPECT_FALSE(Application::Identifier().empty());
}

// An empty link, one that starts with a dash and would be read as an option, and one with a NUL
// inside, where a C string would end early.
TEST_F(ApplicationTest, LinksAnOpenerWouldMisreadAreRefused) {
    Application::SetHeadless(true);
    using namespace std::string_literals;
    for (const std::string& link : {""s, "-h"s, "--help"s, "https://a\0--b"s}) {
        // Cleared for each link, so that the count of 1 belongs to this link alone.
        Log::ClearCaptured();
        EXPECT_FALSE(Application::OpenURL(link)) << link;
        EXPECT_EQ(Log::CapturedCount("Refused to open the link"), 1) << link;
    }
    EXPECT_TRUE(Application::OpenedLinks().empty());
}

TEST_F(ApplicationTest, OpenerGetsTheLinkAsOneArgumentWithoutAShell) {
    TemporaryFolder temporary;
    const auto output = temporary.Path() / "argv";
    // The script writes its argument count and then each argument, all ended by NUL, so spaces and
    // quotes in the link can't blur where one argument ends. It writes to a ".part" file and
    // renames it, so once the output exists it is complete.
    const auto script = temporary.Write("opener.sh",
                                        "#!/bin/sh\n"
                                        "printf '%s\\0' \"$#\" \"$@\" > '" +
                                            output.string() +
                                            ".part'\n"
                                            "mv '" +
                                            output.string() + ".part' '" + output.string() + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const auto pwned = temporary.Path() / "pwned";
    // The quotes, semicolon, $( ) and backticks would each mean something to a shell; if one read
    // this link, a touch could create the "pwned" file.
    const std::string link = "https://example.com/a b?q=\"quoted\"&r='single';touch " + pwned.string() + " $(touch " +
                             pwned.string() + ") `touch " + pwned.string() + "`";

    Application::SetOpenerCommand(script.string());
    ASSERT_TRUE(Application::OpenURL(link));

    // OpenURL does not wait for the opener to finish, so the test polls for its output every 10
    // ms, for 20 seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(output)) << "the opener never ran";
    // Expects "1", NUL, the link, NUL. The lengths are given because a string built from a bare
    // literal would stop at the first NUL.
    EXPECT_EQ(TemporaryFolder::Read(output), std::string("1\0", 2) + link + std::string("\0", 1));
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST_F(ApplicationTest, OpenerFromEnvironmentAndMissingOpenerIsLogged) {
    ScopedEnvironment environment;
    environment.Set("NIGHTWARD_OPENER", "/nonexistent/opener-from-env");
    // An opener that can't be started is known by the time OpenURL returns: the result is false
    // and the log names the command.
    EXPECT_FALSE(Application::OpenURL("https://example.com/"));
    EXPECT_EQ(Log::CapturedCount("/nonexistent/opener-from-env"), 1);
}

}  // namespace
}  // namespace engine
