/*
 * Checks the two ways of keeping others out of a shared file: a lock with a bounded wait, and a
 * marker file whose text tells who holds it. Both tests let holders compete within one process,
 * and the marker test also forks a child that ends while holding. Holders that must let go at a
 * chosen moment are kept in a unique_ptr, and reset() releases them.
 */
#include "platform/file_lock.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(FileLock, OneHolderAtATimeAndTheWaitIsBounded)
{
    Tev::Testing::TempDir dir;
    std::string path = (dir / "shared.lock").string();
    auto first = std::make_unique<Tev::Platform::FileLock>(path, 0);
    EXPECT_TRUE(first->held());
    Tev::Platform::FileLock second(path, 60);
    EXPECT_FALSE(second.held()) << "held elsewhere: the wait ends at its limit";
    first.reset();
    // The second lock object still exists at this point; as its attempt failed, it does not stand
    // in the way, and a wait of 0 is enough.
    Tev::Platform::FileLock third(path, 0);
    EXPECT_TRUE(third.held());
    Tev::Platform::FileLock nowhere((dir / "missing" / "x.lock").string(), 0);
    EXPECT_FALSE(nowhere.held()) << "a folder that is not there";
}

} // namespace

namespace {

using Tev::Platform::MarkerFile;

// A marker is one holder's, whose text the others read; letting go removes
// it, and a marker left by a process that is gone is taken over.
TEST(MarkerFile, OneHolderWhoseTextTheOthersReadAndWhatAGoneProcessLeftIsTaken)
{
    Tev::Testing::TempDir dir;
    const std::string path = (dir / "plan.open").string();
    auto first = std::make_unique<MarkerFile>();
    EXPECT_EQ(first->take(path, "first holder"), MarkerFile::Take::taken);
    EXPECT_TRUE(first->is_held());
    EXPECT_EQ(Tev::Testing::read_file(path), "first holder");

    MarkerFile second;
    // Filled by the failed attempt with the text of the current holder, so the caller can say who
    // has the file.
    std::string holder;
    EXPECT_EQ(second.take(path, "second holder", &holder), MarkerFile::Take::held_elsewhere);
    EXPECT_EQ(holder, "first holder");
    EXPECT_FALSE(second.is_held());
    EXPECT_EQ(Tev::Testing::read_file(path), "first holder") << "the one that did not take it wrote nothing";

    first.reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "letting go removes the marker";
    EXPECT_EQ(second.take(path, "second holder"), MarkerFile::Take::taken);
    second.release();
    EXPECT_FALSE(std::filesystem::exists(path));

    // A process that ends without letting go leaves the file, not the lock.
    const pid_t child = fork();
    if (child == 0) {
        MarkerFile gone;
        // _exit runs no destructors, so the marker is not released and its file remains. The exit
        // status tells the parent whether the child had really taken it.
        _exit(gone.take(path, "a process that is gone") == MarkerFile::Take::taken ? 0 : 1);
    }
    int status = 0;
    // Waiting also makes sure that the child is gone, and its hold with it, before the marker is
    // taken again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Tev::Testing::read_file(path), "a process that is gone");
    MarkerFile after;
    EXPECT_EQ(after.take(path, "after"), MarkerFile::Take::taken);
    // The new text is shorter than the old one, so a file that was overwritten without being cut
    // would show here.
    EXPECT_EQ(Tev::Testing::read_file(path), "after");

    MarkerFile nowhere;
    // A marker that cannot be created is reported apart from one that somebody else holds.
    EXPECT_EQ(nowhere.take((dir / "missing" / "x.open").string(), "x"), MarkerFile::Take::failed);
}

} // namespace
