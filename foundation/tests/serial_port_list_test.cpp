/*
 * Builds a made-up device tree with USB, on-board and virtual serial entries and checks both forms
 * of the port listing against it. One form appends plain device names to a queue; the other
 * empties its queue first and fills it with pairs of a device name and a text to show. The
 * fixture's tree must be in place before a listing is asked for.
 */
#include "foundation/serial_port_list.h"

#include "platform/serial_ports.h"
#include "testsupport/fake_sysfs.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tev;
using Tev::Testing::FakeSysfs;

namespace {

struct FakePorts : ::testing::Test {
    FakeSysfs sysfs;
    void SetUp() override
    {
        Platform::Testing::set_serial_roots(sysfs.sysfs_root(), sysfs.dev_root());
        // Made in an order unlike the listing's.
        sysfs.add_usb_device("1-2", "FT232R USB UART", "FTDI");
        sysfs.add_usb_serial("1-2", "ttyUSB2");
        sysfs.add_usb_device("1-3", "", "");
        sysfs.add_usb_serial("1-3", "ttyUSB10");
        sysfs.add_usb_device("1-4", "Quorrel Link", "Quorrel");
        sysfs.add_usb_acm("1-4", "ttyACM0");
        sysfs.add_uart("pnp0/00:00/00:00:0/00:00:0.0", "ttyS0", "4");
        sysfs.add_uart("platform/30860000.serial", "ttymxc0", "1");
        // The "0" keeps ttyS1 out of both expected lists, while ttyS0 with "4" and ttymxc0 with
        // "1" are listed; the virtual tty1 is left out as well.
        sysfs.add_uart("platform/serial8250", "ttyS1", "0");
        sysfs.add_virtual("rfcomm0");
        sysfs.add_virtual("tty1");
    }
    void TearDown() override { Platform::Testing::set_serial_roots(std::nullopt, std::nullopt); }
};

} // namespace

TEST_F(FakePorts, NamesInCaseInsensitiveTextOrder)
{
    std::deque<StrAsc> ports{"kept"};
    Win32::list_comm_ports(ports);
    // Letter case is ignored (ttymxc0 before ttyS0) and digits sort as text
    // (ttyUSB10 before ttyUSB2); the Bluetooth link is listed unasked.
    std::vector<StrAsc> expected{"kept", "rfcomm0", "ttyACM0", "ttymxc0", "ttyS0", "ttyUSB10", "ttyUSB2"};
    EXPECT_EQ(std::vector<StrAsc>(ports.begin(), ports.end()), expected) << "the queue is appended to";
}

TEST_F(FakePorts, FriendlyNamesShowTheDescriptionAndTheDevice)
{
    std::deque<std::pair<StrAsc, StrAsc>> ports{{"old", "old"}};
    Win32::list_comm_ports(ports);
    // With both USB texts empty, ttyUSB10 falls back to its name. "Quorrel Link" already begins
    // with its maker, so "Quorrel" is not put in front again, as "FTDI" is.
    std::vector<std::pair<StrAsc, StrAsc>> expected{
        {"rfcomm0", "rfcomm0"},
        {"ttyACM0", "Quorrel Link (ttyACM0)"},
        {"ttymxc0", "ttymxc0"},
        {"ttyS0", "ttyS0"},
        {"ttyUSB10", "ttyUSB10"},
        {"ttyUSB2", "FTDI FT232R USB UART (ttyUSB2)"},
    };
    // A fatal check, because the loop below indexes ports by the positions of expected.
    ASSERT_EQ(ports.size(), expected.size()) << "the queue is emptied first";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ports[i].first, expected[i].first) << i;
        EXPECT_EQ(ports[i].second, expected[i].second) << i;
    }
}
