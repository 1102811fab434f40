#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Reason(int error) { return std::strerror(error); }

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too. Some file systems refuse to
// sync a folder; the file itself is safe by then, so that is not worth a log line.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Looks, then renames: another process could take the name in between, so only for where
// nothing better is on offer.
bool RenameUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) {
        error = EEXIST;
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errno;
    return false;
}

// A rename that fails instead of replacing an existing target.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
#ifdef __EMSCRIPTEN__
    // The browser's in-memory files have no hard links, and only this thread ever touches them,
    // so nothing can take the name between the look and the rename.
    return RenameUnlessTaken(from, to, error);
#else
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS) return false;
#endif
    // The file system cannot refuse for us: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    error = errno;
    // A folder has no hard links, nor has every file system (FAT, some network shares); a
    // damaged file left in place would be overwritten by the next save.
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) return false;
    return RenameUnlessTaken(from, to, error);
#endif
}

}  // namespace

bool FileSystem::Exists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

std::optional<std::string> FileSystem::ReadFile(const std::filesystem::path& file, std::string* failure,
                                                std::uintmax_t maxBytes) {
    const auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (failure) {
            *failure = reason;
        } else {
            Log::Error("Could not read \"" + file.string() + "\": " + reason);
        }
        return std::nullopt;
    };
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer for ever. The
    // kind is checked on what was opened, so a swap between a check and the open cannot fool it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return fail(Reason(errno));
    }
    const auto failAndClose = [&](const std::string& reason) {
        ::close(fd);
        return fail(reason);
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0) return failAndClose(Reason(errno));
    if (S_ISDIR(status.st_mode)) return failAndClose("it is a folder, not a file");
    if (!S_ISREG(status.st_mode)) return failAndClose("it is not a regular file");
    // Refused before a byte is read: a file of gigabytes would take that much memory first.
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        return failAndClose("it is " + std::to_string(status.st_size) + " bytes, larger than the limit of " +
                            std::to_string(maxBytes) + " bytes");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    // Read one byte past the limit, so a file that grows while it is read is caught too.
    std::string content;
    std::vector<char> buffer(64 * 1024);
    while (content.size() <= maxBytes) {
        const std::size_t want = std::min<std::uintmax_t>(buffer.size(), maxBytes + 1 - content.size());
        const ssize_t got = ::read(fd, buffer.data(), want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failAndClose(Reason(errno));
        }
        if (got == 0) break;
        content.append(buffer.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    if (content.size() > maxBytes) {
        return fail("it is larger than the limit of " + std::to_string(maxBytes) + " bytes");
    }
    return content;
}

namespace {

struct InjectedFailures {
    int count = 0;
    int error = EIO;
};
InjectedFailures& InjectedWriteFailures() {
    static InjectedFailures failures;
    return failures;
}

// What one attempt of the replace did: nothing failed when `what` is empty.
struct Attempt {
    std::string what;
    int error = 0;
};

// Our temporary files are ".<name>.tmp-<pid>-XXXXXX"; earlier builds wrote the save's as
// "<name>.tmp-<pid>-<n>", which are cleaned up too.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    return entry.starts_with("." + name + ".tmp-") || entry.starts_with(name + ".tmp-");
}

// One attempt of the atomic replace. The temporary file is locked for as long as this process
// may still rename it (see RemoveLeftoverTemporaries).
Attempt ReplaceOnce(const std::filesystem::path& file, const std::filesystem::path& folder, std::string_view bytes) {
    // A hidden name in the same folder: the rename stays on one file system, and a reader that
    // lists the folder does not take a half-written file for a real one. The random part makes
    // every attempt's name new, so a leftover can never be in the way.
    const std::string pattern =
        (folder / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    std::vector<char> temporaryName(pattern.begin(), pattern.end());
    temporaryName.push_back('\0');
    const int fd = ::mkostemp(temporaryName.data(), O_CLOEXEC);
    if (fd < 0) return {"cannot create a temporary file: " + Reason(errno), errno};
    const char* temporary = temporaryName.data();

    auto fail = [&](std::string_view what, int error) {
        ::close(fd);
        ::unlink(temporary);
        return Attempt{std::string(what) + ": " + Reason(error), error};
    };
    if (::flock(fd, LOCK_EX) != 0) return fail("locking the temporary file", errno);
    if (!WriteAll(fd, bytes)) return fail("writing", errno);
    if (::fsync(fd) != 0) return fail("flushing to disk", errno);
    if (InjectedWriteFailures().count > 0) {
        --InjectedWriteFailures().count;
        return fail("replacing the old file", InjectedWriteFailures().error);
    }
    if (std::rename(temporary, file.c_str()) != 0) return fail("replacing the old file", errno);
    // The bytes are on disk already (fsync above), so a failing close loses nothing.
    ::close(fd);
    SyncFolder(folder);
    return {};
}

}  // namespace

bool FileSystem::WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* failure,
                                     int* systemError) {
    const auto report = [&](const std::string& reason, int error) {
        if (systemError) *systemError = error;
        if (failure) {
            *failure = reason;
        } else {
            Log::Error("Could not write \"" + file.string() + "\": " + reason);
        }
        return false;
    };
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) return report("cannot create its folder: " + folderError.message(), folderError.value());

    // A passing fault (a temporary file removed under us by a second copy of the game cleaning
    // up, a full disk that a moment later is not) should not cost the player a checkpoint.
    const Attempt first = ReplaceOnce(file, folder, bytes);
    if (first.what.empty()) return true;
    const Attempt second = ReplaceOnce(file, folder, bytes);
    if (second.what.empty()) return true;
    return report(second.what == first.what ? second.what + " (also on a second try)"
                                            : first.what + "; on a second try: " + second.what,
                  second.error);
}

bool FileSystem::WriteFile(const std::filesystem::path& file, std::string_view bytes, std::string* failure) {
    const auto fail = [&](const std::string& reason) {
        if (failure) {
            *failure = reason;
        } else {
            Log::Error("Could not write \"" + file.string() + "\": " + reason);
        }
        return false;
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return fail(Reason(errno));
    if (!WriteAll(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        return fail(Reason(error));
    }
    if (::close(fd) != 0) return fail(Reason(errno));
    return true;
}

int FileSystem::RemoveLeftoverTemporaries(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = file.filename().string();
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path candidate = entry->path();
        if (!IsTemporaryOf(candidate.filename().string(), name)) continue;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) continue;
        struct stat status {};
        // A lock that can be taken has no living writer; a writer that is still at work keeps
        // its file.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(candidate.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

void FileSystem::FailNextWriteAttemptsForTests(int count, int error) { InjectedWriteFailures() = {count, error}; }

std::optional<std::filesystem::path> FileSystem::SetAside(const std::filesystem::path& file, std::string_view tag,
                                                          CopyNames names, std::string* failure) {
    // Nobody should need more copies than this; past it the file is left in place.
    constexpr int MostCopies = 1000;
    const std::string base = file.string() + "." + std::string(tag);
    for (int copy = 1; copy <= MostCopies; ++copy) {
        const bool numbered = copy > 1 || names == CopyNames::AllNumbered;
        std::filesystem::path target = numbered ? base + "-" + std::to_string(copy) : base;
        int error = 0;
        if (RenameNoReplace(file, target, error)) return target;
        if (error != EEXIST) {
            if (failure) *failure = Reason(error);
            return std::nullopt;
        }
    }
    if (failure) *failure = std::to_string(MostCopies) + " " + std::string(tag) + " copies already kept";
    return std::nullopt;
}

bool FileSystem::Delete(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::remove(file, error);
    return !error;
}

}  // namespace engine
