#include "platform/file_lock.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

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
    Tev::Platform::FileLock third(path, 0);
    EXPECT_TRUE(third.held());
    Tev::Platform::FileLock nowhere((dir / "missing" / "x.lock").string(), 0);
    EXPECT_FALSE(nowhere.held()) << "a folder that is not there";
}

} // namespace
