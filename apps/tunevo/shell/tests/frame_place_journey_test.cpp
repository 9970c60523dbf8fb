// Where the main frame opens, under a window manager as on a desktop (the
// manager places a window that asks for no place where it likes): a first
// start centred on the display, a restart where the window was left, and a
// place saved off every display centred on the first. The whole screen of
// each state is saved as a screenshot.
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/window_manager.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <sstream>
#include <string>

namespace {

using namespace Tev;
using namespace Tev::Testing;

std::string text_of(const wxRect& rect)
{
    std::ostringstream text;
    text << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    return text.str();
}

class FramePlace : public FrameJourney {
protected:
    // The window the manager drew around the frame, as the screen shows it.
    wxRect on_screen() const
    {
        const ScreenWindow found = screen_window_at(frame->GetScreenRect().GetPosition() + wxPoint(40, 40));
        return found.found ? found.rect : wxRect();
    }
    // Waits until the frame stands shown with its centre near that point.
    bool centred_near(const wxPoint& centre)
    {
        return pump_until([&] {
            const wxRect shown = on_screen();
            const wxPoint at(shown.x + shown.width / 2, shown.y + shown.height / 2);
            return frame->IsShownOnScreen() && std::abs(at.x - centre.x) <= 40 && std::abs(at.y - centre.y) <= 40;
        }, std::chrono::seconds(20));
    }
    // Waits until the frame stands shown near that place at that size.
    bool placed_near(const wxRect& place)
    {
        return pump_until([&] {
            const wxRect shown = frame->GetRect();
            return frame->IsShownOnScreen() && shown.GetSize() == place.GetSize() &&
                   std::abs(shown.x - place.x) <= 40 && std::abs(shown.y - place.y) <= 40;
        }, std::chrono::seconds(20));
    }
    void shoot(const std::string& name)
    {
        save_screen_area(wxDisplay(0u).GetGeometry(), name);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), (std::vector<std::string>{"File", "Backup", "Options", "Help"})) << name;
    }
    // Closes the frame as a user does, and reads its configuration back as
    // the next start does.
    void close_and_restart()
    {
        frame->Close();
        ASSERT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(30)));
        config.clear();
        config = make_config(journey_library);
        ASSERT_TRUE(config->frame_place_read);
    }
};

} // namespace

TEST_F(FramePlace, AFirstStartIsCentredARestartComesBackWhereItWasLeftAndAPlaceOffEveryDisplayIsCentred)
{
    WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxPoint middle(area.x + area.width / 2, area.y + area.height / 2);

    config = make_config(journey_library);
    ASSERT_FALSE(config->frame_place_read) << "a first start";
    show_frame(true);
    EXPECT_TRUE(centred_near(middle)) << "shown at " << text_of(on_screen()) << " on " << text_of(area);
    shoot("first-start-centred");

    // Left elsewhere (the window manager moves it as a drag would).
    const wxRect left(60, 90, 1100, 700);
    frame->SetSize(left);
    ASSERT_TRUE(placed_near(left)) << "at " << text_of(frame->GetRect());
    const wxRect kept = frame->GetRect();
    ASSERT_NO_FATAL_FAILURE(close_and_restart());
    show_frame(true);
    EXPECT_TRUE(placed_near(kept)) << "at " << text_of(frame->GetRect()) << ", left at " << text_of(kept);
    shoot("restart-where-left");

    // Saved on a display no longer attached: centred on the one there is.
    ASSERT_NO_FATAL_FAILURE(close_and_restart());
    config->frame_x = 3000;
    config->frame_y = 2400;
    show_frame(true);
    EXPECT_TRUE(centred_near(middle)) << "shown at " << text_of(on_screen());
    shoot("off-every-display-centred");
}
