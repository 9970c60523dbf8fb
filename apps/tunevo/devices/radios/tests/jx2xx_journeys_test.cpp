// Journeys of the JX263's and JX281's deployment pages on real windows,
// against the device stand-in over a pty: the interface and protocol rules
// and their warnings above the help, the Pelgram page's neighbour ranges
// stored and committed, the page steps, summary files read (converted,
// another model's refused), a failing commit, Factory Defaults, and what
// the page does with devices and descriptions it cannot fully use.
#include "apps/tunevo/devices/common/core/help_links.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/radios/core/jx2xx_rules.h"
#include "apps/tunevo/devices/radios/jx263_radio.h"
#include "apps/tunevo/devices/radios/jx281_radio.h"
#include "apps/tunevo/devices/radios/jx2xx_panel.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/page_events.h"
#include "gui/spin_ctrl.h"

#include <wx/html/htmprint.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/testing.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

using namespace Tev;
using namespace Tev::Testing;
using namespace Radios;

namespace jx2xx_journeys {

// Lets a test act on an expected modal box before it closes. The base calls OnInvoked when the box
// that came up is a Dialog, and what act returns becomes the result of its ShowModal, so wxID_YES
// stands for a press of Yes. The box itself is never shown to a user.
template <typename Dialog>
class OnModalJx : public wxExpectModalBase<Dialog, OnModalJx<Dialog>> {
public:
    explicit OnModalJx(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// Cells of the fixture picture's size (48 x 24) in the page shown.
int pictures_in(wxHtmlWindow* html)
{
    // The count goes by the cell's size and not by a file name, so a picture that failed to load,
    // and so has another size, is not counted. With no page in the window there is no root cell
    // and the result is 0.
    int found = 0;
    const wxHtmlContainerCell* root = html->GetInternalRepresentation();
    if (root == nullptr)
        return found;
    // Walks the terminal cells, which are the words and pictures themselves; the containers around
    // them are passed over.
    for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell)
        if (cell->GetWidth() == 48 && cell->GetHeight() == 24)
            ++found;
    return found;
}

// The tests look for a warning by its string id in the model's own section, so the library's
// wording can change without an edit here.
std::string text_of(const LocalStringLoader& section, uint4 id) { return std::string(section.get_string(id).view()); }

// Fixture of the journeys. A test that needs an edited library calls use_library_copy first, then
// open, open_json or open_failing, and only after that the helpers that look up controls, since
// these go through the page that the connection brings up.
class Jx2xxJourney : public DeviceTesting::StandinJourney {
protected:
    Jx2xxJourney() { register_jx2xx_sections(); }
    // The print recorder outlives a test while the lambda given to it refers to a vector in the
    // test's body, so it is taken out here before the next test can print into it.
    ~Jx2xxJourney() override { DeploymentKit::set_print_recorder({}); }

