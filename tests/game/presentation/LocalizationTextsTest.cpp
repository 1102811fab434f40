// The game's real text resources: both languages hold the same ids, every id the game asks
// for, and every id the level data names.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"
#include "engine/data/Preferences.h"
#include "game/presentation/LocalizatonManager.h"
#include "tests/game/GameTest.h"

namespace {

namespace fs = std::filesystem;
using game::LocalizatonManager;

// The build must define this macro as the path of the assets folder. SOURCES is derived from it,
// so it has to stay below it: constants in one source file are initialised in order.
const fs::path ASSETS = NIGHTWARD_ASSETS_DIR;
const fs::path SOURCES = ASSETS.parent_path();

// A file that cannot be opened gives an empty string, which the JSON parser then rejects, so
// callers need no separate check for a missing file.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

nlohmann::json TextsOf(const char* language) {
    const fs::path file = ASSETS / "Localization" / language / "Texts.json";
    // The last argument turns parser exceptions off; bad input comes back as a discarded value
    // instead.
    const nlohmann::json root = nlohmann::json::parse(ReadFile(file), nullptr, false);
    // The order matters: operator[] on a const object must not be used with a key that is not
    // there, so contains() is asked first.
    if (root.is_discarded() || !root.is_object() || !root.contains("Texts") || !root["Texts"].is_object()) {
        ADD_FAILURE() << file << " is not a JSON object with a \"Texts\" object";
        // The failure is already recorded, so an empty object lets the caller go on comparing ids.
        return nlohmann::json::object();
    }
    return root["Texts"];
}

std::set<std::string> IdsOf(const nlohmann::json& texts) {
    std::set<std::string> ids;
    for (auto entry = texts.begin(); entry != texts.end(); ++entry) ids.insert(entry.key());
    return ids;
}

// The ids the game's own code asks for: its panels, messages, slides and menus.
const std::vector<std::string>& IdsTheGameAsksFor() {
    // Being static, the list is the same object on each call, so begin() and end() taken from two
    // separate calls belong together.
    static const std::vector<std::string> ids = {
        // in-game canvas
        "to_menu", "settings", "resume", "restart", "autosaving", "final_note_found", "final_corridor",
        "new_game_1", "autosave_1_onload", "morgue_nearby", "autosave_2_1_onload", "autosave_2_2_onload",
        "autosave_3_onLoad", "have_key_go_to_exit_1", "have_key_go_to_exit_2",
        // player
        "locked_default_door", "exit_door_key_took", "autosave_1_trigger", "final_door_closed",
        // main menu, game mode menu, loading screen
        "play", "credits", "quit", "rate_game", "mods", "campaign", "new_game", "continue", "back", "loading",
        "autosaving_warning",
        // slide shows
        "skip", "slideshow_1_1", "slideshow_1_2", "slideshow_2", "slideshow_3", "slideshow_4_1", "slideshow_4_2",
        "slideshow_5", "slideshow_6", "slideshow_7", "slideshow_8", "slideshow_9", "slideshow_10",
        // settings and mods panels
        "language", "sensivity", "mods-header", "more-mods", "super-speed", "how-get-mods", "enable", "disable",
    };
    return ids;
}

// Ids written as literals in the game's sources where a text is looked up or a message list is
// shown, so a line added to the code without its text is caught here.
std::set<std::string> IdsInGameSources() {
    // Matches when the literal is the whole argument: GetText("play") yields play, while
    // GetText("slideshow_" + n) does not match, because a closing bracket must follow the literal.
    static const std::regex lookup(R"re((?:LocalizatonManager::Text|GetText)\(\s*"([^"]+)"\s*\))re");
    // Captures what stands between the braces, across line breaks too; the literals are picked out
    // of it in a second pass below.
    static const std::regex byIds(R"re(ShowMessagesByIDs\(\s*\{([^}]*)\})re");
    // A literal followed by '+' is the start of an id built at run time; the table names those.
    static const std::regex literal(R"re("([^"]+)"(\s*\+)?)re");
    std::set<std::string> ids;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCES / "game")) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string source = ReadFile(entry.path());
        for (std::sregex_iterator it(source.begin(), source.end(), lookup), end; it != end; ++it) {
            ids.insert((*it)[1]);
        }
        for (std::sregex_iterator it(source.begin(), source.end(), byIds), end; it != end; ++it) {
            // A named copy is needed because the regex iterators below point into this string
            // while they run.
            const std::string list = (*it)[1];
            for (std::sregex_iterator id(list.begin(), list.end(), literal); id != end; ++id) {
                // Group 2 is the '+'. From {"quit", "slideshow_" + n} this keeps quit and drops
                // slideshow_.
                if (!(*id)[2].matched) ids.insert((*id)[1]);
            }
        }
    }
    return ids;
}

// Every id that scene and template files hold in door refusals, view remarks and phrase volumes.
void CollectLevelIds(const nlohmann::json& node, const std::string& where, std::set<std::string>& ids,
                     std::vector<std::string>& problems) {
    // Walks the whole tree depth first. Arrays and objects are entered, and a plain value reached
    // on its own ends the branch.
    if (node.is_array()) {
        for (const auto& item : node) CollectLevelIds(item, where, ids, problems);
        return;
    }
    if (!node.is_object()) return;
    for (auto entry = node.begin(); entry != node.end(); ++entry) {
        const std::string& key = entry.key();
        const nlohmann::json& value = entry.value();
        if (key == "MessageId" || key == "messageId") {
            // A null means that no message is set and is passed over; another type that is not a
            // string becomes a problem.
            if (value.is_string()) ids.insert(value.get<std::string>());
            else if (!value.is_null()) problems.push_back(where + ": " + key + " is not a text");
        } else if (key == "LockedMessagesIDs") {
            if (value.is_array()) {
                // Unlike a single MessageId, a null inside this list does count as a problem.
                for (const auto& id : value) {
                    if (id.is_string()) ids.insert(id.get<std::string>());
                    else problems.push_back(where + ": LockedMessagesIDs holds something that is not a text");
                }
            }
        } else {
            CollectLevelIds(value, where, ids, problems);
        }
    }
}

class LocalizationTextsTest : public test::GameTest {};

TEST_F(LocalizationTextsTest, BothLanguagesHoldTheSameIdsWithRealTexts) {
    const nlohmann::json en = TextsOf("En");
    const nlohmann::json ru = TextsOf("Ru");
    EXPECT_EQ(IdsOf(en), IdsOf(ru));

    // Works on UTF-8 bytes: a lead byte D0 or D1 followed by a continuation byte. "П" is D0 9F, so
    // "Привет" matches, while plain English letters never contain such bytes.
    static const std::regex cyrillic("[\xD0\xD1][\x80-\xBF]");
    // The pairs hold pointers, so the two JSON objects are not copied.
    for (const auto& [texts, language] : {std::pair{&en, "En"}, std::pair{&ru, "Ru"}}) {
        for (auto entry = texts->begin(); entry != texts->end(); ++entry) {
            SCOPED_TRACE(std::string(language) + " " + entry.key());
            // Has to stop the test, because get<std::string>() throws on a value of another type.
            ASSERT_TRUE(entry->is_string());
            const std::string text = entry->get<std::string>();
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find_first_not_of(" \t\n"), 0u) << "leading blank";
            // For "Hello " the last non-blank character is at 4 while size() - 1 is 5, so the
            // check fails.
            EXPECT_EQ(text.find_last_not_of(" \t\n"), text.size() - 1) << "trailing blank";
            // A Russian line without a Cyrillic letter is an English line left untranslated.
            if (std::string(language) == "Ru") {
                EXPECT_TRUE(std::regex_search(text, cyrillic)) << text;
            }
        }
    }
}

