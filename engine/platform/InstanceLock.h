#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Keeps a second run of the game off a data folder that a run already uses: both would write
// the same save, each over the other's. The lock is the system's advisory lock on a file in the
// folder, so it goes with its process however the process ends: a crash leaves no stale lock.
class InstanceLock {
public:
    enum class Status {
        Held,   // this run has the folder to itself
        InUse,  // another run holds the folder
        Failed  // the lock file could not be made (a read-only folder): see Failure()
    };

    // Takes the lock of `folder`, making the folder and the lock file when they are missing.
    explicit InstanceLock(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Status GetStatus() const { return status; }
    // Why the lock file could not be made, with its path; empty otherwise.
    const std::string& Failure() const { return failure; }

    static constexpr const char* FILE_NAME = ".nightward.lock";

private:
    Status status = Status::Failed;
    std::string failure;
    int fd = -1;
};

}  // namespace engine