    // A model string other than "JX263" gives a JX281.
    SharedPtr<Device> make_type(const std::string& model)
    {
        return model == "JX263" ? SharedPtr<Device>(new DevJx263) : SharedPtr<Device>(new DevJx281);
    }
    // The map gives the device's stored settings by id, as text. Components of one setting are
    // split by a line break, as in "20\n5", and ranges are written as "(5,9) (20,30)". A setting
    // left out keeps the value that model_json gives it.
    void open(const std::string& model, uint1 major, const std::map<uint2, std::string>& values = {},
              uint1 minor = 0)
    {
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        choices.minor = minor;
        open_json(model, model_json(model, major, choices));
    }
    void open_json(const std::string& model, const std::string& json)
    {
        bind_type(make_type(model));
        start_device(json);
        // An ASSERT that fails inside start_device returns from that function alone, so the
        // failure has to be asked for here before connecting to a device that did not start.
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(panel(), nullptr);
        ASSERT_TRUE(panel()->is_loaded());
        // Takes away the requests made while connecting, so that the next requests() in a test
        // holds just what the test's own steps sent.
        requests();
    }
    // The session comes up, the page's load box with it: its caption and text.
    std::string open_failing(const std::string& model, const std::string& json)
    {
        // Caption and message come back joined by "|", which lets a caller check both with one
        // comparison. If the device did not start, the string is empty.
        std::string said;
        bind_type(make_type(model));
        start_device(json);
        if (HasFatalFailure())
            return said;
        // The box is modal and comes up inside connect(), so the whole call runs under the
        // expectation; the test fails if no such box appears.
        wxTEST_DIALOG(connect(), OnModalJx<wxMessageDialog>([&](wxMessageDialog& box) {
                          said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                          return int(wxID_OK);
                      }));
        // Lets the events that follow the closed box run out before the caller looks at the page.
        EXPECT_TRUE(quiet());
        return said;
    }
    // A copy of the fixture library with the model's description edited
    // (its folder copied beside it), the journey's library in place of the
    // fixture.
    void use_library_copy(const std::string& file, const std::function<std::string(const std::string&)>& edit)
    {
        // The copy lies in the test's own work folder, so the shared fixture is never written to.
        const std::filesystem::path copy = work.path() / "library";
        std::filesystem::create_directories(copy);
        // Read and written as binary so that line ends reach the edit unchanged; some of the
        // patterns match on "\n".
        std::ifstream in(DeviceTesting::fixture_library + "/" + file + ".dd", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before the library is opened from the copy.
        std::ofstream(copy / (file + ".dd"), std::ios::binary) << edit(text);
        // The help pages and pictures of the model are found relative to this folder, so a
        // description copied alone would leave the page without them.
        std::filesystem::copy(DeviceTesting::fixture_library + "/" + file, copy / file,
                              std::filesystem::copy_options::recursive);
        use_library(copy.string());
    }

    Gui::MyChoice* choice(int id) const { return control<Gui::MyChoice>(id); }
    Gui::MySpinCtrl* spin(int id) const { return control<Gui::MySpinCtrl>(id); }
    wxNotebook* inner() const { return dynamic_cast<wxNotebook*>(panel()->FindWindow("notebook")); }
    // Reads the setting held by the manager and not the control, so a test can tell that an edit
    // went through to the settings. The setting must exist, as the pointer is used unchecked.
    std::string value(uint2 id) const
    {
        return std::string(DeploymentKit::setting_text(*manager()->get_setting(id)).view());
    }
    int4 component(uint2 id, uint4 index) const { return manager()->get_setting(id)->get_component(index)->get_int4(); }
    // Buttons are asked of the panel by id first, then a child window of that id is tried. A
    // control that is not found counts as not enabled, and so does one whose parent is disabled,
    // since IsEnabled takes the parents into account.
    bool enabled(int id) const
    {
        wxWindow* found = panel()->get_button(id);
        if (found == nullptr)
            found = panel()->FindWindow(id);
        return found != nullptr && found->IsEnabled();
    }
    std::string help() const { return panel()->get_help_window()->ToText().utf8_string(); }
    std::string help_source() const { return panel()->get_help_window()->GetOpenedPage().utf8_string(); }
    // The report arrives through the event loop, so the loop is pumped while waiting. The result
    // is false when the time runs out.
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
    void focus_control(int id)
    {
        wxWindow* found = panel()->FindWindow(id);
        ASSERT_NE(found, nullptr);
        // A control on a hidden notebook page cannot take the focus, so its page is brought up
        // first. A control outside the notebook, such as the Apply button, is on none of the pages
        // and is focused as it is.
        for (std::size_t page = 0; page < inner()->GetPageCount(); ++page)
            if (inner()->GetPage(page)->FindWindow(id) != nullptr) {
                ASSERT_TRUE(DeviceTesting::show_page(inner(), page)) << "the page of " << id << " was not shown";
            }
        // The spin control is made of several windows and its text field is the one that takes the
        // focus.
        auto* as_spin = dynamic_cast<Gui::MySpinCtrl*>(found);
        ASSERT_TRUE(focus(as_spin ? static_cast<wxWindow*>(as_spin->get_text()) : found)) << id;
        ASSERT_TRUE(quiet());
    }
    // Apply, its question (the library's apply message) answered Yes.
    void apply_answered_yes()
    {
        // Returns when the question has been answered. The outcome comes later as a report to the
        // host, so callers go on with await_report.
        wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(jx2xx_id_apply)),
                      OnModalJx<Gui::HtmlMessageDialog>([](Gui::HtmlMessageDialog&) { return int(wxID_YES); }));
    }
    // The focus notice of a control, as the control sends it.
    void focus_notice(int id)
    {
        // Handed straight to the panel's handler, so it works on a disabled page too, where a
        // control could not take the real focus.
        wxCommandEvent event(wxEVT_COMMAND_SET_FOCUS, id);
        panel()->GetEventHandler()->ProcessEvent(event);
    }
    // One string for each row in the order shown, first and second column joined by "-", as in
    // "5-20".
    std::vector<std::string> list_rows() const
    {
        auto* list = control<wxListCtrl>(jx2xx_id_neighbours);
        std::vector<std::string> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.push_back((list->GetItemText(row, 0) + "-" + list->GetItemText(row, 1)).utf8_string());
        return rows;
    }
    void select_row(long row)
    {
        auto* list = control<wxListCtrl>(jx2xx_id_neighbours);
        // The last argument is the mask of the states to change, so the other states of the row
        // stay as they are. The list then sends its selection event, which the page uses to fill
        // the range bounds.
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_TRUE(quiet());
    }
    // Read File on that summary of the fixture's model folder; the caption
    // and text of the box that followed, if one did.
    std::string read_file(const std::string& folder, const std::string& name, bool box_expected)
    {
        // Has to be set before the button is pressed, because the browser dialog opens inside that
        // press.
        host.config->browser_path = StrAsc((DeviceTesting::fixture_library + "/" + folder + "/").c_str());
        std::string said;
        // Picks the summary by its name in the list. EXPECT is used because an ASSERT returns
        // nothing and would not compile in a lambda that returns the dialog's result.
        auto in_browser = [&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
            const int row = browser.get_list()->FindString(wxString::FromUTF8(name));
            EXPECT_NE(row, wxNOT_FOUND) << name;
            browser.show_summary(row, true);
            return int(wxID_OK);
        };
        auto in_box = [&](wxMessageDialog& box) {
            said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
            return int(wxID_OK);
        };
        // The expectations are met in the order given: the browser first, then the message box. A
        // box that is expected and does not come fails the test, and so does one that comes
        // without being expected, so the caller has to say which case it wants.
        if (box_expected) {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(jx2xx_id_read_file)),
                          OnModalJx<PanelSettingsEditor2::DlgConfigBrowser>(in_browser),
                          OnModalJx<wxMessageDialog>(in_box));
        } else {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(jx2xx_id_read_file)),
                          OnModalJx<PanelSettingsEditor2::DlgConfigBrowser>(in_browser));
        }
        return said;
    }
    // A snapshot by setting id; two of them compared show whether any setting's text changed in
    // between.
    std::map<uint2, std::string> values() const
    {
        std::map<uint2, std::string> all;
        for (const auto& setting : manager()->get_settings())
            all[setting->get_desc().get_identifier()] = std::string(DeploymentKit::setting_text(*setting).view());
        return all;
    }
};

} // namespace jx2xx_journeys

