/*
 * Drives the Preferences store from outside: values are set, saved to a JSON file and looked up
 * again after a simulated restart, and files that are damaged, unreadable or wrong in one value
 * are put in its way. The store is reached without an object, so its values and file path are
 * shared by all the tests; the fixture points it at a file in a folder of its own and resets it
 * afterwards. Log lines are part of the expected behaviour, so many tests count them beside the
 * values. The tests of the default location and of the state after a reset do without the fixture.
 */
#include "engine/data/Preferences.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/platform/ScopedEnvironment.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    // Nothing in the fixture creates config/nightward, so a test that begins with a save also
    // relies on the store to make the missing folders.
    void SetUp() override {
        Preferences::SetFilePath(File());
        Log::StartCapture();
    }
    // Runs while the temporary folder still exists, because members go only with the fixture
    // object. Without the reset the next test would inherit this one's values and a path into a
    // deleted folder.
    void TearDown() override {
        Log::StopCapture();
        Preferences::ResetForTests();
    }

    fs::path Folder() const { return temporary.Path() / "config/nightward"; }
    fs::path File() const { return Folder() / "preferences.json"; }

    // What a fresh start of the game would see: nothing in memory, the file read again.
    void Restart() const { Preferences::SetFilePath(File()); }

    // GoogleTest builds a new fixture object for each test, so no test finds a file left by
    // another.
    TemporaryFolder temporary;
};

TEST_F(PreferencesTest, EveryKindSurvivesSaveAndRestartAndKeepsItsKind) {
    Preferences::SetString("language", "Ru");
    Preferences::SetInt("super-speed", 1);
    Preferences::SetInt("lowest", INT_MIN);
    Preferences::SetInt("highest", INT_MAX);
    // A whole float written as plain 2 would come back as an int, so the file has to keep the two
    // kinds apart.
    Preferences::SetFloat("whole", 2.0f);
    Preferences::SetFloat("fraction", 0.6f);
    // Fixed notation with six decimals would turn this into zero. The comparison after the restart
    // is exact, so the file must carry enough digits to rebuild the same float.
    Preferences::SetFloat("tiny", -1.0e-30f);
    // The quotes, the newline and the backslash need escapes in JSON, and the Cyrillic letters
    // take several bytes each.
    Preferences::SetString("quoted", "Привет, \"мир\"\n\\");
    Preferences::SetString("empty", "");
    ASSERT_TRUE(Preferences::Save());

    Restart();
    EXPECT_EQ(Preferences::GetString("language"), "Ru");
    EXPECT_EQ(Preferences::GetInt("super-speed"), 1);
    EXPECT_EQ(Preferences::GetInt("lowest"), INT_MIN);
    EXPECT_EQ(Preferences::GetInt("highest"), INT_MAX);
    EXPECT_EQ(Preferences::GetFloat("whole"), 2.0f);
    EXPECT_EQ(Preferences::GetFloat("fraction"), 0.6f);
    EXPECT_EQ(Preferences::GetFloat("tiny"), -1.0e-30f);
    EXPECT_EQ(Preferences::GetString("quoted"), "Привет, \"мир\"\n\\");
    // HasKey tells a stored empty text from an absent key, and the stored one wins over the
    // caller's default.
    EXPECT_TRUE(Preferences::HasKey("empty"));
    EXPECT_EQ(Preferences::GetString("empty", "default"), "");

    // A key read as another kind gives the default: 2.0 did not come back as an int, 1 not as a float.
    EXPECT_EQ(Preferences::GetInt("whole", -7), -7);
    EXPECT_EQ(Preferences::GetFloat("super-speed", -7.0f), -7.0f);
    EXPECT_EQ(Preferences::GetString("super-speed", "none"), "none");
    // The stored key "super-speed" is the beginning of this name, which must not count as a match.
    EXPECT_EQ(Preferences::GetInt("super-speed-ad", 5), 5);
    EXPECT_FALSE(Preferences::HasKey("super-speed-ad"));
    // Neither an absent key nor a lookup as another kind is worth a log line.
    EXPECT_TRUE(Log::Captured().empty());
}

