#pragma once

#include "game/persistence/SavedData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The save file "saveddata.data": one SavedData record as a binary object stream (header,
// library, class with typed members, end). The writer always produces the same fixed layout;
// the reader is a record parser that accepts any well-formed stream whose root object is a
// SavedData, whatever library name it carries, and refuses everything else with a reason.
class SavedDataFile {
public:
    struct DecodeResult {
        std::optional<SavedData> Data;  // set when the stream was accepted
        std::string Error;              // why it was refused, with the byte offset

        bool Ok() const { return Data.has_value(); }
    };

    enum class LoadOutcome {
        Loaded,   // the file was read and decoded
        Missing,  // no file: a new game
        Damaged,  // the file could not be read or decoded; it was set aside if possible
    };

    struct LoadResult {
        SavedData Data;  // the record read, or a new default record
        LoadOutcome Outcome = LoadOutcome::Missing;
        std::string Error;                   // set when Damaged
        std::filesystem::path SetAsidePath;  // where a damaged file went; empty if it stayed put
    };

    // The real file is under 1 KB; anything beyond this is not a save file and is not read.
    static constexpr std::uintmax_t MaxFileBytes = 64 * 1024;
    // Longest name (library, class, member) the reader accepts, in bytes. The writer refuses
    // longer library names so that it never writes a file it could not read back.
    static constexpr std::size_t MaxNameBytes = 4096;

    // The library name written into new files (a build setting, in display-name form).
    static std::string_view DefaultLibraryName();

    // Exactly 84 + n bytes, n being the library name's length prefix plus its bytes.
    static std::vector<std::uint8_t> Encode(const SavedData& data, std::string_view libraryName);
    // Never reads outside `bytes` and never allocates from a length it has not checked first.
    static DecodeResult Decode(std::span<const std::uint8_t> bytes);

    // Replaces the file atomically (temporary file in the same folder, flushed to disk, renamed
    // over the old one). On failure the old file is untouched, one line is logged, and it
    // returns false; `systemError` then gets the system's error number (0 when the system was
    // not asked).
    static bool Write(const std::filesystem::path& path, const SavedData& data,
                      std::string_view libraryName = DefaultLibraryName(), int* systemError = nullptr);
    // A missing file gives a new record. A file that cannot be read or decoded gives a new
    // record too, after one log line and after moving it aside to "<name>.damaged-<n>" (never
    // overwriting an earlier copy), so the player can always start and nothing is lost.
    static LoadResult Read(const std::filesystem::path& path);

    // An autoSaveIndex outside 0..3 is a well-formed value the game never writes. The decoder
    // keeps it (the format allows any int32) and the game passes the record through here before
    // applying it: such an index has no checkpoint to resume at, so it becomes 0 (a new game,
    // with a log line) rather than leaving the player with nowhere to spawn. isGameFinished is
    // kept as it is.
    static SavedData Sanitized(SavedData data);
};

}  // namespace game