TEST_F(LocalizationTextsTest, EveryIdTheGameAsksForIsThere) {
    // The hand-kept list covers ids that are built at run time, and the source scan adds literals
    // that nobody entered in the list.
    std::set<std::string> wanted(IdsTheGameAsksFor().begin(), IdsTheGameAsksFor().end());
    const std::set<std::string> fromSources = IdsInGameSources();
    wanted.insert(fromSources.begin(), fromSources.end());

    const std::set<std::string> en = IdsOf(TextsOf("En"));
    const std::set<std::string> ru = IdsOf(TextsOf("Ru"));
    // Expectations rather than assertions, so one run names each missing id.
    for (const std::string& id : wanted) {
        EXPECT_TRUE(en.contains(id)) << "En lacks \"" << id << "\"";
        EXPECT_TRUE(ru.contains(id)) << "Ru lacks \"" << id << "\"";
    }
}

TEST_F(LocalizationTextsTest, EveryIdTheLevelDataNamesIsThere) {
    std::set<std::string> ids;
    std::vector<std::string> problems;
    for (const char* folder : {"Scenes", "Templates"}) {
        if (!fs::is_directory(ASSETS / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(ASSETS / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            const nlohmann::json data = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
            if (data.is_discarded()) continue;  // the scene loader's own tests report a broken file
            CollectLevelIds(data, entry.path().filename().string(), ids, problems);
        }
    }
    // Reported after the scan, so a wrongly typed id does not keep the remaining files from being
    // read.
    for (const std::string& problem : problems) ADD_FAILURE() << problem;

    const std::set<std::string> en = IdsOf(TextsOf("En"));
    const std::set<std::string> ru = IdsOf(TextsOf("Ru"));
    for (const std::string& id : ids) {
        EXPECT_TRUE(en.contains(id)) << "En lacks the level's \"" << id << "\"";
        EXPECT_TRUE(ru.contains(id)) << "Ru lacks the level's \"" << id << "\"";
    }
}

TEST_F(LocalizationTextsTest, ManagerFindsBothResourcesByLanguageName) {
    for (const char* language : {"En", "Ru"}) {
        SCOPED_TRACE(language);
        // No roots are set after the reset, so the manager must find the same files that TextsOf
        // reads through the engine's own roots.
        engine::ResetEngineForTests();
        engine::Preferences::SetString("language", language);
        auto& manager = engine::SceneManager::CreateObject("LocalizationManager").AddComponent<LocalizatonManager>();

        EXPECT_EQ(manager.GetText("play"), TextsOf(language)["play"].get<std::string>());
        for (const std::string& id : IdsTheGameAsksFor()) EXPECT_NE(manager.GetText(id), "") << id;
    }
}

}  // namespace
