#include "platform/serial_ports.h"

#include "testsupport/fake_sysfs.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tev::Platform;
using Tev::Testing::FakeSysfs;

namespace {

struct FakeTree : ::testing::Test {
    FakeSysfs sysfs;
    void SetUp() override { Testing::set_serial_roots(sysfs.sysfs_root(), sysfs.dev_root()); }
    void TearDown() override { Testing::set_serial_roots(std::nullopt, std::nullopt); }

    std::map<std::string, SerialPortInfo> listed()
    {
        std::map<std::string, SerialPortInfo> by_name;
        for (auto& port : list_serial_ports())
            by_name[port.name] = port;
        return by_name;
    }
};

} // namespace

TEST_F(FakeTree, RealDevicesWithTheirDescriptions)
{
    sysfs.add_usb_device("1-2", "FT232R USB UART", "FTDI");
    sysfs.add_usb_serial("1-2", "ttyUSB0");
    sysfs.add_usb_device("1-3", "Quorrel Link", "Quorrel");
    sysfs.add_usb_acm("1-3", "ttyACM0");
    sysfs.add_usb_device("1-4", "", "", "");
    sysfs.add_usb_serial("1-4", "ttyUSB3");
    sysfs.add_usb_device("1-5", "", "FTDI", "Dual Port B");
    sysfs.add_usb_serial("1-5", "ttyUSB4");
    sysfs.add_usb_device("1-6", "", "Quorrel", "");
    sysfs.add_usb_acm("1-6", "ttyACM1");
    sysfs.add_uart("pnp0/00:00/00:00:0/00:00:0.0", "ttyS0", "4");
    sysfs.add_uart("platform/serial8250", "ttyS1", "0");
    sysfs.add_virtual("tty0");
    sysfs.add_virtual("console");
    sysfs.add_virtual("ptmx");
    sysfs.add_virtual("rfcomm0");
    sysfs.add_virtual("rfcommx");
    sysfs.add_by_id("usb-FTDI_FT232R_USB_UART_A10K-if00-port0", "ttyUSB0");
    sysfs.add_by_id("usb-Quorrel_Link_42-if00", "ttyACM0");

    struct Row {
        const char* name;
        const char* description;
        const char* stable;
        bool bluetooth;
    } rows[] = {
        {"ttyUSB0", "FTDI FT232R USB UART", "/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0", false},
        {"ttyACM0", "Quorrel Link", "/serial/by-id/usb-Quorrel_Link_42-if00", false},   // maker not repeated
        {"ttyUSB3", "", "", false},                                                    // names nothing
        {"ttyUSB4", "FTDI Dual Port B", "", false},                                    // interface string
        {"ttyACM1", "Quorrel", "", false},                                             // maker only
        {"ttyS0", "", "", false},                                                      // on-board UART
        {"rfcomm0", "", "", true},
    };
    auto ports = listed();
    for (const auto& row : rows) {
        ASSERT_EQ(ports.count(row.name), 1u) << row.name;
        const auto& port = ports[row.name];
        EXPECT_EQ(port.description, row.description) << row.name;
        EXPECT_EQ(port.stable_name, *row.stable ? sysfs.dev_root() + row.stable : "") << row.name;
        EXPECT_EQ(port.bluetooth, row.bluetooth) << row.name;
    }
    EXPECT_EQ(ports.size(), std::size(rows)) << "no spare UART, console, pty master or other virtual tty";
}

TEST_F(FakeTree, AnEmptyOrMissingTreeListsNothing)
{
    EXPECT_TRUE(list_serial_ports().empty());
    Testing::set_serial_roots(sysfs.sysfs_root() + "/nowhere", sysfs.dev_root() + "/nowhere");
    EXPECT_TRUE(list_serial_ports().empty());
}

TEST(SerialPortsOfThisMachine, EveryListedPortIsADevice)
{
    for (const auto& port : list_serial_ports()) {
        EXPECT_FALSE(port.name.empty());
        EXPECT_EQ(port.name.find('/'), std::string::npos) << port.name;
    }
}
