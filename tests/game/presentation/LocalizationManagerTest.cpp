/*
 * Checks how LocalizatonManager picks a language, loads that language's text resource and answers
 * lookups, with small resources written to a temporary folder. The fixture points
 * engine::Resources at the folder; a case sets the system language and the preference "language",
 * creates a manager on a scene object, and reads texts from that manager or through the static
 * Text. The manager takes its language and texts on creation and again on Localize, so a case must
 * have its inputs in place before either step. The two cases that loop over a table reset the
 * engine for each row and then name the resource root again.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "game/presentation/LocalizatonManager.h"
#include "tests/game/GameTest.h"

namespace {

namespace fs = std::filesystem;
using engine::SystemLanguage;
using game::LANGUAGE;
using game::LocalizatonManager;

// A resource root of our own holding small text resources, so the cases do not depend on the
// game's real lines.
class LocalizationManagerTest : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The random number keeps two test processes on one machine from writing into the same
        // folder.
        root = fs::temp_directory_path() / ("nightward-texts-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        engine::Resources::SetRoots({root});
        WriteTexts("En", R"({"Texts": {"greeting": "Hello", "door": "It's locked."}})");
        WriteTexts("Ru", R"({"Texts": {"greeting": "Привет", "door": "Заперто."}})");
    }
    void TearDown() override {
        // The folder is removed last, after the base class has finished with the engine that was
        // reading from it.
        GameTest::TearDown();
        // With an error code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the case.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Replaces the language's whole file, since opening the stream truncates it. Binary mode keeps
    // the bytes exactly as given, which the damaged contents need. The stream is a temporary, so
    // the file is closed by the end of the statement and a manager created next reads it complete.
    void WriteTexts(const std::string& language, const std::string& content) {
        const fs::path folder = root / "Localization" / language;
        fs::create_directories(folder);
        std::ofstream(folder / "Texts.json", std::ios::binary) << content;
    }

    // The scene object owns the component, so the reference is good only as long as that object
    // lives. The language is already chosen and its texts loaded when this returns.
    static LocalizatonManager& CreateManager(const std::string& name = "LocalizationManager") {
        return engine::SceneManager::CreateObject(name).AddComponent<LocalizatonManager>();
    }

    fs::path root;
};

// One row: the inputs are `system` and `stored`, the rest is expected. `selected` is the language
// the preference names, `autoSelected` the one derived from the system. In each row exactly one of
// the two is not None, and `current` equals that one.
struct LanguageCase {
    const char* name;
    SystemLanguage system;
    std::optional<std::string> stored;  // the preference "language"; none when absent
    LANGUAGE selected;
    LANGUAGE autoSelected;
    LANGUAGE current;
    const char* greeting;
};

TEST_F(LocalizationManagerTest, ChoosesLanguageFromPreferenceOrSystem) {
    // A stored value counts only when it matches a language name exactly. For "en" on a Russian
    // phone nothing matches, so the selected language stays None, the system language gives Ru,
    // and the greeting is the Russian one.
    const LanguageCase cases[] = {
        {"Ukrainian phone, first start", SystemLanguage::Ukrainian, std::nullopt, LANGUAGE::None, LANGUAGE::Ru,
         LANGUAGE::Ru, "Привет"},
        {"Russian phone", SystemLanguage::Russian, std::nullopt, LANGUAGE::None, LANGUAGE::Ru, LANGUAGE::Ru, "Привет"},
        {"Belarusian phone", SystemLanguage::Belarusian, std::nullopt, LANGUAGE::None, LANGUAGE::Ru, LANGUAGE::Ru,
         "Привет"},
        {"German phone", SystemLanguage::German, std::nullopt, LANGUAGE::None, LANGUAGE::En, LANGUAGE::En, "Hello"},
        {"unknown language", SystemLanguage::Unknown, std::nullopt, LANGUAGE::None, LANGUAGE::En, LANGUAGE::En,
         "Hello"},
        {"stored En on a Russian phone", SystemLanguage::Russian, "En", LANGUAGE::En, LANGUAGE::None, LANGUAGE::En,
         "Hello"},
        {"stored Ru on a German phone", SystemLanguage::German, "Ru", LANGUAGE::Ru, LANGUAGE::None, LANGUAGE::Ru,
         "Привет"},
        {"stored None is no choice", SystemLanguage::Ukrainian, "None", LANGUAGE::None, LANGUAGE::Ru, LANGUAGE::Ru,
         "Привет"},
        {"stored name of no language", SystemLanguage::German, "Klingon", LANGUAGE::None, LANGUAGE::En, LANGUAGE::En,
         "Hello"},
        {"names are case-sensitive", SystemLanguage::Russian, "en", LANGUAGE::None, LANGUAGE::Ru, LANGUAGE::Ru,
         "Привет"},
        {"stored empty text", SystemLanguage::Russian, "", LANGUAGE::None, LANGUAGE::Ru, LANGUAGE::Ru, "Привет"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine keeps the manager and settings of the row before out of this one. The
        // root belongs to the engine's static state, so it is named again afterwards.
        engine::ResetEngineForTests();
        engine::Resources::SetRoots({root});
        engine::Application::SetSystemLanguage(c.system);
        if (c.stored) engine::Preferences::SetString("language", *c.stored);

        LocalizatonManager& manager = CreateManager();

        EXPECT_EQ(manager.SelectedLanguage, c.selected);
        EXPECT_EQ(manager.AutoSelectedLanguage, c.autoSelected);
        EXPECT_EQ(manager.CurrentLanguage, c.current);
        EXPECT_TRUE(manager.IsLoaded);
        EXPECT_EQ(manager.GetText("greeting"), c.greeting);
        EXPECT_EQ(LocalizatonManager::Text("greeting"), c.greeting);
    }
}

TEST_F(LocalizationManagerTest, PreferenceHoldingAnIntegerFollowsTheSystemAndSaysWhy) {
    engine::Application::SetSystemLanguage(SystemLanguage::Ukrainian);
    // A value of the wrong type is treated like no choice: the system language decides, Ukrainian
    // giving Ru, and a single log line quotes the value found.
    engine::Preferences::SetInt("language", 2);

    LocalizatonManager& manager = CreateManager();

    EXPECT_EQ(manager.CurrentLanguage, LANGUAGE::Ru);
    EXPECT_EQ(engine::Log::CapturedCount("preference \"language\" holds 2, which is not"), 1);
}

TEST_F(LocalizationManagerTest, SettingsChoiceSwitchesLookupsAndKeepsTheDerivedLanguage) {
    engine::Application::SetSystemLanguage(SystemLanguage::Russian);
    LocalizatonManager& manager = CreateManager();
    ASSERT_EQ(manager.GetText("door"), "Заперто.");

    // The settings panel writes the preference, then asks for the texts again.
    engine::Preferences::SetString("language", "En");
    manager.Localize();
    EXPECT_EQ(manager.CurrentLanguage, LANGUAGE::En);
    EXPECT_EQ(manager.SelectedLanguage, LANGUAGE::En);
    // A choice made later does not clear the language derived at creation. A manager created with
    // a choice already stored has None here instead, as the table of the first case shows.
    EXPECT_EQ(manager.AutoSelectedLanguage, LANGUAGE::Ru);
    EXPECT_EQ(LocalizatonManager::Text("door"), "It's locked.");

    engine::Preferences::SetString("language", "Ru");
    manager.Localize();
    EXPECT_EQ(LocalizatonManager::Text("door"), "Заперто.");
}

// The player sees an empty line for a missing id; the log says once which id, in which language.
TEST_F(LocalizationManagerTest, MissingIdAndNoManagerGiveEmptyText) {
    // No manager exists yet, and the static lookup must still answer with an empty text.
    EXPECT_EQ(LocalizatonManager::Text("greeting"), "");
    LocalizatonManager& manager = CreateManager();
    // Drops whatever creating the manager logged, so the counts below cover the lookups alone.
    engine::Log::ClearCaptured();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(LocalizatonManager::Text("no_such_id"), "");
        EXPECT_EQ(LocalizatonManager::Text("Greeting"), "");
        EXPECT_EQ(LocalizatonManager::Text("greeting"), "Hello");
    }
    // Three rounds with two missing ids make six failed lookups but only two lines, one for each
    // id. "Greeting" is missing because ids are case-sensitive.
    EXPECT_EQ(engine::Log::Captured().size(), 2u);
    EXPECT_EQ(engine::Log::CapturedCount("text id \"no_such_id\" is missing from the En texts"), 1);
    EXPECT_EQ(engine::Log::CapturedCount("text id \"Greeting\" is missing from the En texts"), 1);

    // The same id is missing from the other language too: that is its own line.
    engine::Preferences::SetString(LocalizatonManager::LANGUAGE_PREFERENCE, "Ru");
    manager.Localize();
    EXPECT_EQ(LocalizatonManager::Text("no_such_id"), "");
    EXPECT_EQ(LocalizatonManager::Text("no_such_id"), "");
    EXPECT_EQ(engine::Log::CapturedCount("text id \"no_such_id\" is missing from the Ru texts"), 1);
    // Two lines from the En texts plus one from the Ru texts; the repeated lookup after the switch
    // adds none.
    EXPECT_EQ(engine::Log::Captured().size(), 3u);
}

TEST_F(LocalizationManagerTest, DamagedTextResourceLeavesEveryTextEmptyButStillLoads) {
    struct DamageCase {
        const char* name;
        std::optional<std::string> content;  // none: the file is not there
    };
    // Each row must spoil the whole resource, even where the greeting itself is readable. The byte
    // FF cannot occur in valid UTF-8, and 1e999 lies beyond the largest double, about 1.8e308. The
    // member name is case-sensitive, so "texts" does not stand in for "Texts".
    const DamageCase cases[] = {
        {"missing file", std::nullopt},
        {"empty file", ""},
        {"cut short", R"({"Texts": {"greeting": "Прив)"},
        {"not JSON", "greeting = Привет"},
        {"root is a list", R"([{"Texts": {"greeting": "Привет"}}])"},
        {"no Texts member", R"({"texts": {"greeting": "Привет"}})"},
        {"Texts is not an object", R"({"Texts": ["Привет"]})"},
        {"broken UTF-8", "{\"Texts\": {\"greeting\": \"\xD0\x9F\xFF\"}}"},
        {"number beyond a double", R"({"Texts": {"greeting": "Привет", "size": 1e999}})"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngineForTests();
        engine::Resources::SetRoots({root});
        engine::Log::ClearCaptured();
        // Removes the good file from SetUp or the content of the row before; otherwise the
        // "missing file" row would find a file.
        fs::remove_all(root / "Localization" / "Ru");
        if (c.content) WriteTexts("Ru", *c.content);
        engine::Application::SetSystemLanguage(SystemLanguage::Russian);

        LocalizatonManager& manager = CreateManager();

        // IsLoaded says that loading has finished, not that there are texts. Code waiting for it
        // goes on even with a damaged resource.
        EXPECT_TRUE(manager.IsLoaded);
        EXPECT_EQ(manager.CurrentLanguage, LANGUAGE::Ru);
        EXPECT_EQ(manager.GetText("greeting"), "");
        EXPECT_EQ(engine::Log::CapturedCount("Localization/Ru/Texts"), 1);
    }
    // A translator's slip is found by its line.
    engine::Log::ClearCaptured();
    WriteTexts("Ru", "{\"Texts\": {\n  \"greeting\": \"Привет\"\n  \"farewell\": \"Пока\"\n}}");
    CreateManager();
    EXPECT_TRUE(engine::Log::CapturedContains("is not valid JSON at line 3, column"))
        << engine::Log::Captured().back().text;
}

TEST_F(LocalizationManagerTest, SwitchingToDamagedLanguageDropsTheOldTexts) {
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    LocalizatonManager& manager = CreateManager();
    ASSERT_EQ(manager.GetText("greeting"), "Hello");

    // Replaces the good Ru file while the manager holds the En texts; the damage is met when
    // Localize loads Ru.
    WriteTexts("Ru", "{\"Texts\": ");
    engine::Preferences::SetString("language", "Ru");
    manager.Localize();

    // Showing English lines under a Russian choice would hide the fault; empty makes it plain.
    EXPECT_EQ(manager.CurrentLanguage, LANGUAGE::Ru);
    EXPECT_EQ(manager.GetText("greeting"), "");
    EXPECT_TRUE(manager.IsLoaded);
}

TEST_F(LocalizationManagerTest, TextThatIsNotAStringReadsEmptyAndIsReported) {
    // Three values are not strings: a number, a list and a null. They share one log line with
    // their count, while "greeting" beside them stays usable and the extra "Version" member does
    // no harm.
    WriteTexts("En", R"({"Version": 3, "Texts": {"greeting": "Hello", "count": 5, "list": ["a"], "door": null}})");
    engine::Application::SetSystemLanguage(SystemLanguage::English);

    LocalizatonManager& manager = CreateManager();

    EXPECT_EQ(manager.GetText("greeting"), "Hello");
    EXPECT_EQ(manager.GetText("count"), "");
    EXPECT_EQ(manager.GetText("list"), "");
    EXPECT_EQ(manager.GetText("door"), "");
    EXPECT_EQ(engine::Log::CapturedCount("3 id(s) whose value is not a text"), 1);
}

TEST_F(LocalizationManagerTest, NewestManagerReplacesTheOlderAndLivesAcrossLoads) {
    // The builder adds nothing and reports success, so whatever is found after the load has been
    // carried over from before.
    engine::SceneManager::RegisterScene("empty", [](engine::Scene&) { return true; });
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    LocalizatonManager& first = CreateManager("first");
    ASSERT_EQ(LocalizatonManager::Instance(), &first);

    engine::SceneManager::LoadScene("empty");
    Frames(1);
    ASSERT_EQ(LocalizatonManager::Instance(), &first);
    EXPECT_NE(engine::SceneManager::Find("first"), nullptr);

    LocalizatonManager& second = CreateManager("second");
    // The newer manager takes over and the older one's whole object goes; its absence is checked
    // once a frame has passed.
    Frames(1);
    EXPECT_EQ(LocalizatonManager::Instance(), &second);
    EXPECT_EQ(engine::SceneManager::Find("first"), nullptr);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<LocalizatonManager>().size(), 1u);
    EXPECT_EQ(LocalizatonManager::Text("greeting"), "Hello");
}

TEST_F(LocalizationManagerTest, SecondManagerOnTheSameObjectKeepsTheObject) {
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    engine::SceneObject& object = engine::SceneManager::CreateObject("LocalizationManager");
    object.AddComponent<LocalizatonManager>();
    // Here both managers share an object, so only the older component may go. Removing the whole
    // object, as happens with separate objects, would take the new manager with it.
    LocalizatonManager& second = object.AddComponent<LocalizatonManager>();
    Frames(1);

    EXPECT_EQ(LocalizatonManager::Instance(), &second);
    EXPECT_EQ(engine::SceneManager::Find("LocalizationManager"), &object);
    EXPECT_EQ(object.GetComponents<LocalizatonManager>().size(), 1u);
}

}  // namespace
