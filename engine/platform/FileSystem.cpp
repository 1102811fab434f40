#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Reason(int error) { return std::strerror(error); }

void LogWriteFailure(const std::filesystem::path& file, std::string_view what, int error) {
    Log::Error("Could not write \"" + file.string() + "\": " + std::string(what) + ": " + Reason(error));
}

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

// A rename that fails instead of replacing an existing target.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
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
    return false;
}

}  // namespace

bool FileSystem::Exists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

std::optional<std::string> FileSystem::ReadFile(const std::filesystem::path& file, std::string* failure) {
    const auto fail = [&](int error) -> std::optional<std::string> {
        const std::string reason = Reason(error);
        if (failure) {
            *failure = reason;
        } else {
            Log::Error("Could not read \"" + file.string() + "\": " + reason);
        }
        return std::nullopt;
    };
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return fail(errno);
    }
    std::string content;
    std::vector<char> buffer(64 * 1024);
    while (true) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return fail(error);
        }
        if (got == 0) break;
        content.append(buffer.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

bool FileSystem::WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        Log::Error("Could not write \"" + file.string() + "\": cannot create its folder: " +
                   folderError.message());
        return false;
    }

    // A hidden name in the same folder: the rename stays on one file system, and a reader that
    // lists the folder does not take a half-written file for a real one.
    std::string pattern = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> temporaryName(pattern.begin(), pattern.end());
    temporaryName.push_back('\0');
    int fd = ::mkostemp(temporaryName.data(), O_CLOEXEC);
    if (fd < 0) {
        LogWriteFailure(file, "cannot create a temporary file", errno);
        return false;
    }
    const char* temporary = temporaryName.data();

    auto fail = [&](std::string_view what, int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary);
        LogWriteFailure(file, what, error);
        return false;
    };
    if (!WriteAll(fd, bytes)) return fail("writing", errno);
    if (::fsync(fd) != 0) return fail("flushing to disk", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("closing", errno);
    if (std::rename(temporary, file.c_str()) != 0) return fail("replacing the old file", errno);
    SyncFolder(folder);
    return true;
}

std::optional<std::filesystem::path> FileSystem::SetAside(const std::filesystem::path& file,
                                                          std::string_view tag) {
    const std::string base = file.string() + "." + std::string(tag);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::filesystem::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        int error = 0;
        if (RenameNoReplace(file, target, error)) return target;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool FileSystem::Delete(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::remove(file, error);
    return !error;
}

}  // namespace engine
