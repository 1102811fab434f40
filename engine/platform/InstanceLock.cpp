/*
 * Tries once, in the constructor, for an exclusive lock on a file in the folder, and keeps the
 * descriptor open until destruction because the lock lives on it.
 */
#include "engine/platform/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

InstanceLock::InstanceLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FILE_NAME;
    // Not checked: if the folder is still missing, the open below fails and gives the reason.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = "cannot open \"" + file.string() + "\": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        status = Status::Held;
        return;
    }
    // Saved first, since close may overwrite errno.
    const int reason = errno;
    ::close(fd);
    // Keeps the destructor from closing this number again.
    fd = -1;
    if (reason == EWOULDBLOCK) {
        status = Status::InUse;
        return;
    }
    failure = "cannot lock \"" + file.string() + "\": " + std::strerror(reason);
}

InstanceLock::~InstanceLock() {
    // Closing the file lifts the lock; the file stays for the next run.
    if (fd >= 0) ::close(fd);
}

}  // namespace engine
