/*
 * Shows a palette of two categories in a real frame and works it with mouse, keys and direct
 * calls, checking the selection, the events sent, the drawn colours and the saved state. The frame
 * records each palette event it hears in a shared list, and a shared flag lets a test veto clicks.
 * Rows get their rectangles when they are drawn, so a test that changes what is shown calls paint
 * before it reads a rectangle or clicks on one. Building the palette is a step of its own, so that
 * one test can destroy it and build it again.
 */
#include "gui/tool_palette.h"

#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev::Gui::ToolPalette;
using Tev::SharedPtr;
using Tev::Testing::pump_until;

namespace {

// The tool or category stays null when the event carries none. Both are plain pointers, good only
// while the palette's objects live.
struct PaletteHeard {
    wxEventType type;
    int id;
    Tool* tool = nullptr;
    Category* category = nullptr;
};

// A frame holding a palette of loggers and radios; the frame hears the
// palette's events.
class PaletteWindow : public ::testing::Test {
protected:
    PaletteWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(20, 20), wxSize(260, 360));
        // Takes its own shared copies of the list and the flag. The frame is deleted at idle time,
        // after the fixture has gone, so a handler that reached them through the fixture could
        // touch freed memory.
        auto record = [heard = heard, veto = veto](wxCommandEvent& event) {
            PaletteHeard h{event.GetEventType(), event.GetId(), nullptr, nullptr};
            if (auto* tool = dynamic_cast<ToolSelectedEvent*>(&event)) {
                h.tool = tool->get_tool();
                // The answer is written into the event itself, where its sender can read it once
                // the handlers have run. Only the click is vetoed; a selection event is just
                // recorded.
                if (tool->GetEventType() == EVT_TOOL_CLICKED && *veto)
                    tool->veto = true;
            }
            if (auto* category = dynamic_cast<ToolCategoryClickedEvent*>(&event))
                h.category = category->get_category();
            heard->push_back(h);
        };
        // The palette is a child of the frame, and command events travel up from child to parent,
        // so binding here is enough. It also outlasts the palette: a rebuilt one is heard without
        // binding again.
        frame->Bind(EVT_TOOL_CLICKED, record);
        frame->Bind(EVT_TOOL_SELECTED, record);
        frame->Bind(EVT_TOOL_CATEGORY_CLICKED, record);
        build();
        frame->Show();
        paint();
    }

    ~PaletteWindow() override { frame->Destroy(); }

    // Replaces the palette, sizer, categories and tools the fixture points to. A caller that
    // builds a second time must destroy the old palette first, or both would be children of the
    // frame.
    void build()
    {
        palette = new Palette(frame, 7801, 5);
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(palette, 1, wxEXPAND);
        frame->SetSizer(fill);
        // Radios goes in before Loggers, although it sorts after it, so a test can tell the order
        // of adding from the order shown.
        radios = palette->add_category(-1, "Radios", "Radios and modems", -1);
        loggers = palette->add_category(-1, "Loggers", "Dataloggers", -1);
        // Out of order on purpose too: as text these sort as CR1000X, CR300, CR6.
        for (const char* model : {"CR6", "CR1000X", "CR300"})
            loggers->add_tool(-1, wxNullBitmap, model, wxString("The ") + model);
        // These name their category by its caption, and must land in the Radios already there and
        // not in a second one.
        rf451 = palette->add_tool(-1, "RF451", "A radio", wxNullBitmap, "Radios", "", -1);
        rf401 = palette->add_tool(-1, "RF401", "A radio", wxNullBitmap, "Radios", "", -1);
        frame->Layout();
    }

    // Waits until the palette has drawn its rows.
    void paint()
    {
        palette->Refresh();
        palette->Update();
        // This wait matters for the first drawing. Later the rectangle may already be set and the
        // wait ends at once, so it is the quiet below that lets a later change settle.
        ASSERT_TRUE(pump_until([&] { return !loggers->get_header_rect().IsEmpty(); }));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }

    wxPoint middle_of(const wxRect& r) const
    {
        // Row rectangles count from the top of the whole list, while clicks and pixels need a
        // place in the visible area. With the view scrolled down by 100, a row at y 300 and 20
        // high has its middle at 310 and is clicked at 210.
        return palette->CalcScrolledPosition(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    }

    std::vector<wxEventType> types() const
    {
        std::vector<wxEventType> seen;
        for (const auto& h : *heard)
            seen.push_back(h.type);
        return seen;
    }

    // Gives null when no tool has the caption. The category keeps ownership, so the pointer must
    // not be used after the tool is taken out or the palette rebuilt.
    Tool* tool_named(const SharedPtr<Category>& category, const char* caption)
    {
        for (const auto& tool : category->get_tools())
            if (tool->get_caption() == caption)
                return tool.get();
        return nullptr;
    }

    // Where the client area starts in a capture of the window.
    wxPoint client_offset() const { return palette->ClientToScreen(wxPoint(0, 0)) - palette->GetScreenPosition(); }

    // The colour of the palette's pixel on screen.
    wxColour pixel(wxPoint at)
    {
        wxImage shot = Tev::Testing::capture(palette);
        // The capture includes the window's border, so a client position has to be moved by the
        // border's size before it can index the image.
        wxPoint window = at + client_offset();
        return wxColour(shot.GetRed(window.x, window.y), shot.GetGreen(window.x, window.y),
                        shot.GetBlue(window.x, window.y));
    }

    wxFrame* frame;
    Palette* palette = nullptr;
    SharedPtr<Category> loggers;
    SharedPtr<Category> radios;
    SharedPtr<Tool> rf451;
    SharedPtr<Tool> rf401;
    // Made by its initialiser, before the constructor's body runs, so the handler there copies a
    // pointer that is already set.
    std::shared_ptr<std::vector<PaletteHeard>> heard = std::make_shared<std::vector<PaletteHeard>>();
    std::shared_ptr<bool> veto = std::make_shared<bool>(false);
    Tev::Testing::UserInput input;
};

} // namespace

