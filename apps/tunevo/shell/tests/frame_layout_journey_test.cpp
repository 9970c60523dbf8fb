// Journeys through the main frame's own layout, as a new user meets it: the
// left column keeps every control whole however its rows come and go (a
// Pelgram logger remembered, its address box checked, IP chosen), the frame
// shrinks to a 1024 by 600 screen with every control still in reach, and the
// start raises no toolkit diagnostics. Every menu is opened in each state.
// Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/controls.h"
#include "gui/desktop_fonts.h"
#include "gui/tool_palette.h"
#include "testsupport/gui/gtk_diagnostics.h"
#include "testsupport/gui/menu_opener.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

const std::vector<std::string> layout_menus = {"File", "Backup", "Options", "Help"};

class TunevoLayout : public FrameJourney {
protected:
    // The frame on a configuration that remembers the Galecrest, with its
    // Pelgram address when one is given.
    void start_with_galecrest(uint2 address)
    {
        config = make_config(journey_library);
        config->last_model = "Galecrest";
        config->set_pelgram_address(address, "Galecrest");
        show_frame();
        ASSERT_TRUE(pump_until([&] { return current_model() == "Galecrest"; }));
        quiet();
    }

    // The left column's shown controls whose label holds a symbol no
    // desktop font draws (the toolkit shows it as a box with its code).
    std::vector<std::string> undrawable_labels() const
    {
        std::vector<std::string> undrawable;
        std::vector<wxWindow*> todo{frame->get_notebook()->GetParent()};
        while (!todo.empty()) {
            wxWindow* window = todo.back();
            todo.pop_back();
            if (window == frame->get_notebook() || !window->IsShown())
                continue;
            for (wxWindow* child : window->GetChildren())
                todo.push_back(child);
            const wxString label = window->GetLabel();
            for (wxUniChar c : label)
                if (!Gui::desktop_fonts_have(c.GetValue())) {
                    undrawable.push_back(label.utf8_string());
                    break;
                }
        }
        return undrawable;
    }

    // What of the left column's controls is cut off or out of reach: each
    // shown control must lie left of the notebook, keep its least width and
    // end above the panel's bottom edge.
    std::vector<std::string> cut_controls() const
    {
        std::vector<std::string> cut;
        wxWindow* notebook = frame->get_notebook();
        wxWindow* panel = notebook->GetParent();
        const int bottom = panel->GetClientSize().y;
        for (wxWindow* child : panel->GetChildren()) {
            if (child == notebook || !child->IsShown())
                continue;
            const wxRect at = child->GetRect();
            std::string name = child->GetLabel().utf8_string();
            if (name.empty())
                name = child->GetName().utf8_string();
            if (at.GetRight() >= notebook->GetPosition().x)
                cut.push_back(name + " reaches under the notebook");
            if (at.width < child->GetEffectiveMinSize().x)
                cut.push_back(name + " is narrower than it needs");
            if (at.GetBottom() >= bottom)
                cut.push_back(name + " lies below the panel");
        }
        return cut;
    }

    // Opens and closes every menu; the screenshot shows the state.
    void look(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), layout_menus) << shot;
    }

    void click_toggle(wxToggleButton* toggle)
    {
        ASSERT_TRUE(input.click(toggle, wxPoint(toggle->GetSize().x / 2, toggle->GetSize().y / 2)));
        quiet();
    }

    // IP and the Pelgram address where the type has them: the most rows
    // the column shows.
    void show_most_rows()
    {
        if (frame->get_ip_button()->IsEnabled() && !frame->get_ip_button()->GetValue()) {
            ASSERT_NO_FATAL_FAILURE(click_toggle(frame->get_ip_button()));
        }
        if (frame->get_specify_address()->IsShown() && !frame->get_specify_address()->GetValue()) {
            ASSERT_NO_FATAL_FAILURE(click_address_box());
        }
    }

    void click_address_box()
    {
        auto* box = frame->get_specify_address();
        ASSERT_TRUE(input.click(box, wxPoint(8, box->GetSize().y / 2)));
        quiet();
    }
};

} // namespace