// A key has one value of one kind. Were the old text kept beside the new int, the last lookup
// would give "En" instead of its default.
TEST_F(PreferencesTest, SettingAnotherKindReplacesTheKind) {
    Preferences::SetString("language", "En");
    Preferences::SetInt("language", 3);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("language"), 3);
    EXPECT_EQ(Preferences::GetString("language", "gone"), "gone");
}

TEST_F(PreferencesTest, DeletionsLastAfterSave) {
    Preferences::SetInt("super-speed", 1);
    Preferences::SetInt("finish-game", 1);
    ASSERT_TRUE(Preferences::Save());
    // After this restart the keys come from the file, so the deletions below act on loaded values
    // and not just on ones set in the same run.
    Restart();
    Preferences::DeleteKey("super-speed");
    // Deleting an absent key does nothing and does not spoil the save that follows.
    Preferences::DeleteKey("never-there");
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_FALSE(Preferences::HasKey("super-speed"));
    EXPECT_TRUE(Preferences::HasKey("finish-game"));
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_FALSE(Preferences::HasKey("finish-game"));
}

TEST_F(PreferencesTest, UnsavedChangesAreNotWritten) {
    Preferences::SetInt("super-speed", 1);
    // Setting the path again throws away what is in memory; it does not write it out first.
    Restart();
    EXPECT_FALSE(Preferences::HasKey("super-speed"));
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PreferencesTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    // Text that is no JSON, an empty file, an array where an object belongs, numbers past the
    // range of a double, and an object that is never closed. A double ends near 1.8e308, so 1e999
    // condemns the whole file, while the 1e300 of the next test can be parsed and costs one key
    // only.
    const char* damaged[] = {
        "not json at all",      "", "[1, 2]", R"({"sensitivity": 1e999})", R"({"sensitivity": -1e999})",
        R"({"language": "En")",
    };
    for (const char* content : damaged) {
        // A folder for each case keeps the name preferences.json.damaged free; in a shared one the
        // later copies would get numbered names.
        TemporaryFolder folder;
        const fs::path file = folder.Write("preferences.json", content);
        Preferences::SetFilePath(file);
        // The one line expected below is logged after this call, so the file is read at the first
        // lookup and not by SetFilePath.
        Log::ClearCaptured();

        EXPECT_FALSE(Preferences::HasKey("language")) << content;
        EXPECT_EQ(Preferences::GetInt("super-speed", 5), 5) << content;
        // Two lookups, one line: the file is examined once and the store then goes on as an empty
        // one.
        ASSERT_EQ(Log::Captured().size(), 1u) << content;
        EXPECT_NE(Log::Captured()[0].text.find(file.string()), std::string::npos) << Log::Captured()[0].text;
        EXPECT_EQ(TemporaryFolder::Read(folder.Path() / "preferences.json.damaged"), content);

        // The store works on, and its next save writes a sound file in place of the damaged one.
        Preferences::SetInt("super-speed", 1);
        ASSERT_TRUE(Preferences::Save());
        Preferences::SetFilePath(file);
        EXPECT_EQ(Preferences::GetInt("super-speed"), 1) << content;
        EXPECT_EQ(Log::Captured().size(), 1u) << content;
    }
}

