// Ctrl+Q, typed as a user types it, is File > Exit wherever the focus is in
// Strandview's frame.
#include "apps/strandview/tests/support/strandview_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using StrandviewKeys = Strandview::Testing::StrandviewTest;

} // namespace

TEST_F(StrandviewKeys, CtrlQIsExitWhereverTheFocusIs)
{
    ASSERT_TRUE(start());
    Tev::Testing::pump_for(std::chrono::milliseconds(200));
    // The node list's check box: a control the frame itself does not handle keys for.
    wxWindow* focused = wxWindow::FindWindowByLabel("Sort by name", frame);
    ASSERT_NE(focused, nullptr);
    ASSERT_TRUE(Tev::Testing::focus(focused));
    Tev::Testing::save_screenshot(frame, "before-ctrl-q");
    input.key(focused, 'Q', wxMOD_CONTROL);
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return app().get_frame() == nullptr; }, std::chrono::seconds(10)));
}