TEST_F(PaletteWindow, CategoriesAndToolsAreKeptInOrder)
{
    ASSERT_EQ(palette->get_categories().size(), 2u);
    EXPECT_EQ(palette->get_categories()[0]->get_caption(), "Loggers");
    // Ids follow the order of adding, positions the order of captions: Radios has id 1 yet stands
    // second.
    EXPECT_EQ(radios->get_id(), 1);
    EXPECT_EQ(loggers->get_id(), 2);
    std::vector<wxString> captions;
    for (const auto& tool : loggers->get_tools())
        captions.push_back(tool->get_caption());
    EXPECT_EQ(captions, (std::vector<wxString>{"CR1000X", "CR300", "CR6"}));
    EXPECT_EQ(tool_named(loggers, "CR6")->get_id(), 1);
    EXPECT_EQ(tool_named(loggers, "CR300")->get_id(), 3);
    // Tool ids count within each category: this is the fifth tool in the palette but the second in
    // Radios.
    EXPECT_EQ(rf401->get_id(), 2) << "added to the existing category";
    EXPECT_EQ(rf401->get_category(), radios.get());
    Tev::Testing::save_screenshot(frame, "palette");
}

TEST_F(PaletteWindow, ClicksOnToolsSelectThem)
{
    Tool* cr300 = tool_named(loggers, "CR300");
    ASSERT_TRUE(input.click(palette, middle_of(cr300->get_rect())));
    // The click is announced before the selection changes, which is what gives a handler the
    // chance to veto it.
    EXPECT_EQ(types(), (std::vector<wxEventType>{EVT_TOOL_CLICKED, EVT_TOOL_SELECTED}));
    EXPECT_EQ(palette->get_current_tool(), cr300);
    EXPECT_EQ((*heard)[1].tool, cr300);
    // The event carries the palette's window id, not the tool's.
    EXPECT_EQ((*heard)[1].id, 7801);
    Tev::Testing::save_screenshot(frame, "selected");

    heard->clear();
    ASSERT_TRUE(input.click(palette, middle_of(cr300->get_rect())));
    EXPECT_EQ(types(), (std::vector<wxEventType>{EVT_TOOL_CLICKED})) << "a second click only clicks";

    // A handler that vetoes the click keeps the selection.
    heard->clear();
    *veto = true;
    ASSERT_TRUE(input.click(palette, middle_of(rf451->get_rect())));
    EXPECT_EQ(types(), (std::vector<wxEventType>{EVT_TOOL_CLICKED}));
    EXPECT_EQ(palette->get_current_tool(), cr300);
}

