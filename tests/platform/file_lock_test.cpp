/*
 * Checks a lock kept in a sibling file named by LockFileOf. Any number of shared holders can hold
 * it together, and they keep out an exclusive taker. The lock file goes when the last holder lets
 * go. A shared taker waits up to its timeout for an exclusive holder to finish. Every path that
 * reaches one file, whether through links or ".", meets the same lock.
 */
#include "Sandbox.h"
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace tessaly::platform {
namespace {

using namespace std::chrono_literals;
using Outcome = FileLock::Outcome;
using test::Exists;
using test::Sandbox;

TEST(FileLock, SharedHoldersExcludeAnExclusiveOne) {
    Sandbox box;
    const std::string file = box.root() + "/data.dat";
    const std::string lockFile = FileLock::LockFileOf(file);
    EXPECT_EQ(lockFile, file + ".lock");
    std::unique_ptr<FileLock> a, b, alone;
    ASSERT_EQ(FileLock::Share(file, 0ms, a), Outcome::Taken);
    ASSERT_EQ(FileLock::Share(file, 0ms, b), Outcome::Taken);
    // Two shared holders keep the exclusive taker out, and so does the one left after the first is
    // released.
    EXPECT_EQ(FileLock::TakeExclusive(file, alone), Outcome::InUse);
    a.reset();
    EXPECT_EQ(FileLock::TakeExclusive(file, alone), Outcome::InUse);
    EXPECT_TRUE(Exists(lockFile));
    b.reset();
    // The lock file is removed only when the last shared holder goes.
    EXPECT_FALSE(Exists(lockFile));

    ASSERT_EQ(FileLock::TakeExclusive(file, alone), Outcome::Taken);
    // A 50 ms wait is not enough while the exclusive holder stays; it reports InUse, not Failed.
    EXPECT_EQ(FileLock::Share(file, 50ms, a), Outcome::InUse);
    EXPECT_EQ(FileLock::TakeExclusive(file, b), Outcome::InUse);
    alone.reset();
    EXPECT_FALSE(Exists(lockFile));
    // A folder that does not exist gives Failed rather than InUse.
    EXPECT_EQ(FileLock::Share(box.root() + "/missing/data.dat", 0ms, a), Outcome::Failed);
}

TEST(FileLock, ASharedHolderWaitsForTheExclusiveOneToFinish) {
    Sandbox box;
    const std::string file = box.root() + "/data.dat";
    std::unique_ptr<FileLock> alone, shared;
    ASSERT_EQ(FileLock::TakeExclusive(file, alone), Outcome::Taken);
    // Releasing after 200 ms lets the 10 s wait succeed well before its limit.
    std::thread finisher([&alone] {
        std::this_thread::sleep_for(200ms);
        alone.reset();
    });
    EXPECT_EQ(FileLock::Share(file, 10s, shared), Outcome::Taken);
    finisher.join();
    // The finished holder removed the lock file; the waiting one holds the file now at the path.
    std::unique_ptr<FileLock> other;
    EXPECT_EQ(FileLock::TakeExclusive(file, other), Outcome::InUse);
}

TEST(FileLock, EverySpellingOfAFileMeetsOneLock) {
    Sandbox box;
    namespace fs = std::filesystem;
    fs::create_directories(box.root() + "/data");
    fs::create_directory_symlink(box.root() + "/data", box.root() + "/link");
    test::WriteFile(box.root() + "/data/real.dat", "x");
    fs::create_symlink(box.root() + "/data/real.dat", box.root() + "/named.dat");
    const struct {
        std::string held, other;
    } cases[] = {
        {box.root() + "/link/real.dat", box.root() + "/data/real.dat"},
        {box.root() + "/named.dat", box.root() + "/data/./real.dat"},
        {box.root() + "/link/new.dat", box.root() + "/data/new.dat"}, // not made yet
    };
    // Each pair holds one spelling shared and tries the other exclusively. Both are released at
    // the end of the pass, so cases do not affect each other. The last pair names a file not made
    // yet, reached through its folder's link.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        EXPECT_EQ(FileLock::LockFileOf(c.held), FileLock::LockFileOf(c.other));
        std::unique_ptr<FileLock> held, other;
        ASSERT_EQ(FileLock::Share(c.held, 0ms, held), Outcome::Taken);
        EXPECT_EQ(FileLock::TakeExclusive(c.other, other), Outcome::InUse);
    }
}

} // namespace
} // namespace tessaly::platform
