// Tunevo's settings are written as they change, on the real main frame: what
// a user changed is in the working folder's file while the program still
// runs, so a crash or a kill of the program loses none of it.
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "testsupport/gui/menu_opener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Tev;
using namespace Tev::Testing;

namespace settings_saved_journey {

class SettingsSaved : public FrameJourney {
protected:
    // The settings as a start after a kill would read them now.
    std::unique_ptr<AppConfig> as_read_now() const
    {
        return std::make_unique<AppConfig>(StrAsc((work.str() + "/").c_str()));
    }
};

} // namespace settings_saved_journey

using settings_saved_journey::SettingsSaved;

TEST_F(SettingsSaved, WhatAUserChangesIsInTheFileWhileTheProgramRuns)
{
    open();
    choose("EK100");
    type_port("/dev/ttyUSB7");
    frame->ProcessCommand(MyFrame::id_show_categories);
    {
        MenuOpener menus(frame);
        EXPECT_FALSE(menus.open_each().empty());
    }
    quiet();
    EXPECT_FALSE(config->changed) << "written";
    auto read = as_read_now();
    EXPECT_EQ(std::string(read->last_model.c_str()), "EK100");
    EXPECT_FALSE(read->view_categories);

    // A connection stores the port typed for the model, though the port
    // names no device.
    choose("SE100");
    type_port(work.str() + "/no-such-port");
    EXPECT_NE(connect_until([] { return false; }), "nothing came");
    EXPECT_TRUE(idle_again());
    quiet();
    read = as_read_now();
    EXPECT_EQ(std::string(read->get_com_port("SE100").c_str()), work.str() + "/no-such-port");
    EXPECT_EQ(std::string(read->last_model.c_str()), "SE100");
}