using jx2xx_journeys::Jx2xxJourney;
using jx2xx_journeys::text_of;

TEST_F(Jx2xxJourney, Jx263InterfaceSixForcesPelgramAndTheNeighbourRangesAreCommitted)
{
    // Retry "None" on the device.
    open("JX263", 8, {{13, "0"}, {14, "0"}, {24, "65535"}});
    EXPECT_EQ(titles().front(), "Deployment");
    ASSERT_EQ(inner()->GetPageCount(), 2u);
    EXPECT_EQ(inner()->GetPageText(0), "JX263/JX264/JX266");
    EXPECT_EQ(inner()->GetPageText(1), "Pelgram");
    EXPECT_EQ(control<wxTextCtrl>(jx2xx_id_os_version)->GetValue(), "JX263.Std.03");
    EXPECT_EQ(spin(jx2xx_id_serial)->get_value(), 2631);
    EXPECT_EQ(choice(jx2xx_id_retry)->GetSelection(), 0) << "None";
    EXPECT_EQ(choice(jx2xx_id_power)->GetSelection(), 0);
    EXPECT_FALSE(enabled(jx2xx_id_apply));
    EXPECT_FALSE(enabled(jx2xx_id_cancel));
    EXPECT_TRUE(enabled(DevJx263::id_sdc)) << "interface 0 at major 8";
    EXPECT_TRUE(enabled(DevJx263::id_baud));
    EXPECT_FALSE(enabled(DevJx263::id_me_baud));
    EXPECT_FALSE(enabled(jx2xx_id_router));
    EXPECT_NE(help().find("The radio's serial number."), std::string::npos) << help();
    save_screenshot(frame, "jx263-loaded");

    // One edit sets off the whole chain checked below: the protocol follows the interface, the
    // retry choice leaves "None" because of it, and the controls of the Pelgram page come on while
    // the radio address goes off.
    DeviceTesting::set_control(panel(), jx2xx_id_interface, "6");
    EXPECT_EQ(value(0), "6");
    EXPECT_EQ(value(6), "2") << "interface 6 forces protocol 2";
    EXPECT_EQ(choice(jx2xx_id_protocol)->get_selected_data(), 2);
    EXPECT_EQ(choice(jx2xx_id_retry)->GetStringSelection(), "Low");
    // The retry choice stands for three settings at once. "None" was 0, 0 and 65535; "Low" is 3, 1
    // and 400, so all three have to move together.
    EXPECT_EQ(value(13) + "|" + value(14) + "|" + value(24), "3|1|400");
    EXPECT_EQ(value(11), "43") << "the command character is +";
    for (int id : {jx2xx_id_router, jx2xx_id_neighbours, jx2xx_id_begin, jx2xx_id_end, jx2xx_id_beacon,
                   jx2xx_id_verify, jx2xx_id_pelgram_address})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(jx2xx_id_radio));
    EXPECT_EQ(spin(jx2xx_id_net)->get_max(), 3);
    EXPECT_TRUE(enabled(jx2xx_id_apply));
    // The other pages go away some events after the edit, hence the wait before the titles are
    // compared.
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the first edit drops the other pages";
    EXPECT_FALSE(host.connect_enabled);

    inner()->SetSelection(1);
    // 5 to 10 is not in the empty list, so it can be added and there is nothing to remove.
    DeviceTesting::set_control(panel(), jx2xx_id_begin, "5");
    DeviceTesting::set_control(panel(), jx2xx_id_end, "10");
    EXPECT_TRUE(enabled(jx2xx_id_add_range));
    EXPECT_FALSE(enabled(jx2xx_id_remove_range));
    DeviceTesting::press_button(panel()->FindWindow(jx2xx_id_add_range));
    // 11 to 20 begins right after the stored end of 10, so the two ranges join and the list shows
    // the single row 5-20.
    DeviceTesting::set_control(panel(), jx2xx_id_begin, "11");
    DeviceTesting::set_control(panel(), jx2xx_id_end, "20");
    DeviceTesting::press_button(panel()->FindWindow(jx2xx_id_add_range));
    EXPECT_EQ(list_rows(), std::vector<std::string>{"5-20"});
    // The bounds still read 11 to 20, which now lies wholly inside 5-20: nothing is left to add,
    // but it can be taken out.
    EXPECT_FALSE(enabled(jx2xx_id_add_range));
    EXPECT_TRUE(enabled(jx2xx_id_remove_range));
    // Bounds reversed: neither button.
    DeviceTesting::set_control(panel(), jx2xx_id_begin, "30");
    EXPECT_FALSE(enabled(jx2xx_id_add_range));
    EXPECT_FALSE(enabled(jx2xx_id_remove_range));
    DeviceTesting::set_control(panel(), jx2xx_id_pelgram_address, "77");
    EXPECT_EQ(value(25), "77");
    focus_control(jx2xx_id_neighbours);
    EXPECT_TRUE(pump_until([&] { return help().find("Neighbors Allowed Ranges") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    save_screenshot(frame, "jx263-pelgram-ranges");

    apply_answered_yes();
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    // Taken after the report, when the whole exchange is over.
    const std::string asked = requests();
    // The range goes out as two four-byte numbers, high byte first: 00000005 is 5 and 00000014 is
    // 20. "control 1" is the commit. The parts are looked for one by one, so their order is not
    // checked here.
    for (const char* part : {"set 0 06", "set 6 02", "set 33 0000000500000014", "control 1"})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
}

TEST_F(Jx2xxJourney, Jx263ChecksListTheirWarningsAboveTheHelp)
{
    // Protocol 1 on interface 3 with a stored net 20 and SDC 9.
    open("JX263", 8, {{0, "3"}, {6, "1"}, {1, "9"}, {17, "20\n5"}});
    // The stored 20 is above the limit of 3 that protocol 1 sets, yet it is shown unaltered and a
    // warning tells of it; loading does not change the setting.
    EXPECT_EQ(spin(jx2xx_id_net)->get_value(), 20) << "shown as stored";
    EXPECT_EQ(spin(jx2xx_id_net)->get_max(), 3);
    const std::string shown = help();
    const auto networks = shown.find(text_of(jx263_strings(), jx2xx_networks_warning));
    const auto sdc9 = shown.find(text_of(jx263_strings(), jx263_sdc9_warning));
    ASSERT_NE(networks, std::string::npos) << shown;
    ASSERT_NE(sdc9, std::string::npos) << shown;
    // The order of the warnings is part of the rule: the networks text stands before the one about
    // SDC 9.
    EXPECT_LT(networks, sdc9);
    EXPECT_EQ(shown.find(text_of(jx263_strings(), jx2xx_pelgram_interface_warning)), std::string::npos)
        << "text 61 is for majors below 8";
    // The warnings lead a help page that has a body tag with attributes;
    // its picture and link resolve inside the JX263's folder.
    focus_control(jx2xx_id_interface);
    EXPECT_TRUE(pump_until([&] { return help().find("interface 6 makes it a Pelgram router") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    // The warnings belong to the settings and not to the help page, so they must still lead after
    // another page has been opened below them.
    EXPECT_LT(help().find(text_of(jx263_strings(), jx263_sdc9_warning)),
              help().find("interface 6 makes it a Pelgram router"));
    EXPECT_EQ(jx2xx_journeys::pictures_in(panel()->get_help_window()), 1) << "help/interface.png of the JX263";
    save_screenshot(frame, "jx263-warnings");

    // Typing 7 under Pelgram: the network becomes 3, text 58 goes.
    DeviceTesting::set_control(panel(), jx2xx_id_net, "7");
    // Typed input is limited, unlike a stored value: 7 becomes 3, and the setting's first
    // component is written as 3 too. That makes the value valid, so its warning goes.
    EXPECT_EQ(spin(jx2xx_id_net)->get_value(), 3);
    EXPECT_EQ(component(17, 0), 3);
    EXPECT_EQ(help().find(text_of(jx263_strings(), jx2xx_networks_warning)), std::string::npos) << help();
    // There is an edit to save by now, but a check that still fails keeps Apply off. Changing SDC
    // from 9 to 8 clears the last one.
    EXPECT_FALSE(enabled(jx2xx_id_apply)) << "SDC 9 still stands";
    DeviceTesting::set_control(panel(), DevJx263::id_sdc, "8");
    EXPECT_EQ(value(1), "8");
    EXPECT_TRUE(enabled(jx2xx_id_apply));
    // Interface 5: the command character is "-"; the ME baud rate is on at 8.
    DeviceTesting::set_control(panel(), jx2xx_id_interface, "5");
    // 45 is the character code of "-", where interface 6 gives 43 for "+".
    EXPECT_EQ(value(11), "45");
    EXPECT_TRUE(enabled(DevJx263::id_me_baud));
    DeviceTesting::set_control(panel(), DevJx263::id_me_baud, "2");
    EXPECT_EQ(value(34), "2");
    focus_control(jx2xx_id_apply);
    EXPECT_TRUE(pump_until([&] { return help().find("Apply button to save") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
}

TEST_F(Jx2xxJourney, Jx263AtMajorSevenHasNoMeBaudRateAndWarnsOfInterfaceThree)
{
    open("JX263", 7, {{0, "3"}, {6, "2"}});
    // At major 7 the choice is left without items as well as disabled, so no value can be picked
    // that the device has no setting for.
    EXPECT_EQ(choice(DevJx263::id_me_baud)->GetCount(), 0u);
    EXPECT_FALSE(enabled(DevJx263::id_me_baud));
    EXPECT_FALSE(enabled(DevJx263::id_sdc)) << "below 8 the SDC address is for interface 4";
    EXPECT_NE(help().find(text_of(jx263_strings(), jx2xx_pelgram_interface_warning)), std::string::npos) << help();
    // Moving from interface 3 to 4 does two things at once: it takes the warning away and turns
    // the SDC address on.
    DeviceTesting::set_control(panel(), jx2xx_id_interface, "4");
    EXPECT_TRUE(enabled(DevJx263::id_sdc));
    EXPECT_EQ(help().find(text_of(jx263_strings(), jx2xx_pelgram_interface_warning)), std::string::npos) << help();
    save_screenshot(frame, "jx263-major7");
}

TEST_F(Jx2xxJourney, Jx263PageStepsStopAtItsEndsAndMajorNineLeavesThePageOff)
{
    open("JX263", 8);
    int reached_frame = 0;
    // A command event climbs from the panel to the frame unless a handler on the way keeps it, so
    // this counts the steps that the page passed on.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reached_frame; }, 10399, 10400);
    auto step = [&](int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        panel()->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(quiet());
        return inner()->GetSelection();
    };
    // 10400 steps forward and 10399 back. From page 0 the first step lands on page 1 and is used
    // up there, so the frame sees nothing.
    EXPECT_EQ(step(10400), 1);
    EXPECT_EQ(reached_frame, 0);
    save_screenshot(frame, "jx263-pelgram-page");
    EXPECT_EQ(step(10400), 1) << "the last page stays";
    EXPECT_EQ(reached_frame, 1) << "and the frame takes the step";
    // Going back to page 0 is handled inside the page; the second step back has nowhere to go and
    // is the one that raises the count to 2.
    EXPECT_EQ(step(10399), 0);
    EXPECT_EQ(step(10399), 0);
    EXPECT_EQ(reached_frame, 2);
}

TEST_F(Jx2xxJourney, Jx263OfMajorNineGetsTheLoadBoxAndTheEditorStillWorks)
{
    // The library has to describe major 9 as well, or the session would have no description to
    // come up with. Then it is the page alone that does not know the version.
    use_library_copy("jx263", [](const std::string& text) {
        return std::regex_replace(text, std::regex("major-version=\"8\""), "major-version=\"9\"");
    });
    const std::string said = open_failing("JX263", model_json("JX263", 9));
    // rfind with position 0 finds the text only at the very start, so this checks the caption and
    // the opening words together.
    EXPECT_EQ(said.rfind("Settings Load Failure|This version of tunevo is apparently out of step", 0), 0u) << said;
    EXPECT_NE(said.find("a major settings version of 9.\n\nBecause"), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    // Only the deployment page is put out of use; the settings editor beside it must have loaded
    // its editors all the same.
    EXPECT_FALSE(panel()->IsEnabled());
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->get_editors().empty()) << "the editor page still edits";
    // A focus before the settings are in: the page says to wait.
    focus_notice(jx2xx_id_serial);
    EXPECT_NE(help().find("Please wait while the settings are read"), std::string::npos) << help();
    save_screenshot(frame, "jx263-major9");
}

TEST_F(Jx2xxJourney, Jx263ReadFileConvertsAMajorEightSummaryAndRefusesAnotherModels)
{
    open("JX263", 7);
    // Kept to show that a refused file leaves no trace in any setting, not just in the ones with
    // controls on the page.
    const auto before = values();
    const std::string other = read_file("jx263", "other-model.xml", true);
    EXPECT_EQ(other, "Settings Application Error|Invalid model number") << other;
    EXPECT_EQ(values(), before);
    EXPECT_EQ(choice(jx2xx_id_interface)->get_selected_data(), 0);
    EXPECT_FALSE(enabled(jx2xx_id_apply));

    // The file is of major 8 and the device of major 7, so the values are converted on the way in,
    // and the controls must show the converted ones.
    EXPECT_EQ(read_file("jx263", "summary-major8.xml", false), "");
    EXPECT_EQ(value(0), "4") << "interface 3 with a protocol set is 4 at major 7";
    EXPECT_EQ(value(1), "8");
    EXPECT_EQ(choice(jx2xx_id_interface)->get_selected_data(), 4);
    EXPECT_EQ(choice(jx2xx_id_protocol)->get_selected_data(), 1);
    EXPECT_EQ(spin(jx2xx_id_hop)->get_value(), 5);
    EXPECT_EQ(spin(jx2xx_id_radio)->get_value(), 17);
    EXPECT_TRUE(enabled(jx2xx_id_cancel)) << "a summary read is an edit";
    save_screenshot(frame, "jx263-summary-read");
    // The summary box opens inside the button press, so its title is picked up by the handler
    // while the box still exists.
    std::string title;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(jx2xx_id_summary)),
                  jx2xx_journeys::OnModalJx<PanelSettingsEditor2::DlgConfigSummary>(
                      [&](PanelSettingsEditor2::DlgConfigSummary& box) {
                          title = box.GetTitle().utf8_string();
                          return int(wxID_OK);
                      }));
    EXPECT_EQ(title, "JX263 Current Settings");
}

TEST_F(Jx2xxJourney, Jx263ValuesBeyondTheControlsAreFlaggedAndAnIncompleteDescriptionIsSaid)
{
    // The page looks for the component by its name, so with "RF Net" renamed it cannot tie the
    // network control to setting 17 and says so in that control's help.
    use_library_copy("jx263", [](const std::string& text) {
        return std::regex_replace(text, std::regex("uint1 name=\"RF Net\""), "uint1 name=\"Network\"");
    });
    // 3000000000 is above 2147483647, the largest signed 32-bit number, and 9 is above what the
    // hop control takes. Both stay in their text fields as stored but are marked invalid.
    open("JX263", 8, {{28, "3000000000"}, {10, "9"}});
    auto* serial = spin(jx2xx_id_serial);
    EXPECT_FALSE(serial->is_valid()) << "flagged, not an older value";
    EXPECT_EQ(serial->get_text()->GetValue(), "3000000000");
    EXPECT_EQ(spin(jx2xx_id_hop)->get_text()->GetValue(), "9");
    EXPECT_FALSE(spin(jx2xx_id_hop)->is_valid());
    focus_control(jx2xx_id_net);
    EXPECT_TRUE(pump_until([&] { return help().find("is incomplete") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    save_screenshot(frame, "jx263-flagged");
}

TEST_F(Jx2xxJourney, Jx281AtVersionOneZeroNarrowsTheNetAndSelectsRanges)
{
    open("JX281", 1, {{0, "6"}, {6, "2"}, {33, "(5,9) (20,30)"}});
    EXPECT_EQ(inner()->GetPageText(0), "JX281");
    // The label has no id to find it by, so the static texts of the page are searched. Version 1.0
    // has the wording with the colon and without "USB".
    bool old_label = false;
    for (wxWindow* child : inner()->GetPage(0)->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            old_label = old_label || text->GetLabel() == "RS-232 Baud Rate:";
    EXPECT_TRUE(old_label) << "version 1.0";
    EXPECT_FALSE(enabled(DevJx281::id_baud)) << "interface 6";
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"5-9", "20-30"}));
    inner()->SetSelection(1);
    select_row(1);
    // Selecting the row copies its bounds into the two spin controls. 20 to 30 is wholly stored,
    // so Remove is on and Add is off.
    EXPECT_EQ(spin(jx2xx_id_begin)->get_value(), 20);
    EXPECT_EQ(spin(jx2xx_id_end)->get_value(), 30);
    EXPECT_FALSE(enabled(jx2xx_id_add_range));
    EXPECT_TRUE(enabled(jx2xx_id_remove_range));
    // With the end still 30 this takes 25 to 30 out of 20-30, so the row is cut to 20-24 and not
    // dropped.
    DeviceTesting::set_control(panel(), jx2xx_id_begin, "25");
    DeviceTesting::press_button(panel()->FindWindow(jx2xx_id_remove_range));
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"5-9", "20-24"}));
    const auto& stored = *manager()->get_setting(33);
    // Two ranges are four components in a row: 5, 9, 20, 24. The second range therefore sits at
    // index 2 and 3.
    ASSERT_EQ(stored.size(), 4u) << value(33);
    EXPECT_EQ(component(33, 2), 20);
    EXPECT_EQ(component(33, 3), 24);
    save_screenshot(frame, "jx281-ranges");

    inner()->SetSelection(0);
    DeviceTesting::set_control(panel(), jx2xx_id_net, "7");
    EXPECT_EQ(spin(jx2xx_id_net)->get_value(), 3);
    EXPECT_EQ(component(17, 0), 3) << "RF Net";
    // Protocol 0 on interface 1: the radio address and the full net range.
    DeviceTesting::set_control(panel(), jx2xx_id_interface, "1");
    // Leaving protocol 2 undoes what it forced: the net limit goes from 3 back to 63, the radio
    // address and the baud rate come on, and the router address goes off.
    DeviceTesting::set_control(panel(), jx2xx_id_protocol, "0");
    EXPECT_EQ(value(11), "43") << "the JX281 never writes the command character";
    EXPECT_TRUE(enabled(jx2xx_id_radio));
    EXPECT_EQ(spin(jx2xx_id_net)->get_max(), 63);
    EXPECT_TRUE(enabled(DevJx281::id_baud));
    EXPECT_FALSE(enabled(jx2xx_id_router));
    save_screenshot(frame, "jx281-interface1");
}

TEST_F(Jx2xxJourney, Jx281AtVersionOneTwoKeepsTheUsbLabelAndTheBaudRateOnInterfaceFour)
{
    // The last argument is the minor version, so this is 1.2. Both the label and the item for the
    // baud value 5 depend on it.
    open("JX281", 1, {{0, "4"}, {7, "5"}}, 2);
    bool usb_label = false;
    for (wxWindow* child : inner()->GetPage(0)->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            usb_label = usb_label || text->GetLabel() == "USB / RS-232 Baud Rate";
    EXPECT_TRUE(usb_label);
    EXPECT_TRUE(enabled(DevJx281::id_baud)) << "newer version, interface 4";
    EXPECT_EQ(choice(DevJx281::id_baud)->GetStringSelection(), "115200") << "the minor-2 item";
    // Help of a relative link goes to the JX281's folder.
    focus_control(jx2xx_id_interface);
    EXPECT_TRUE(pump_until([&] { return jx2xx_journeys::pictures_in(panel()->get_help_window()) == 1; },
                           std::chrono::seconds(10)))
        << help();
    save_screenshot(frame, "jx281-version12");
    // A relative link goes to the JX281's folder of the library, once; a
    // URL already there opens as it is.
    wxString redirect;
    auto* help_window = panel()->get_help_window();
    // On a redirect the HTML window asks again with the new address, so the second answer must be
    // to open it. Redirecting a resolved address once more would never come to an end.
    EXPECT_EQ(help_window->OnOpeningURL(wxHTML_URL_PAGE, "help/pelgram.html", &redirect), wxHTML_REDIRECT);
    EXPECT_EQ(DeploymentKit::path_of_file_url(redirect.utf8_string()), library_folder + "/jx281/help/pelgram.html")
        << redirect;
    wxString again;
    EXPECT_EQ(help_window->OnOpeningURL(wxHTML_URL_PAGE, redirect, &again), wxHTML_OPEN);
}

TEST_F(Jx2xxJourney, Jx281CommitFailureEndsTheSessionWithItsText)
{
    open("JX281", 1);
    ASSERT_EQ(device_command("outcome control 1 0"), "ok outcome control 1 0");
    DeviceTesting::set_control(panel(), jx2xx_id_hop, "4");
    EXPECT_EQ(value(10), "4");
    apply_answered_yes();
    ASSERT_TRUE(await_report());
    // Why, and the edits, which reached no device, as their summary to save.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Settings save failed and the device session has ended\n"
                                                       "Commit failed: An unrecognized error occurred\n"});
    EXPECT_TRUE(host.reports.front().with_summary);
}

TEST_F(Jx2xxJourney, Jx281WithoutSettingElevenGetsTheLoadBoxOfMajorOne)
{
    // Removes the setting's whole line. The JX281 page does not write setting 11, but it does need
    // it in the description: without it the load is refused even though major 1 is a version it
    // knows.
    use_library_copy("jx281", [](const std::string& text) {
        return std::regex_replace(text, std::regex("    <setting id=\"11\"[^\n]*\n"), "");
    });
    const std::string said = open_failing("JX281", model_json("JX281", 1));
    EXPECT_EQ(said.rfind("Settings Load Failure|", 0), 0u) << said;
    EXPECT_NE(said.find("a major settings version of 1."), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->IsEnabled());
}

TEST_F(Jx2xxJourney, Jx281FactoryDefaultsArePendingEditsAndANoRowPowerWarns)
{
    // A power combination no row has, interface 2.
    open("JX281", 1, {{0, "2"}, {8, "1"}});
    // When the stored power settings match none of the rows, nothing is selected, and the warning
    // says why, in place of the nearest row being shown as if it were stored.
    EXPECT_EQ(choice(jx2xx_id_power)->GetSelection(), wxNOT_FOUND);
    EXPECT_NE(help().find(text_of(jx281_strings(), jx2xx_power_warning)), std::string::npos) << help();
    // The page goes off as soon as the button is pressed and comes back when the device's defaults
    // have been read, so the first check must be made before any events are pumped.
    DeviceTesting::press_button(panel()->get_button(jx2xx_id_defaults));
    EXPECT_FALSE(panel()->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return panel()->IsEnabled(); }, std::chrono::seconds(60)));
    // Exactly one request: the defaults are fetched, but nothing is set and nothing committed.
    // That is why Apply and Cancel are both on afterwards.
    EXPECT_EQ(requests(), "control 3");
    EXPECT_EQ(choice(jx2xx_id_power)->GetSelection(), 0);
    EXPECT_EQ(choice(jx2xx_id_interface)->get_selected_data(), 0);
    EXPECT_TRUE(enabled(jx2xx_id_apply)) << "the defaults are changes to apply";
    EXPECT_TRUE(enabled(jx2xx_id_cancel));
    save_screenshot(frame, "jx281-defaults");
}

TEST_F(Jx2xxJourney, Jx281ChoiceOfAComponentThatIsNoEnumerationIsLeftAndTheLoadGoesOn)
{
    use_library_copy("jx281", [](const std::string& text) {
        // Replaces the enumeration of setting 7 by a plain number of the same name, so the
        // component is still found but has no items to offer. The pattern covers the setting's
        // lines up to its closing tag.
        const std::regex baud_enum("<setting id=\"7\" name=\"RS-232 Baud Rate\" default=\"3\">\n"
                                   "      <enum name=\"RS-232 Baud Rate\">[^\n]*\n[^\n]*\n    </setting>");
        return std::regex_replace(text, baud_enum,
                                  "<setting id=\"7\" name=\"RS-232 Baud Rate\" default=\"3\"><uint1 name=\"RS-232 Baud "
                                  "Rate\"/></setting>");
    });
    open("JX281", 1);
    // The choice stays empty, and the interface and protocol choices are filled all the same, so
    // one unusable component does not stop the others.
    EXPECT_EQ(choice(DevJx281::id_baud)->GetCount(), 0u);
    EXPECT_EQ(choice(jx2xx_id_interface)->GetCount(), 8u) << "the load went on";
    EXPECT_EQ(choice(jx2xx_id_protocol)->GetCount(), 3u);
}

TEST_F(Jx2xxJourney, Jx281OfMajorTwoGetsTheLoadBoxWithItsDigit)
{
    use_library_copy("jx281", [](const std::string& text) {
        // Describes major 2 in the library, so that the session can come up and the refusal is the
        // page's own.
        return std::regex_replace(text, std::regex("major-version=\"1\""), "major-version=\"2\"");
    });
    const std::string said = open_failing("JX281", model_json("JX281", 2));
    EXPECT_EQ(said.rfind("Settings Load Failure|", 0), 0u) << said;
    EXPECT_NE(said.find("a major settings version of 2.\n\nBecause"), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_FALSE(panel()->is_loaded());
}

TEST_F(Jx2xxJourney, Jx281ReadFileShowsTheFilesRangesAndPrintingFollowsTheEdits)
{
    // A baud-rate value the program's description has no item for.
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.values = {{7, "4"}};
    // Made before the library is replaced, so the device side does not see the cut: it holds value
    // 4 while the program's description no longer has an item for it.
    const std::string json = model_json("JX281", 1, choices);
    use_library_copy("jx281", [](const std::string& text) {
        return std::regex_replace(text, std::regex("<item name=\"38400\" value=\"4\"/>"), "");
    });
    open_json("JX281", json);
    // A value without an item leaves the choice with no selection; the load itself still succeeds.
    EXPECT_EQ(choice(DevJx281::id_baud)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(choice(DevJx281::id_baud)->GetCount(), 4u);
    EXPECT_EQ(read_file("jx281", "summary-major1.xml", false), "");
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"5-9", "20-30"}));
    EXPECT_EQ(choice(jx2xx_id_interface)->get_selected_data(), 6);
    EXPECT_EQ(choice(jx2xx_id_interface)->GetCount(), 8u) << "filled again, not appended to";
    EXPECT_EQ(spin(jx2xx_id_pelgram_address)->get_value(), 12);
    EXPECT_TRUE(enabled(jx2xx_id_cancel));

    std::vector<std::string> printed;
    // Takes the place of the real preview or printer: the HTML is kept and no window or print job
    // is needed. The destructor of the fixture takes the recorder out again.
    DeploymentKit::set_print_recorder([&](bool preview, const wxString& html) {
        printed.push_back(std::string(preview ? "preview:" : "print:") + html.utf8_string());
    });
    wxHtmlEasyPrinting printer("JX281", frame);
    inner()->SetSelection(1);
    // Edited after the file was read and before the print event, so finding 4077 in the output
    // shows that it is built from the current settings and not from the file or the device.
    DeviceTesting::set_control(panel(), jx2xx_id_router, "4077");
    TevPrintEvent event(EVT_TEV_PRINT_PREVIEW, &printer);
    panel()->GetEventHandler()->ProcessEvent(event);
    // ProcessEvent runs the handler at once, so the output is there without waiting.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind("preview:", 0), 0u);
    EXPECT_NE(printed[0].find("4077"), std::string::npos) << "the values as edited: " << printed[0];
    save_screenshot(frame, "jx281-summary-read");
}

