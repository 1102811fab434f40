#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/platform/InstanceLock.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace {

using engine::InstanceLock;

// One run per data folder: a second lock of the same folder is refused while the first is held,
// and taken once the first is given up; another folder is free all along.
TEST(InstanceLockTest, OneRunPerDataFolder) {
    TemporaryFolder root;
    const std::filesystem::path folder = root.Path() / "data" / "nightward";
    std::optional<InstanceLock> first(std::in_place, folder);
    ASSERT_EQ(first->GetStatus(), InstanceLock::Status::Held) << first->Failure();
    EXPECT_TRUE(std::filesystem::exists(folder / InstanceLock::FILE_NAME)) << "the folder is made when missing";
    {
        InstanceLock second(folder);
        EXPECT_EQ(second.GetStatus(), InstanceLock::Status::InUse);
        InstanceLock elsewhere(root.Path() / "other");
        EXPECT_EQ(elsewhere.GetStatus(), InstanceLock::Status::Held);
    }
    first.reset();
    InstanceLock after(folder);
    EXPECT_EQ(after.GetStatus(), InstanceLock::Status::Held) << "a run that ended leaves no lock behind";
}

// A folder where no lock file can be made is reported, with its path, not taken for a run in use.
TEST(InstanceLockTest, AFolderWithoutRoomForTheLockSaysWhy) {
    TemporaryFolder root;
    // A file where the folder should be: nothing can be made inside it.
    std::ofstream(root.Path() / "data") << "not a folder";
    InstanceLock lock(root.Path() / "data");
    EXPECT_EQ(lock.GetStatus(), InstanceLock::Status::Failed);
    EXPECT_NE(lock.Failure().find((root.Path() / "data").string()), std::string::npos) << lock.Failure();
}

}  // namespace
