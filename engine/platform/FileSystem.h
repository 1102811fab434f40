#pragma once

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

    // The whole content, bytes as they are. Nothing when the file is missing (not logged: the
    // caller knows whether that is normal) or cannot be read (logged; with `failure` given, the
    // reason goes there instead, so the caller can tell the whole story in one line).
    static std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* failure = nullptr);

    // Replaces `file` with `bytes` so that a crash or power loss leaves either the old content or
    // the new one, never a mix: a temporary file in the same folder is written, flushed to disk
    // and renamed over the target. Creates the folder when needed. False (logged) on failure; the
    // temporary file never stays behind.
    static bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

    // Renames `file` to "<file>.<tag>", or "<file>.<tag>-2", "-3"... when that name is taken, so
    // an earlier copy is never overwritten. Returns the new path, or nothing when the rename
    // failed (nothing logged; the caller tells the story in one line).
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                                         std::string_view tag);

    // Removes a file; true when it is gone afterwards (also when it never existed).
    static bool Delete(const std::filesystem::path& file);
};

}  // namespace engine