TEST_F(PaletteWindow, HeaderClicksOpenAndCloseCategories)
{
    ASSERT_TRUE(input.click(palette, middle_of(radios->get_header_rect())));
    EXPECT_EQ(types(), (std::vector<wxEventType>{EVT_TOOL_CATEGORY_CLICKED}));
    EXPECT_EQ((*heard)[0].category, radios.get());
    EXPECT_FALSE(radios->is_open());
    paint();
    EXPECT_TRUE(rf451->get_rect().IsEmpty()) << "a closed category's tools are not shown";
    Tev::Testing::save_screenshot(frame, "closed");

    // A click where the tool was reaches nothing.
    heard->clear();
    // Radios is the last category, so once it is closed the space 30 pixels below the middle of
    // its header is empty.
    ASSERT_TRUE(input.click(palette, middle_of(radios->get_header_rect()) + wxPoint(0, 30)));
    EXPECT_TRUE(std::find(types().begin(), types().end(), EVT_TOOL_CLICKED) == types().end());

    ASSERT_TRUE(input.click(palette, middle_of(radios->get_header_rect())));
    EXPECT_TRUE(radios->is_open());
    paint();
    EXPECT_FALSE(rf451->get_rect().IsEmpty());

    // The selected tool of a closed category stays in view.
    palette->select_tool(rf401.get(), false);
    // Closing hides RF451 but not the selected RF401, so the user does not lose sight of the
    // selection.
    ASSERT_TRUE(input.click(palette, middle_of(radios->get_header_rect())));
    paint();
    EXPECT_FALSE(radios->is_open());
    EXPECT_FALSE(rf401->get_rect().IsEmpty());
    EXPECT_TRUE(rf451->get_rect().IsEmpty());
}

TEST_F(PaletteWindow, HoverHighlightsAndDisabledGreys)
{
    Tool* cr6 = tool_named(loggers, "CR6");
    Tool* cr300 = tool_named(loggers, "CR300");
    // Selects a different row from the one to be hovered, so the two highlights can be read apart.
    palette->select_tool(cr300, false);
    paint();
    ASSERT_TRUE(input.move(palette, middle_of(cr6->get_rect())));
    // A second move of one pixel gives the row a motion that both starts and ends inside it.
    ASSERT_TRUE(input.move(palette, middle_of(cr6->get_rect()) + wxPoint(1, 0)));
    EXPECT_TRUE(pump_until([&] { return palette->get_hovered() == cr6; }));
    ASSERT_TRUE(Tev::Testing::redrawn(palette)) << "the palette was not drawn";
    // Eight pixels in from the row's right edge, clear of the short caption, so the pixel read is
    // background. In a row 200 wide that is 192 from its left.
    wxPoint inside_hovered = middle_of(cr6->get_rect()) + wxPoint(cr6->get_rect().width / 2 - 8, 0);
    EXPECT_EQ(pixel(inside_hovered), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Tev::Testing::save_screenshot(frame, "hover");

    wxPoint inside_selected = middle_of(cr300->get_rect()) + wxPoint(cr300->get_rect().width / 2 - 8, 0);
    palette->Disable();
    paint();
    EXPECT_EQ(pixel(inside_selected), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT))
        << "the selection keeps its highlight";
    EXPECT_NE(pixel(inside_hovered), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))
        << "no hover highlight while disabled";
    Tev::Testing::save_screenshot(frame, "disabled");

    // Grey captions: the caption's darkest pixel is the grey text colour's.
    palette->Enable();
    paint();
    wxImage enabled = Tev::Testing::capture(palette);
    palette->Disable();
    paint();
    wxImage disabled = Tev::Testing::capture(palette);
    // This row is neither selected nor hovered, so only its caption's colour should differ between
    // the two captures.
    wxRect caption_row = tool_named(loggers, "CR1000X")->get_rect();
    int darkest_enabled = 255;
    int darkest_disabled = 255;
    // Takes the lowest red value in the row from each image, at the same places. Starting from 255
    // lets any pixel lower it, and a grey caption leaves a higher minimum than a normal one.
    for (int x = caption_row.x; x < caption_row.GetRight(); ++x)
        for (int y = caption_row.y; y < caption_row.GetBottom(); ++y) {
            wxPoint at = palette->CalcScrolledPosition(wxPoint(x, y)) + client_offset();
            darkest_enabled = std::min<int>(darkest_enabled, enabled.GetRed(at.x, at.y));
            darkest_disabled = std::min<int>(darkest_disabled, disabled.GetRed(at.x, at.y));
        }
    EXPECT_LT(darkest_enabled, darkest_disabled) << "captions are grey while disabled";
}

