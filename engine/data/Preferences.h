#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The player's small settings (language, unlocked modes): a key-value store kept in
// "<config folder>/nightward/preferences.json", where the config folder is $XDG_CONFIG_HOME or
// ~/.config. Each key holds an int, a float or a string and keeps that kind across saves; reading
// a key as another kind gives the default. The file is read on first use and written by Save
// (the app also saves at quit), atomically. A damaged file is set aside beside the original
// ("preferences.json.damaged", never overwriting an earlier one) and the store starts empty; a
// file whose members are a few values of a kind it cannot keep (a hand edit) keeps the others,
// and each bad one takes its default with a line naming it.
class Preferences {
public:
    static bool HasKey(std::string_view key);

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // A value that is not finite cannot be written to the file: it is refused with a log line.
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    // The key's value as the file writes it ("5", "0.5", "\"ru\""), whatever its kind, for a
    // line that says what a key holds; "nothing" for a missing key.
    static std::string Describe(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Bumped by every change of the values (set, delete, read from the file, another file, a
    // reset): what a reader worked out from them holds while this stands.
    static std::uint64_t Version();

    // Writes the store to its file when something changed since the last save. False (logged)
    // when the file could not be written; the values stay in memory either way.
    static bool Save();

    static std::filesystem::path DefaultFilePath();
    static std::filesystem::path FilePath();
    // Another file (tests, a portable install). Unsaved changes are dropped; the new file is read
    // on next use.
    static void SetFilePath(std::filesystem::path file);

    // Empty, nothing unsaved, and kept in memory only until SetFilePath names a file, so a test
    // never reads or writes the player's real preferences.
    static void ResetForTests();
};

}  // namespace engine
