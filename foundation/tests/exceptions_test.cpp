#include "foundation/exceptions.h"

#include "platform/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace {

TEST(MsgExcept, TextThroughEveryAccessor)
{
    struct Case {
        Tev::MsgExcept e;
        const char* expected;
    } cases[] = {
        {Tev::MsgExcept("device not found"), "device not found"},
        {Tev::MsgExcept(""), ""},
        {Tev::MsgExcept(StrAsc("from a StrAsc")), "from a StrAsc"},
    };
    for (const auto& c : cases) {
        const std::exception& base = c.e;
        EXPECT_STREQ(base.what(), c.expected);
        EXPECT_STREQ(c.e.message(), c.expected);
        Tev::MsgExcept copy(c.e);
        EXPECT_STREQ(copy.what(), c.expected);
    }
    try {
        throw Tev::MsgExcept("thrown");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "thrown");
    }
}

TEST(OsException, TextFormat)
{
    const std::string no_entry = std::strerror(ENOENT);
    struct Case {
        const char* what;
        uint4 code;
        std::string expected;
    } cases[] = {
        {"code 0: the message alone", 0, "open failed"},
        {"known code: message, code and system text", ENOENT, "open failed\",\"2\",\"" + no_entry},
        {"unknown code: message and code", 99999, "open failed\",\"99999"},
        {"largest code", 0xFFFFFFFFu, "open failed\",\"4294967295"},
    };
    for (const auto& c : cases) {
        Tev::Win32::OsException e(c.code, "open failed");
        EXPECT_EQ(std::string(e.what()), c.expected) << c.what;
        EXPECT_EQ(e.os_error(), c.code) << c.what;
        Tev::Win32::OsException copy(e);
        EXPECT_STREQ(copy.what(), e.what());
        EXPECT_EQ(copy.os_error(), c.code);
    }
    const Tev::MsgExcept& as_base = Tev::Win32::OsException(EACCES, "x");
    EXPECT_EQ(std::string(as_base.message()), std::string("x\",\"13\",\"") + std::strerror(EACCES));
}

TEST(OsException, TakesAndResetsTheLastError)
{
    Tev::Platform::set_last_error(ENOENT);
    Tev::Win32::OsException e("read failed");
    EXPECT_EQ(e.os_error(), uint4(ENOENT));
    EXPECT_EQ(std::string(e.what()), std::string("read failed\",\"2\",\"") + std::strerror(ENOENT));
    EXPECT_EQ(Tev::Platform::get_last_error(), 0u) << "the last error is reset";

    Tev::Win32::OsException none("no error");
    EXPECT_STREQ(none.what(), "no error");
    EXPECT_EQ(none.os_error(), 0u);

    // The last error belongs to the thread that set it.
    Tev::Platform::set_last_error(EIO);
    uint4 seen_elsewhere = 1;
    std::thread([&] { seen_elsewhere = Tev::Win32::OsException("other thread").os_error(); }).join();
    EXPECT_EQ(seen_elsewhere, 0u);
    EXPECT_EQ(Tev::Platform::get_last_error(), uint4(EIO));
    Tev::Platform::set_last_error(0);
}

// What a library's C entry points rely on: no exception, of any kind, leaves.
TEST(CBoundary, FailuresGiveTheDefaultResult)
{
    EXPECT_EQ(Tev::result_or_default([] { return 7; }), 7);
    EXPECT_EQ(Tev::result_or_default([]() -> int { throw std::bad_alloc(); }), 0);
    EXPECT_EQ(Tev::result_or_default([]() -> void* { throw 42; }), nullptr);
    bool ran = false;
    Tev::ignoring_exceptions([&] {
        ran = true;
        throw Tev::MsgExcept("dropped");
    });
    EXPECT_TRUE(ran);
}

} // namespace
