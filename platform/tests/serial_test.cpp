#include "platform/serial.h"

#include "platform/last_error.h"
#include "testsupport/pty.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace Tev::Platform;
using Tev::Testing::PtyMaster;

namespace {

struct PtyPort : ::testing::Test {
    PtyMaster pty;
    SerialPort port;
    SerialWake wake;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(wake.is_valid());
        ASSERT_TRUE(port.open(pty.slave_path())) << get_last_error();
        ASSERT_TRUE(port.configure(9600)) << get_last_error();
    }

    // Reads from the port until count bytes came or the time-out passed.
    std::string read_port(std::size_t count, unsigned timeout_ms = 5000)
    {
        std::string got;
        char buffer[4096];
        while (got.size() < count) {
            unsigned flags = port.wait(&wake, false, timeout_ms);
            if (!(flags & SerialPort::wait_readable))
                break;
            long n = port.read(buffer, sizeof buffer);
            if (n < 0)
                break;
            got.append(buffer, std::size_t(n));
        }
        return got;
    }
};

std::string all_bytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    return bytes;
}

} // namespace

TEST(SerialPortNames, BareNamesAreLookedUpUnderDev)
{
    struct Row {
        const char* name;
        const char* path;
    } rows[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"serial/by-id/usb-Maker_Logger-if00", "/dev/serial/by-id/usb-Maker_Logger-if00"},
        {"/dev/pts/4", "/dev/pts/4"},
        {"/tmp/link", "/tmp/link"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SerialPort::device_path(row.name), row.path) << row.name;
}

TEST(SerialPortOpen, FailuresCarryTheirCode)
{
    Tev::Testing::TempDir dir;
    auto file = dir.write("plain.txt", "not a port");
    struct Row {
        std::string name;
        std::uint32_t code;
    } rows[] = {
        {"ttyTevMissing42", ENOENT},
        {(dir / "missing").string(), ENOENT},
        {file.string(), ENOTTY},
        {dir.str(), EISDIR},
    };
    for (const auto& row : rows) {
        SerialPort port;
        set_last_error(0);
        EXPECT_FALSE(port.open(row.name)) << row.name;
        EXPECT_EQ(get_last_error(), row.code) << row.name;
        EXPECT_FALSE(port.is_open()) << row.name;
    }
}

TEST(SerialPortOpen, SecondOpenOfAHeldPortIsBusy)
{
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    SerialPort first, second;
    ASSERT_TRUE(first.open(pty.slave_path()));
    EXPECT_FALSE(second.open(pty.slave_path()));
    EXPECT_EQ(get_last_error(), std::uint32_t(EBUSY));
    first.close();
    EXPECT_TRUE(second.open(pty.slave_path())) << "closing lets the next owner in";
}

TEST(SerialPortOpen, AdviceNamesTheDialoutGroup)
{
    EXPECT_NE(serial_open_advice(EACCES).find("\"dialout\" group"), std::string::npos);
    EXPECT_FALSE(serial_open_advice(EBUSY).empty());
    EXPECT_TRUE(serial_open_advice(ENOENT).empty());
}

TEST(SerialPortOpen, TheAccessErrorSaysWhyAPortCannotBeOpenedWithoutOpeningIt)
{
    Tev::Testing::TempDir dir;
    dir.write("plain", "x");
    PtyMaster pty;
    struct AccessCase {
        const char* what;
        std::string path;
        std::uint32_t error;
    } cases[] = {
        {"nothing there", dir.str() + "/ttyNONE", std::uint32_t(ENOENT)},
        {"a plain file", dir.str() + "/plain", std::uint32_t(ENOTTY)},
        {"a folder's path through a file", dir.str() + "/plain/tty", std::uint32_t(ENOTDIR)},
        {"a terminal the user may use", pty.slave_path(), 0},
    };
    for (const AccessCase& c : cases)
        EXPECT_EQ(serial_port_access_error(c.path), c.error) << c.what;
}

TEST_F(PtyPort, RawBytesPassUnchangedBothWays)
{
    std::string bytes = all_bytes() + "\r\n\n\r\x03\x04\x11\x13\x1a\x7f";
    ASSERT_TRUE(pty.write(bytes));
    EXPECT_EQ(read_port(bytes.size()), bytes);

    long put = port.write(bytes.data(), bytes.size());
    ASSERT_EQ(put, long(bytes.size()));
    EXPECT_EQ(pty.read(bytes.size(), 5000), bytes);
}