TEST_F(TunevoLayout, ARememberedPelgramLoggerShowsItsAddressRowWholeInEveryState)
{
    // Remembered without an address; the window is resized once it shows,
    // as a desktop does, and then the user asks for the address.
    ASSERT_NO_FATAL_FAILURE(start_with_galecrest(0));
    frame->SetSize(wxSize(1100, 768));
    pump_until([&] { return frame->GetSize() == wxSize(1100, 768); });
    quiet();
    EXPECT_EQ(cut_controls(), std::vector<std::string>{});
    look("remembered");
    ASSERT_NO_FATAL_FAILURE(click_address_box());
    ASSERT_TRUE(frame->get_address_spin()->IsShown());
    EXPECT_EQ(cut_controls(), std::vector<std::string>{});
    EXPECT_EQ(undrawable_labels(), std::vector<std::string>{}) << "the search button's magnifier is drawn";
    look("address-checked");

    // Unchecked and checked again: the column keeps its width.
    const int width = frame->get_notebook()->GetPosition().x;
    ASSERT_NO_FATAL_FAILURE(click_address_box());
    ASSERT_FALSE(frame->get_address_spin()->IsShown());
    EXPECT_EQ(frame->get_notebook()->GetPosition().x, width);
    ASSERT_NO_FATAL_FAILURE(click_address_box());
    EXPECT_EQ(cut_controls(), std::vector<std::string>{});
    EXPECT_EQ(frame->get_notebook()->GetPosition().x, width);

    // Remembered with its address, from the start.
    destroy_frame();
    ASSERT_NO_FATAL_FAILURE(start_with_galecrest(7));
    frame->SetSize(wxSize(1100, 768));
    pump_until([&] { return frame->GetSize() == wxSize(1100, 768); });
    quiet();
    ASSERT_TRUE(frame->get_address_spin()->IsShown());
    EXPECT_EQ(cut_controls(), std::vector<std::string>{});
    look("remembered-address");
}

TEST_F(TunevoLayout, EveryOfferedTypeKeepsItsControlsWholeAt1024By600)
{
    open();
    GtkDiagnostics diagnostics;
    frame->SetSize(wxSize(1024, 600));
    pump_until([&] { return frame->GetSize() == wxSize(1024, 600); });
    quiet();
    EXPECT_EQ(frame->GetSize(), wxSize(1024, 600)) << "the frame shrinks to a small screen";
    // The port's button as Direct first shows it: the arrow alone.
    const wxSize serial_button = frame->get_port_selector()->get_button()->GetBestSize();
    // Each type with the most rows it shows.
    std::string tallest;
    int most_rows = 0;
    for (const auto& category : frame->get_palette()->get_categories()) {
        if (category->get_caption() == frame_text(FrameText::favourites))
            continue;
        for (const auto& tool : category->get_tools()) {
            const std::string model = tool->get_caption().utf8_string();
            SCOPED_TRACE(model);
            frame->get_palette()->select_tool(tool.get_rep(), true);
            quiet();
            ASSERT_TRUE(frame->get_current_type());
            // A type without IP after one shown over IP: the magnifier the
            // button showed for the address search is gone beside the arrow.
            if (!frame->get_ip_button()->IsEnabled()) {
                EXPECT_EQ(frame->get_port_selector()->get_button()->GetBestSize(), serial_button);
            }
            ASSERT_NO_FATAL_FAILURE(show_most_rows());
            EXPECT_EQ(cut_controls(), std::vector<std::string>{});
            EXPECT_EQ(diagnostics.take(), std::vector<std::string>{}) << "the type's pages are laid out";
            int rows = 0;
            for (wxWindow* child : frame->get_notebook()->GetParent()->GetChildren())
                rows += child->IsShown();
            if (rows > most_rows) {
                most_rows = rows;
                tallest = model;
            }
        }
    }
    ASSERT_FALSE(tallest.empty());
    choose(tallest);
    ASSERT_NO_FATAL_FAILURE(show_most_rows());
    EXPECT_EQ(cut_controls(), std::vector<std::string>{}) << tallest;
    EXPECT_GT(frame->get_palette()->GetSize().y, 40) << "the palette still shows a few types";
    look("small-screen");
}

TEST_F(TunevoLayout, TheStartRaisesNoToolkitDiagnostics)
{
    // A type with a page behind its first one (the KV2700's Send OS page).
    GtkDiagnostics diagnostics;
    ASSERT_TRUE(diagnostics.listening());
    config = make_config(journey_library);
    config->last_model = "KV2700";
    show_frame();
    ASSERT_TRUE(pump_until([&] { return current_model() == "KV2700"; }));
    ASSERT_GE(frame->get_notebook()->GetPageCount(), 2u);
    quiet();
    look("started");
    EXPECT_EQ(diagnostics.take(), std::vector<std::string>{});
}
