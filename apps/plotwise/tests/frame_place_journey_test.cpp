// Where the main frame opens under a window manager, as on a desktop (the
// manager places a newly mapped window where it likes unless it is moved
// back): a first start at the configuration's default place, a restart where
// the window was left, and a place saved off every display centred on the
// first. The whole screen of each state is saved as a screenshot.
#include "apps/plotwise/tests/frame_journey.h"

#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/window_manager.h"

#include <wx/display.h>

#include <string>
#include <vector>

namespace {


class PlotwiseFramePlace : public Plotwise::Testing::FrameJourney {
protected:
    PlotwiseFramePlace() : FrameJourney("PlotwisePlaceJourney::MessageWindow") {}

    void shoot(const std::string& name)
    {
        settle();
        Tev::Testing::save_screen_area(wxDisplay(0u).GetGeometry(), name);
        Tev::Testing::MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each([](std::size_t) {}),
                  (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}))
            << name;
    }
    // Left as a user leaves it; the configuration read back as the next
    // start reads it.
    void exit_and_restart()
    {
        ASSERT_TRUE(exit_frame());
        config.reset();
        config = std::make_unique<AppConfig>(work());
    }
};

TEST_F(PlotwiseFramePlace, AFirstStartAtTheDefaultPlaceARestartWhereItWasLeftAndAPlaceOffEveryDisplayCentred)
{
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();

    // The configuration's default place (100, 100) and size.
    open_program_frame();
    EXPECT_TRUE(Tev::Testing::stands_at(*frame, wxRect(100, 100, 800, 600)))
        << "shown at " << Tev::Testing::place_text(Tev::Testing::drawn_round(*frame));
    shoot("first-start-default-place");

    // Left elsewhere (the window manager moves it as a drag would).
    const wxRect left(60, 90, 1000, 700);
    frame->SetSize(left);
    ASSERT_TRUE(Tev::Testing::stands_at(*frame, left)) << Tev::Testing::place_text(frame->GetRect());
    const wxRect kept = frame->GetRect();
    ASSERT_NO_FATAL_FAILURE(exit_and_restart());
    open_program_frame();
    EXPECT_TRUE(Tev::Testing::stands_at(*frame, kept))
        << "at " << Tev::Testing::place_text(frame->GetRect()) << ", left at " << Tev::Testing::place_text(kept);
    shoot("restart-where-left");

    // Saved on a display no longer attached: centred on the one there is.
    ASSERT_NO_FATAL_FAILURE(exit_and_restart());
    config->frame_x = 3000;
    config->frame_y = 2400;
    open_program_frame();
    EXPECT_TRUE(Tev::Testing::centred_on(*frame, wxDisplay(0u).GetClientArea()))
        << "shown at " << Tev::Testing::place_text(Tev::Testing::drawn_round(*frame));
    shoot("off-every-display-centred");
}

} // namespace