TEST_F(Jx2xxJourney, Jx263CancelAfterAnEditSaysTheChangesWereCancelled)
{
    open("JX263", 8, {{0, "6"}, {6, "2"}, {33, "(50,5)"}});
    // The stored begin of 50 is above the end of 5. It is shown as the range running past the top
    // and round again: 50 to 4294967295, the largest 32-bit number, and 0 to 5, listed in
    // ascending order.
    EXPECT_EQ(list_rows(), (std::vector<std::string>{"0-5", "50-4294967295"})) << "a reversed pair splits";
    DeviceTesting::set_control(panel(), jx2xx_id_beacon, "120");
    EXPECT_EQ(value(30), "120");
    // The panel must be off straight after the press, before the session's end is reported, so
    // that no further edit can be made meanwhile.
    DeviceTesting::press_button(panel()->get_button(jx2xx_id_cancel));
    EXPECT_FALSE(panel()->IsEnabled());
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were cancelled and the session ended"});
    const std::string asked = requests();
    // The session is ended with "control 5", and no "set" may appear, although the beacon setting
    // had been changed to 120 on the page.
    EXPECT_NE(asked.find("control 5"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("set "), std::string::npos) << "nothing written: " << asked;
}

TEST_F(Jx2xxJourney, Jx281ManyRangesComeInFragmentsAndThePageStepsWrap)
{
    // Thirty ranges apart: the setting's 60 components take several
    // fragments of 64 bytes.
    std::string many;
    std::vector<std::string> rows;
    // The ranges are 1-5, 11-15 and so on up to 291-295. The gap of five between neighbours keeps
    // them from being joined, so thirty rows must come back.
    for (int i = 0; i < 30; ++i) {
        const int begin = 1 + i * 10;
        many += (many.empty() ? "" : " ") + std::string("(") + std::to_string(begin) + "," +
                std::to_string(begin + 4) + ")";
        rows.push_back(std::to_string(begin) + "-" + std::to_string(begin + 4));
    }
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.values = {{0, "6"}, {6, "2"}, {33, many}};
    // Kept small so that the value has to be put together from its pieces; a lost or swapped piece
    // would show as a wrong row.
    choices.fragment_size = 64;
    open_json("JX281", model_json("JX281", 1, choices));
    EXPECT_EQ(list_rows(), rows);

    int reached_frame = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reached_frame; }, 10399, 10400);
    auto step = [&](int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        panel()->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(quiet());
        return inner()->GetSelection();
    };
    // Unlike the JX263, whose steps stop at the ends, this page goes round. The step from page 0
    // to 1 is used up by the page; the two that wrap, forward from 1 to 0 and back from 0 to 1,
    // also reach the frame, which makes the count 2.
    EXPECT_EQ(step(10400), 1);
    EXPECT_EQ(reached_frame, 0);
    save_screenshot(frame, "jx281-many-ranges");
    EXPECT_EQ(step(10400), 0) << "the last page wraps to the first";
    EXPECT_EQ(reached_frame, 1) << "and the frame steps too";
    EXPECT_EQ(step(10399), 1);
    EXPECT_EQ(reached_frame, 2);
}