// A hand edit that gets one value wrong costs the player that one setting, not all of them.
TEST_F(PreferencesTest, AValueOfAKindTheStoreCannotKeepTakesItsDefaultAlone) {
    // The good keys stand on both sides of the bad one, which shows that reading goes on past it.
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits, -2147483649 is one below INT_MIN, and
    // 1e300 fits a double but not a float, whose limit is about 3.4e38.
    const struct {
        const char* content;
        const char* line;
    } cases[] = {
        {R"({"language": "En", "super-speed": null, "sensitivity": 0.5})", "\"super-speed\" holds null, not a number"},
        {R"({"language": "En", "super-speed": true, "sensitivity": 0.5})", "\"super-speed\" holds true, not a number"},
        {R"({"language": "En", "super-speed": [1], "sensitivity": 0.5})", "\"super-speed\" holds [1], not a number"},
        {R"({"language": "En", "super-speed": {"value": 1}, "sensitivity": 0.5})", "holds {\"value\":1}, not a number"},
        {R"({"language": "En", "super-speed": 4294967296, "sensitivity": 0.5})", "too large for an integer"},
        {R"({"language": "En", "super-speed": -2147483649, "sensitivity": 0.5})", "too large for an integer"},
        {R"({"language": "En", "super-speed": 1e300, "sensitivity": 0.5})", "holds 1e+300, too large for a float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        TemporaryFolder folder;
        const fs::path file = folder.Write("preferences.json", c.content);
        Preferences::SetFilePath(file);
        Log::ClearCaptured();

        EXPECT_EQ(Preferences::GetString("language"), "En");
        EXPECT_EQ(Preferences::GetFloat("sensitivity"), 0.5f);
        EXPECT_FALSE(Preferences::HasKey("super-speed"));
        EXPECT_EQ(Preferences::GetInt("super-speed", 5), 5);
        // The four lookups above share a single line, because the complaint belongs to reading the
        // file.
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find(file.string()), std::string::npos) << Log::Captured()[0].text;
        EXPECT_NE(Log::Captured()[0].text.find(c.line), std::string::npos) << Log::Captured()[0].text;
        EXPECT_FALSE(fs::exists(folder.Path() / "preferences.json.damaged"));
    }
}

TEST_F(PreferencesTest, SecondDamagedFileDoesNotOverwriteTheFirstCopy) {
    for (const char* content : {"first damage", "second damage"}) {
        temporary.Write("config/nightward/preferences.json", content);
        Restart();
        // This lookup is what makes the store read the file and move it aside. In the first round
        // the copy becomes .damaged; in the second that name is taken, so the copy becomes
        // .damaged-2.
        EXPECT_FALSE(Preferences::HasKey("anything"));
    }
    EXPECT_EQ(TemporaryFolder::Read(Folder() / "preferences.json.damaged"), "first damage");
    EXPECT_EQ(TemporaryFolder::Read(Folder() / "preferences.json.damaged-2"), "second damage");
    EXPECT_EQ(Log::CapturedCount("is damaged"), 2);
}

// A file that is there but cannot be read would be replaced by the next save: it is kept aside
// instead, with one line. A folder in its place stands for it even when the tests run as root,
// whom file permissions do not stop.
TEST_F(PreferencesTest, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    // Each entry puts something unreadable at the path it is given. The lambdas return nothing, as
    // ASSERT_EQ requires, and a failed assertion leaves only the lambda, not the test.
    std::vector<std::function<void(const fs::path&)>> makeUnreadable = {
        [](const fs::path& file) { fs::create_directories(file / "inside"); },
        // Opening a FIFO for reading waits for a writer: the game must not hang at start.
        [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
    };
    if (::geteuid() != 0) {
        makeUnreadable.push_back([](const fs::path& file) {
            // The stream is a temporary that closes at the end of this statement, so the text is
            // on disk before the next line takes the permissions away.
            std::ofstream(file) << R"({"language": "Ru"})";
            fs::permissions(file, fs::perms::none);
        });
    }
    for (const auto& make : makeUnreadable) {
        TemporaryFolder folder;
        const fs::path file = folder.Path() / "preferences.json";
        make(file);
        Preferences::SetFilePath(file);
        Log::ClearCaptured();

        EXPECT_FALSE(Preferences::HasKey("language"));
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find("could not be read"), std::string::npos) << Log::Captured()[0].text;
        EXPECT_NE(Log::Captured()[0].text.find(file.string()), std::string::npos) << Log::Captured()[0].text;
        // Moving a file aside needs rights on its folder, not on the file, so it works for content
        // that nobody may read.
        EXPECT_TRUE(fs::exists(folder.Path() / "preferences.json.unreadable"));

        Preferences::SetInt("super-speed", 1);
        ASSERT_TRUE(Preferences::Save());
        Preferences::SetFilePath(file);
        EXPECT_EQ(Preferences::GetInt("super-speed"), 1);
        fs::permissions(folder.Path() / "preferences.json.unreadable", fs::perms::owner_all);
    }
}

