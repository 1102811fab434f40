// The game's real text resources: both languages hold the same ids, every id the game asks
// for, and every id the level data names.
#include <algorithm>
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
    static const std::vector<std::string> ids = {
        // in-game canvas
        "to_menu",
        "settings",
        "resume",
        "restart",
        "autosaving",
        "final_note_found",
        "final_corridor",
        "new_game_1",
        "autosave_1_onload",
        "morgue_nearby",
        "autosave_2_1_onload",
        "autosave_2_2_onload",
        "autosave_3_onLoad",
        "have_key_go_to_exit_1",
        "have_key_go_to_exit_2",
        "save_failed_disk_full",
        "save_failed_not_writable",
        "save_failed",
        // player
        "locked_default_door",
        "exit_door_key_took",
        "autosave_1_trigger",
        "final_door_closed",
        // main menu, game mode menu, loading screen
        "play",
        "credits",
        "quit",
        "rate_game",
        "mods",
        "campaign",
        "new_game",
        "continue",
        "back",
        "loading",
        "autosaving_warning",
        // slide shows
        "skip",
        "slideshow_1_1",
        "slideshow_1_2",
        "slideshow_2",
        "slideshow_3",
        "slideshow_4_1",
        "slideshow_4_2",
        "slideshow_5",
        "slideshow_6",
        "slideshow_7",
        "slideshow_8",
        "slideshow_9",
        "slideshow_10",
        // settings and mods panels
        "language",
        "sensivity",
        "mods-header",
        "more-mods",
        "super-speed",
        "how-get-mods",
        "enable",
        "disable",
    };
    return ids;
}

// A small reader of the game's sources, enough to find the ids its text lookups use.
namespace source {

// The text from `open` (an opening bracket) to its partner, both excluded; string literals are
// skipped whole so a bracket inside one does not count.
std::string Inside(const std::string& text, std::size_t open) {
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : opening == '{' ? '}' : ']';
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                if (text[at] == '\\') ++at;
            }
            continue;
        }
        if (c == opening) ++depth;
        if (c == closing && --depth == 0) return text.substr(open + 1, at - open - 1);
    }
    return {};
}