TEST_F(Jx2xxJourney, Jx263ReadFileTakesAMajorSevenSummaryIntoAMajorEightDevice)
{
    open("JX263", 8);
    EXPECT_EQ(read_file("jx263", "summary-major7.xml", false), "");
    // Interface 4 is kept as it is on the way from major 7 to 8, and the SDC address of 7 is
    // stored although its control is off for this interface.
    EXPECT_EQ(value(0), "4");
    EXPECT_EQ(value(1), "7");
    EXPECT_EQ(spin(jx2xx_id_hop)->get_value(), 2);
    EXPECT_FALSE(enabled(DevJx263::id_sdc)) << "at 8 the SDC address is for interfaces 0 and 3";
    EXPECT_TRUE(enabled(jx2xx_id_apply));
}

TEST_F(Jx2xxJourney, Jx281FailedRevertAfterTheFirstEditIsReportedThroughTheHost)
{
    open("JX281", 1);
    DeviceTesting::set_control(panel(), jx2xx_id_power, "4");
    // The power choice stands for four settings, like the retry choice with its three: row 4
    // writes 4, 12, 20 and 18 together.
    EXPECT_EQ(value(8) + "|" + value(9) + "|" + value(18) + "|" + value(19), "4|12|20|18");
    // The test depends on the editor page being gone by now, since the failure must then reach the
    // user through the host.
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the editor page that would tell is gone";
    // The device hangs up as the revert reaches it: a hang-up before would be
    // the lost link's, said at once with the edits.
    ASSERT_EQ(device_command("fault hangup"), "ok fault hangup");
    DeviceTesting::press_button(panel()->get_button(jx2xx_id_defaults));
    ASSERT_TRUE(await_report());
    // The failed revert and the lost connection must come as one report, not two. It carries a
    // reason but no summary, unlike a failed commit, which offers the edits for saving.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_FALSE(host.reports.front().reason.empty());
    EXPECT_FALSE(host.reports.front().with_summary);
}