TEST_F(PreferencesTest, SaveWritesAtomicallyAndSurvivesFailure) {
    Preferences::SetString("language", "En");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(TemporaryFolder::Entries(Folder()), std::vector<std::string>{"preferences.json"});

    // Something in the way of the file: the save fails with a line, no temporary file stays,
    // and the values are still there to be saved later.
    fs::remove(File());
    // A file cannot be renamed over a folder, not even by root. There must be no Restart before
    // the save: a fresh read would set the folder aside as unreadable, and the save would then
    // succeed.
    fs::create_directories(File() / "in-the-way");
    Preferences::SetString("language", "Ru");
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(Log::CapturedCount("Could not write"), 1);
    EXPECT_EQ(TemporaryFolder::Entries(Folder()), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(Preferences::GetString("language"), "Ru");

    fs::remove_all(File());
    EXPECT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetString("language"), "Ru");
}

TEST_F(PreferencesTest, ValuesTheFileCannotHoldDoNotBreakTheSave) {
    // The bytes FF and FE never occur in UTF-8. The key has to survive the save, but the test
    // leaves open what text it comes back with.
    Preferences::SetString("name", "bad \xff\xfe utf-8");
    Preferences::SetFloat("speed", 1.5f);
    // A value that is not finite is refused when it is set, with a line, and whatever the key held
    // stays: "speed" keeps 1.5, while "other" never had a value and remains absent.
    Preferences::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("other", std::numeric_limits<float>::infinity());
    EXPECT_EQ(Log::CapturedCount("not a finite number"), 2);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_TRUE(Preferences::HasKey("name"));
    EXPECT_EQ(Preferences::GetFloat("speed"), 1.5f);
    EXPECT_FALSE(Preferences::HasKey("other"));
    EXPECT_EQ(Log::CapturedCount("is damaged"), 0);
}

TEST(PreferencesLocation, DefaultFileIsInTheUsersConfigFolder) {
    TemporaryFolder temporary;
    ScopedEnvironment environment;
    environment.Set("HOME", temporary.Path().string());
    environment.Set("XDG_CONFIG_HOME", (temporary.Path() / "xdg").string());
    EXPECT_EQ(Preferences::DefaultFilePath(), temporary.Path() / "xdg/nightward/preferences.json");
    // A relative XDG_CONFIG_HOME is ignored, as if it were not set, and the path falls back to
    // .config under HOME.
    environment.Set("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(Preferences::DefaultFilePath(), temporary.Path() / ".config/nightward/preferences.json");
    environment.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(Preferences::DefaultFilePath(), temporary.Path() / ".config/nightward/preferences.json");
}

TEST(PreferencesLocation, AfterResetTheStoreNeverTouchesAFile) {
    TemporaryFolder temporary;
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", temporary.Path().string());
    // A real file waits at the default location, so a store that fell back to it after the reset
    // would find "Ru" and fail the test.
    temporary.Write("nightward/preferences.json", R"({"language": "Ru"})");
    Preferences::ResetForTests();
    EXPECT_FALSE(Preferences::HasKey("language"));
    Preferences::SetInt("super-speed", 1);
    // With no file to write to, a save still reports success and leaves the disk alone.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(TemporaryFolder::Read(temporary.Path() / "nightward/preferences.json"), R"({"language": "Ru"})");
    // Drops the value set above, since no fixture cleans up here.
    Preferences::ResetForTests();
}

}  // namespace
}  // namespace engine