TEST_F(PaletteWindow, SelectToolAndClearSelection)
{
    Tool* cr6 = tool_named(loggers, "CR6");
    palette->select_tool(cr6, true);
    EXPECT_EQ(types(), (std::vector<wxEventType>{EVT_TOOL_SELECTED}));
    palette->select_tool(cr6, true);
    EXPECT_EQ(heard->size(), 1u) << "already selected";
    palette->select_tool(rf451.get(), false);
    EXPECT_EQ(heard->size(), 1u) << "without notice";
    EXPECT_EQ(palette->get_current_tool(), rf451.get());

    palette->clear_selection();
    EXPECT_EQ(palette->get_current_tool(), nullptr);
    EXPECT_EQ(heard->size(), 1u) << "clearing sends nothing";
    palette->clear_selection();
    EXPECT_EQ(palette->get_current_tool(), nullptr);

    palette->select_tool(rf451.get(), false);
    // The fixture still holds RF451, so the tool itself lives on; the palette must drop the
    // selection because the tool has left its category.
    radios->clear_tools();
    EXPECT_EQ(palette->get_current_tool(), nullptr) << "a tool taken out is no longer selected";
    // Draws once more with an empty category and nothing selected.
    paint();
}

TEST_F(PaletteWindow, KeysMoveTheSelection)
{
    ASSERT_TRUE(Tev::Testing::focus(palette));
    ASSERT_TRUE(input.key(palette, WXK_SPACE));
    EXPECT_EQ(palette->get_current_tool(), tool_named(loggers, "CR1000X")) << "space selects the first tool";
    // The order shown is CR1000X, CR300, CR6, RF401, RF451. Page Down goes to the first tool of
    // the next category, and Up then steps back over the boundary to CR6.
    ASSERT_TRUE(input.key(palette, WXK_PAGEDOWN));
    EXPECT_EQ(palette->get_current_tool(), rf401.get());
    ASSERT_TRUE(input.key(palette, WXK_UP));
    EXPECT_EQ(palette->get_current_tool(), tool_named(loggers, "CR6"));
    EXPECT_EQ(types(), (std::vector<wxEventType>{EVT_TOOL_SELECTED, EVT_TOOL_SELECTED, EVT_TOOL_SELECTED}));

    // A move into a closed category opens it.
    radios->get_palette()->close_all_categories();
    // The selection is still CR6, inside the closed Loggers. Down moves on to RF401 and opens
    // Radios alone.
    ASSERT_TRUE(input.key(palette, WXK_DOWN));
    EXPECT_EQ(palette->get_current_tool(), rf401.get());
    EXPECT_TRUE(radios->is_open());
    EXPECT_FALSE(loggers->is_open());
}

TEST_F(PaletteWindow, StateSurvivesARebuild)
{
    ASSERT_TRUE(input.click(palette, middle_of(radios->get_header_rect())));
    EXPECT_FALSE(radios->is_open());
    std::ostringstream saved;
    palette->save_state(saved);
    // Categories are saved by caption in the order shown, with no ids, so the state can be matched
    // to a palette built anew.
    EXPECT_EQ(saved.str(), "{\"categories\": [{\"caption\": \"Loggers\",\"open\": true},"
                           "{\"caption\": \"Radios\",\"open\": false}]}");

    palette->Destroy();
    build();
    // New categories start open. Radios therefore has to change for the restore below to pass.
    EXPECT_TRUE(radios->is_open());
    palette->restore_state(Tev::StrAsc(saved.str().c_str()));
    EXPECT_FALSE(radios->is_open());
    EXPECT_TRUE(loggers->is_open());

    struct RestoreCase {
        const char* name;
        std::string text;
    };
    std::string whole = saved.str();
    // Cutting ten characters leaves the text ending in "open" with no value, after a complete
    // entry for Loggers. The huge text is an empty list padded with a million spaces, and the
    // nested one opens 200000 brackets without closing any.
    const RestoreCase cases[] = {
        {"a caption no category has", "{\"categories\":[{\"caption\":\"Modems\",\"open\":true}]}"},
        {"not JSON", "Radios open"},
        {"cut short", whole.substr(0, whole.size() - 10)},
        {"huge", "{\"categories\":[" + std::string(1 << 20, ' ') + "]}"},
        {"nested deep", "{\"categories\":" + std::string(200000, '[')},
    };
    // Nothing is reset between cases: each must leave Radios closed and Loggers open, as the good
    // restore set them. A fall back to the defaults would show as Radios opening.
    for (const auto& c : cases) {
        palette->restore_state(Tev::StrAsc(c.text.c_str()));
        EXPECT_FALSE(radios->is_open()) << c.name;
        EXPECT_TRUE(loggers->is_open()) << c.name;
    }
    paint();
}