TEST_F(PtyPort, RatesReadBackStandardOrNot)
{
    for (std::uint32_t rate : {1200u, 9600u, 14400u, 38400u, 57600u, 115200u, 250000u, 921600u}) {
        EXPECT_TRUE(port.set_rate(rate)) << rate;
        EXPECT_EQ(port.get_rate(), rate) << rate;
    }
    EXPECT_TRUE(port.configure(28800));
    EXPECT_EQ(port.get_rate(), 28800u);
}

TEST_F(PtyPort, FlowControlAndSettingsCheck)
{
    EXPECT_FALSE(port.get_flow_control()) << "configure leaves no handshake";
    EXPECT_TRUE(port.set_flow_control(true));
    EXPECT_TRUE(port.get_flow_control());
    EXPECT_TRUE(port.check_settings());
    EXPECT_TRUE(port.get_flow_control()) << "the check writes the settings back unchanged";
    EXPECT_TRUE(port.set_flow_control(false));
    EXPECT_FALSE(port.get_flow_control());
}

TEST_F(PtyPort, ModemLinesAreNotSupportedOnPtys)
{
    EXPECT_EQ(port.set_rts(true), SerialResult::not_supported);
    EXPECT_EQ(port.set_dtr(false), SerialResult::not_supported);
    bool on = true;
    EXPECT_EQ(port.carrier(on), SerialResult::not_supported);
    std::uint32_t mask = 7;
    EXPECT_NE(port.take_errors(mask), SerialResult::failed);
    EXPECT_EQ(mask, 0u);
}

TEST_F(PtyPort, WaitReportsWakeInputRoomAndTimeOut)
{
    EXPECT_EQ(port.wait(&wake, false, 20), unsigned(SerialPort::wait_timed_out));
    EXPECT_TRUE(port.wait(&wake, true, 1000) & SerialPort::wait_writable);

    wake.set();
    wake.set();
    EXPECT_EQ(port.wait(&wake, false, 1000), unsigned(SerialPort::wait_woken));
    EXPECT_TRUE(port.wait(&wake, false, 0) & SerialPort::wait_woken) << "the wait leaves the wake-up set";
    wake.clear();
    EXPECT_EQ(port.wait(&wake, false, 0), unsigned(SerialPort::wait_timed_out));

    ASSERT_TRUE(pty.write("x"));
    EXPECT_TRUE(port.wait(&wake, false, 5000) & SerialPort::wait_readable);
    char c = 0;
    EXPECT_EQ(port.read(&c, 1), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(port.read(&c, 1), 0) << "nothing more waits";
}

TEST_F(PtyPort, AFullDeviceTakesNothingUntilRead)
{
    // The pty moves bytes on to the other side's buffer in the background,
    // so it is full once it takes nothing and stays unwritable for a while.
    std::string block(4096, 'f');
    long total = 0;
    bool full = false;
    for (int i = 0; i < 1000 && !full; ++i) {
        long put = port.write(block.data(), block.size());
        ASSERT_GE(put, 0);
        total += put;
        full = put == 0 && !(port.wait(&wake, true, 50) & SerialPort::wait_writable);
    }
    ASSERT_TRUE(full);
    EXPECT_GT(total, 0);
    EXPECT_EQ(port.write(block.data(), block.size()), 0) << "a full pty takes nothing";
    pty.drain(50);
    EXPECT_TRUE(port.wait(&wake, true, 5000) & SerialPort::wait_writable);
}

TEST_F(PtyPort, AHungUpDeviceFailsTheRead)
{
    pty.close();
    unsigned flags = port.wait(&wake, false, 5000);
    ASSERT_TRUE(flags & SerialPort::wait_readable);
    char buffer[16];
    EXPECT_EQ(port.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(get_last_error(), std::uint32_t(EIO));
}

TEST(SerialPortAdopt, TakesOverAnOpenDescriptor)
{
    PtyMaster pty;
    ASSERT_TRUE(pty.ok());
    int fd = Tev::Testing::open_raw_terminal(pty.slave_path());
    ASSERT_GE(fd, 0);
    SerialPort port;
    port.adopt(fd);
    ASSERT_TRUE(port.is_open());
    EXPECT_EQ(port.get_handle(), fd);
    EXPECT_EQ(port.write("ab", 2), 2);
    EXPECT_EQ(pty.read(2, 5000), "ab");
    port.close();
    EXPECT_FALSE(port.is_open());
}