// The arguments of a call (or the elements of an initialiser), split at their top-level commas.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < list.size(); ++at) {
        const char c = list[at];
        if (quoted) {
            if (c == '\\')
                part += list[at++];
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(' || c == '{' || c == '[' || c == '<') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']' || c == '>') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Every literal in `code`, except one followed by '+': the start of an id built at run time
// (the table of ids the game asks for names those).
std::set<std::string> Literals(const std::string& code) {
    static const std::regex literal(R"re("([^"]*)"(\s*\+)?)re");
    std::set<std::string> found;
    for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
        if (!(*it)[2].matched && (*it)[1].length() > 0) found.insert((*it)[1]);
    }
    return found;
}

// The literals `name` returns, when the file defines it: an id worked out by a helper.
std::set<std::string> Returned(const std::string& file, const std::string& name) {
    const std::regex definition("\\b" + name + R"re(\([^;{)]*\)\s*(?:const\s*)?\{)re");
    std::set<std::string> found;
    for (std::sregex_iterator it(file.begin(), file.end(), definition), end; it != end; ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
        static const std::regex returned(R"re(return\s+([^;]*);)re");
        const std::string body = Inside(file, open);
        for (std::sregex_iterator r(body.begin(), body.end(), returned); r != end; ++r) found.merge(Literals((*r)[1]));
    }
    return found;
}

// The literals a table gives for `field`: the file declares a struct with that field, and each
// `Struct{...}` in it holds the id at the field's place.
std::set<std::string> FromTables(const std::string& file, const std::string& field) {
    std::set<std::string> found;
    static const std::regex structure(R"re(struct\s+(\w+)\s*\{)re");
    for (std::sregex_iterator it(file.begin(), file.end(), structure), end; it != end; ++it) {
        const std::string name = (*it)[1];
        const std::string body = Inside(file, static_cast<std::size_t>(it->position() + it->length() - 1));
        std::vector<std::string> fields;
        static const std::regex member(R"re((\w+)\s*(?:=[^;]*)?;)re");
        for (std::sregex_iterator m(body.begin(), body.end(), member); m != end; ++m) fields.push_back((*m)[1]);
        const auto place = std::find(fields.begin(), fields.end(), field);
        if (place == fields.end()) continue;
        const std::size_t index = static_cast<std::size_t>(place - fields.begin());
        const std::regex row("\\b" + name + R"re(\{)re");
        for (std::sregex_iterator r(file.begin(), file.end(), row); r != end; ++r) {
            const std::vector<std::string> values =
                Split(Inside(file, static_cast<std::size_t>(r->position() + r->length() - 1)));
            if (index < values.size()) {
                const std::set<std::string> ids = Literals(values[index]);
                found.insert(ids.begin(), ids.end());
            }
        }
    }
    return found;
}

}  // namespace source

// Every id the game's sources look a text up by: a literal given to a lookup (also inside a
// choice, `on ? "setting_on" : "setting_off"`), the literals of a helper that works the id out
// (`CaptionIdOf(which)`), and the ids of a table whose field a lookup reads (`caption->textId`).
// A line added to the code without its text is caught here.
std::set<std::string> IdsInGameSources() {
    // The lookups, each with the place of its id among its arguments.
    struct Lookup {
        const char* name;
        std::size_t idArgument;
    };
    static const Lookup lookups[] = {
        {"LocalizatonManager::Text", 0},
        {"GetText", 0},
        {"ShowMessagesByIDs", 0},
        // The canvas's and the menus' captions: an id, or a text looked up in place.
        {"SetCaption", 1},
    };
    static const std::regex helper(R"re(^\s*(\w+)\s*\()re");
    static const std::regex field(R"re(^\s*[\w\]\[]+\s*(?:->|\.)\s*(\w+)\s*$)re");
    std::set<std::string> ids;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCES / "game")) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string file = ReadFile(entry.path());
        for (const Lookup& lookup : lookups) {
            const std::regex call("(?:^|[^\\w:])" + std::string(lookup.name) + R"re(\s*\()re");
            for (std::sregex_iterator it(file.begin(), file.end(), call), end; it != end; ++it) {
                const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
                const std::vector<std::string> arguments = source::Split(source::Inside(file, open));
                if (lookup.idArgument >= arguments.size()) continue;
                const std::string& id = arguments[lookup.idArgument];
                std::set<std::string> found = source::Literals(id);
                std::smatch named;
                if (std::regex_search(id, named, helper)) found.merge(source::Returned(file, named[1]));
                if (std::regex_match(id, named, field)) found.merge(source::FromTables(file, named[1]));
                ids.merge(found);
            }
        }
    }
    return ids;
}

// Every id that scene and template files hold in door refusals, view remarks, phrase volumes and
// the labels that show a text of their own.
void CollectLevelIds(const nlohmann::json& node, const std::string& where, std::set<std::string>& ids,
                     std::vector<std::string>& problems) {
    if (node.is_array()) {
        for (const auto& item : node) CollectLevelIds(item, where, ids, problems);
        return;
    }
    if (!node.is_object()) return;
    for (auto entry = node.begin(); entry != node.end(); ++entry) {
        const std::string& key = entry.key();
        const nlohmann::json& value = entry.value();
        // The message ids of views and phrase volumes, and the labels that read their own text.
        if (key == "MessageId" || key == "messageId" || key == "TextId") {
            if (value.is_string())
                ids.insert(value.get<std::string>());
            else if (!value.is_null())
                problems.push_back(where + ": " + key + " is not a text");
        } else if (key == "LockedMessagesIDs") {
            if (value.is_array()) {
                for (const auto& id : value) {
                    if (id.is_string())
                        ids.insert(id.get<std::string>());
                    else
                        problems.push_back(where + ": LockedMessagesIDs holds something that is not a text");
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
    std::set<std::string> wanted(IdsTheGameAsksFor().begin(), IdsTheGameAsksFor().end());
    const std::set<std::string> fromSources = IdsInGameSources();
    wanted.insert(fromSources.begin(), fromSources.end());
    // The reader finds each way the sources name an id: a literal, a choice between two, a
    // helper's answer, a table's field, a caption set by id.
    for (const char* id : {"press_a_key", "setting_off", "button_look", "caption_knock", "morgue_nearby", "restart"}) {
        EXPECT_TRUE(fromSources.contains(id)) << "the reading of the sources misses \"" << id << "\"";
    }

    const std::set<std::string> en = IdsOf(TextsOf("En"));
    const std::set<std::string> ru = IdsOf(TextsOf("Ru"));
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
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    EXPECT_TRUE(ids.contains("tab_general")) << "a settings label's own text id";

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
