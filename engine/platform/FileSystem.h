#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// File helpers for the few files the game owns (preferences, the save file). Each failure that
// matters is logged once here, with the path and the system's reason, so callers only decide
// what to do next.
class FileSystem {
public:
    // True when `file` exists and is a regular file (or a link to one).
    static bool Exists(const std::filesystem::path& file);

    // The whole content, bytes as they are, of a regular file (or a link to one) of at most
    // `maxBytes`. Nothing when the file is missing (not logged: the caller knows whether that is
    // normal) or cannot be read, is not a regular file (a FIFO or a device would block the game
    // or never end) or is larger than the limit (logged; with `failure` given, the reason goes
    // there instead, so the caller can tell the whole story in one line).
    static std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* failure = nullptr,
                                               std::uintmax_t maxBytes = DefaultMaxReadBytes);
    // Far above any file the game reads (the largest scene is a few MB).
    static constexpr std::uintmax_t DefaultMaxReadBytes = 256ull * 1024 * 1024;

    // Replaces `file` with `bytes` so that a crash or power loss leaves either the old content or
    // the new one, never a mix: a temporary file in the same folder is written, flushed to disk
    // and renamed over the target. Creates the folder when needed. An attempt that fails is tried
    // once more under a fresh temporary name before it counts as a failure. False on failure
    // (logged; with `failure` given, the reason goes there instead); the old file is untouched and
    // no temporary file stays behind. `systemError` gets the system's error number of the last
    // attempt (ENOSPC for a full disk...), so a caller can tell the player what went wrong.
    static bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                    std::string* failure = nullptr, int* systemError = nullptr);

    // Writes `bytes` to `file` in place (creating or truncating it), for files the game makes for
    // the player rather than keeps (a screenshot): it may be a device or a pipe, so there is no
    // temporary file. False when any step fails, also the final close (a full disk may only say
    // so then); logged, or with `failure` given, the reason goes there.
    static bool WriteFile(const std::filesystem::path& file, std::string_view bytes, std::string* failure = nullptr);

    // Removes the temporary files that writers of `file` left behind when they were killed
    // half-way. A writer holds a lock on its temporary file while it lives, so a file whose lock
    // can be taken belongs to a process that is gone; files of live writers stay. Returns how
    // many were removed. Readers call it when the game starts.
    static int RemoveLeftoverTemporaries(const std::filesystem::path& file);

    // Tests: the next `count` attempts of WriteFileAtomically fail just before the rename with
    // the system error `error`, as if the disk had refused, so the retry and the report can be seen.
    static void FailNextWriteAttemptsForTests(int count, int error = EIO);

    // How the copies that SetAside keeps are named. Players' folders already hold both kinds:
    // the preferences' "<file>.<tag>", then "<file>.<tag>-2", "-3"...; the save's
    // "<file>.<tag>-1", "-2"... from the first copy on.
    enum class CopyNames { FirstUnnumbered, AllNumbered };

    // Renames `file` to the first free name of `names`, so an earlier copy is never overwritten.
    // Returns the new path, or nothing when the rename failed (nothing logged; with `failure`
    // given, the reason goes there, so the caller tells the story in one line).
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string_view tag,
                                                         CopyNames names = CopyNames::FirstUnnumbered,
                                                         std::string* failure = nullptr);

    // Removes a file; true when it is gone afterwards (also when it never existed).
    static bool Delete(const std::filesystem::path& file);
};

}  // namespace engine
