/*
 * Checks which row of the port list is selected after a refresh: the user's port if it is still
 * listed, otherwise the selector's, otherwise no row.
 */
#include "apps/tunevo/manage_os/port_choice.h"

#include <gtest/gtest.h>

using namespace DevKvu::ManageOsHelpers;

TEST(PortChoice, TheUsersChoiceOutlivesARefreshWhileItsPortIsListed)
{
    const std::deque<Tev::StrAsc> ports = {"/dev/ttyS0", "/dev/ttyACM0", "/dev/ttyACM1"};
    struct Case {
        const char* context;
        const char* user;
        const char* selector;
        std::optional<std::size_t> row;
    } cases[] = {
        {"nothing chosen, the selector's port listed", "", "/dev/ttyACM0", 1},
        {"the user's choice wins over the selector's", "/dev/ttyACM1", "/dev/ttyACM0", 2},
        {"a choice that went away gives the selector's", "/dev/ttyUSB9", "/dev/ttyACM0", 1},
        {"names match exactly", "/dev/ttyacm1", "/DEV/TTYS0", std::nullopt},
        {"neither listed", "/dev/ttyUSB9", "COM3", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        EXPECT_EQ(port_after_refresh(ports, row.user, row.selector), row.row);
    }
    // An empty list has no row to give, even when both names agree.
    EXPECT_EQ(port_after_refresh({}, "/dev/ttyS0", "/dev/ttyS0"), std::nullopt);
}
