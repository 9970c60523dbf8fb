// Journeys through the properties dialog under Xvfb: a bare frame over a
// plan of test devices, the dialog run modally and driven as a user would,
// the undo step checked through a plain command processor.
#include "apps/plotwise/pages/properties_dialog.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "foundation/html.h"
#include "gui/address_ctrls.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/interval_ctrls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/model/model.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/layer_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"
#include "rezevud/tests/support/test_devices.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Plotwise::DlgProperties;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Gui = Tev::Gui;
namespace Xml = Tev::Xml;
namespace Ids = Plotwise::PageIds;
using namespace std::chrono_literals;
using Plotwise::Testing::PropertiesJourney;
using Plotwise::Testing::contains;
using Plotwise::Testing::tab_order;

// Takes the text from the device section by its id, so the tests check which message is shown
// without repeating its wording. The section is used without a null check and has to be
// registered.
std::string device_text(uint4 id) { return find_device_text_section(section_device_base)->get_string(id).c_str(); }

TEST_F(PropertiesJourney, PelgramPageChecksTheAddressKeyAndCodesAndAppliesOneUndoableStep)
{
    auto north = station("North", {secure_logger_type}, {"Alpha"});
    auto south = station("South", {pelgram_logger_type}, {"Beta <2>"});
    DeviceBase& alpha = device_at(*north, 0);
    DeviceBase& beta = device_at(*south, 0);
    alpha.set_pelgram_address(10);
    beta.set_pelgram_address(20);
    alpha.set_security_codes(5, 0, 0);
    alpha.set_pelgram_encryption_key("Open Sesame");
    // Taken after the set-up, so that the later comparison counts just the notices Apply causes.
    const long heard_before = applied();

    // The station is given as a second owner to have a second page to switch to further down.
    auto d = dialog({&alpha, north.get()});
    ASSERT_EQ(d->get_pages().size(), 2u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Alpha");
    auto* address = control<Gui::MySpinCtrl>(*d, 0, Ids::pelgram_address);
    auto* key = control<Gui::MyPasswordCtrl>(*d, 0, Ids::pelgram_key);
    auto* confirm = control<Gui::MyPasswordCtrl>(*d, 0, Ids::pelgram_key_confirm);
    auto* code1 = control<Gui::MySpinCtrl>(*d, 0, Ids::pelgram_code1);
    auto* code2 = control<Gui::MySpinCtrl>(*d, 0, Ids::pelgram_code2);
    auto* code3 = control<Gui::MySpinCtrl>(*d, 0, Ids::pelgram_code3);
    ASSERT_TRUE(address && key && confirm && code1 && code2 && code3);
    EXPECT_FALSE(key->is_unmasked()) << "the key is typed masked";
    EXPECT_EQ(address->get_value(), 10);
    EXPECT_EQ(key->get_text_part()->GetValue(), "Open Sesame");
    // Its own address passes although the plan holds it; code 2 is 0, so code 3 is off.
    EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
    EXPECT_TRUE(code2->IsEnabled());
    EXPECT_FALSE(code3->IsEnabled());

    int result = Tev::Testing::run_modal(d.get(), [&] {
        // 20 is Beta's address. The expected message names the page it comes from, then the device
        // that holds the address. Beta's name has angle brackets to show that names are escaped
        // before they go into the HTML pane: "Beta <2>" arrives as "Beta &lt;2&gt;".
        retype(address, "20");
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(), "<font color=\"red\"><hr>\nAlpha: The Pelgram address is the same as "
                                                 "that used for South:Beta &lt;2&gt;<br>\n<hr></font>"))
            << d->get_pane_text().c_str();
        screenshot(*d, "address-taken");

        retype(address, "30");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        // The same letters in another case have to count as a mismatch between the key and its
        // confirmation.
        retype(confirm->get_text_part(), "open sesame");
        EXPECT_FALSE(d->get_apply()->IsEnabled()) << "letter case counts";
        EXPECT_TRUE(contains(d->get_pane_text(), "Alpha: " + device_text(23)));
        retype(confirm->get_text_part(), "Open Sesame");
        EXPECT_TRUE(d->get_apply()->IsEnabled());

        // A code can be edited only while the ones before it are not 0. With code 1 at 0 both
        // others close; 7 and then 8 open code 2 and code 3 in turn.
        retype(code1, "0");
        EXPECT_FALSE(code2->IsEnabled());
        EXPECT_FALSE(code3->IsEnabled());
        retype(code1, "7");
        retype(code2, "8");
        EXPECT_TRUE(code3->IsEnabled());

        // A button's help shows below any error block; another page clears it.
        retype(address, "20");
        ASSERT_TRUE(Tev::Testing::focus(d->get_cancel()));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "Click this button to cancel"); }));
        const std::string pane = d->get_pane_text().c_str();
        // The error block has to come first. If it were missing, find would give npos, the largest
        // value, and the check would fail as well.
        EXPECT_LT(pane.find("<hr></font>"), pane.find("Click this button to cancel"));
        screenshot(*d, "cancel-help");
        // Going to the station's page and back must drop the button's help, which belongs to
        // neither page.
        d->get_notebook()->SetSelection(1);
        EXPECT_FALSE(contains(d->get_pane_text(), "Click this button"));
        d->get_notebook()->SetSelection(0);
        retype(address, "30");
        ASSERT_TRUE(Tev::Testing::focus(d->get_apply()));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "Click this button to apply"); }));
        screenshot(*d, "apply-help");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(alpha.get_pelgram_address(), 30);
    EXPECT_EQ(alpha.get_security_code(1), 7);
    EXPECT_EQ(alpha.get_security_code(2), 8);
    // The address and two codes were changed, but listeners hear of them once.
    EXPECT_EQ(applied(), heard_before + 1) << "one notice, from the step";
    ASSERT_TRUE(processor.CanUndo());
    EXPECT_EQ(processor.GetCurrentCommand()->GetName(), "Set Properties");
    // A single Undo takes back the whole Apply, so after it the history is empty.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(alpha.get_pelgram_address(), 10);
    EXPECT_FALSE(processor.CanUndo()) << "one step for the whole Apply";

    // Cancel writes nothing.
    auto again = dialog({&alpha});
    int cancelled = Tev::Testing::run_modal(again.get(), [&] {
        // 44 is a free address, so the page is valid and it is the cancelling alone that keeps it
        // from the device.
        retype(control<Gui::MySpinCtrl>(*again, 0, Ids::pelgram_address), "44");
        EXPECT_TRUE(click_to_end(*again, again->get_cancel()));
    });
    EXPECT_EQ(cancelled, wxID_CANCEL);
    EXPECT_EQ(alpha.get_pelgram_address(), 10);
}

TEST_F(PropertiesJourney, TwoPagesGivingOneNewAddressBothSayAnotherPageUsesIt)
{
    auto north = station("North", {secure_logger_type}, {"Alpha"});
    auto east = station("East", {secure_logger_type}, {"Gamma"});
    device_at(*north, 0).set_pelgram_address(10);
    device_at(*east, 0).set_pelgram_address(11);
    auto d = dialog({&device_at(*north, 0), &device_at(*east, 0)});
    int result = Tev::Testing::run_modal(d.get(), [&] {
        // 40 differs from both stored addresses, 10 and 11, so the clash exists only between what
        // the two pages hold and can't be found in the plan.
        retype(control<Gui::MySpinCtrl>(*d, 0, Ids::pelgram_address), "40");
        // The second page is brought to the front before its field is typed into, since a control
        // on a hidden page can't take the focus.
        d->get_notebook()->SetSelection(1);
        retype(control<Gui::MySpinCtrl>(*d, 1, Ids::pelgram_address), "40");
        // Both pages report the clash in the one pane, also the page that is not in front.
        EXPECT_TRUE(contains(d->get_pane_text(), "Alpha: " + device_text(15)));
        EXPECT_TRUE(contains(d->get_pane_text(), "Gamma: " + device_text(15)));
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        screenshot(*d, "one-address-twice");
        EXPECT_TRUE(press_to_end(*d, WXK_ESCAPE));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(device_at(*north, 0).get_pelgram_address(), 10);
}

TEST_F(PropertiesJourney, StationNotesLoadWithoutChangeAndApplyToTheStationAndItsSummary)
{
    auto north = station("North", {pelgram_logger_type}, {"Alpha"});
    // The notes travel as a child element with text, not as an attribute. The line break in them
    // is what could make a loaded field differ from the stored text.
    Xml::Element notes(StrUni(u"properties"));
    notes.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes"), StrUni(u"first line\nsecond line")));
    north->read_properties(notes);

    // Loading two lines is no change: Apply records nothing.
    auto d = dialog({north.get()});
    auto* field = control<Gui::MyTextCtrl>(*d, 0, Ids::station_notes);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue(), "first line\nsecond line");
    EXPECT_TRUE(collect_changes(d->get_pages()).empty());
    // Apply is available with nothing changed and ends the dialog with OK, but puts no step on the
    // history.
    EXPECT_EQ(Tev::Testing::run_modal(d.get(), [&] { EXPECT_TRUE(click_to_end(*d, d->get_apply())); }), wxID_OK);
    EXPECT_FALSE(processor.CanUndo());

    auto edit = dialog({north.get()});
    field = control<Gui::MyTextCtrl>(*edit, 0, Ids::station_notes);
    int result = Tev::Testing::run_modal(edit.get(), [&] {
        ASSERT_TRUE(Tev::Testing::focus(field));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(edit->get_pane_text(), "free-form notes"); }));
        field->SetInsertionPointEnd();
        ASSERT_TRUE(input.type(field, " (third)"));
        // The typing marks the one page as changed before Apply is pressed.
        EXPECT_EQ(collect_changes(edit->get_pages()).size(), 1u);
        screenshot(*edit, "notes");
        EXPECT_TRUE(click_to_end(*edit, edit->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_STREQ(north->get_notes().c_str(), "first line\nsecond line (third)");
    // The station's summary is built again after Apply, to see that it takes the new notes and not
    // a text kept from before.
    Tev::Html::Empty summary;
    north->describe(summary, 1);
    std::ostringstream html;
    summary.format_children(html);
    EXPECT_NE(html.str().find("second line (third)"), std::string::npos) << html.str();

    // Objects made just before the dialog: Apply records nothing, and the
    // caller stores every page.
    auto made = dialog({north.get()}, true);
    result = Tev::Testing::run_modal(made.get(), [&] {
        auto* notes_field = control<Gui::MyTextCtrl>(*made, 0, Ids::station_notes);
        ASSERT_TRUE(Tev::Testing::focus(notes_field));
        notes_field->SetInsertionPointEnd();
        ASSERT_TRUE(input.type(notes_field, " new"));
        EXPECT_TRUE(click_to_end(*made, made->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    // OK alone has stored nothing. The " new" reaches the station only with apply_directly() on
    // the next line.
    EXPECT_STREQ(north->get_notes().c_str(), "first line\nsecond line (third)");
    EXPECT_TRUE(made->apply_directly());
    EXPECT_STREQ(north->get_notes().c_str(), "first line\nsecond line (third) new");
    // This takes back the step of the second dialog. What apply_directly() stored made no step of
    // its own, so nothing is left to undo.
    ASSERT_TRUE(processor.Undo());
    EXPECT_FALSE(processor.CanUndo()) << "only the earlier Apply is on the history";

    // The page writes exactly one "notes", the text as it stands.
    Xml::Element saved(StrUni(u"properties"));
    // The second dialog is closed, but its page still holds the text typed there. Neither the "
    // new" from the third dialog nor the Undo touches it.
    edit->get_pages()[0]->save_properties(saved);
    ASSERT_EQ(saved.child_count(), 1u);
    EXPECT_EQ(saved.find_elem(u"notes")->get_cdata().to_utf8(), StrAsc("first line\nsecond line (third)"));
}

// A configurable RS-232 port of 1200..115200 linked to one of 1200..38400.
struct Rs232Line {
    SharedPtr<Station> logger_station;
    SharedPtr<Station> radio_station;
    // Plain pointers to members of the stacks on the two stations. They stay good as long as the
    // stations, which this struct keeps, hold their devices.
    Rs232StackMember* logger_port = nullptr;
    Rs232StackMember* radio_port = nullptr;
    SharedPtr<ProtocolStack> logger_stack;
    SharedPtr<ProtocolStack> radio_stack;
};

// Gives the first RS-232 member on the device and, through the second argument, the stack it is
// in, which is needed for linking. Without such a member it returns null and leaves the caller's
// stack pointer as it was.
Rs232StackMember* rs232_on(DeviceBase& device, SharedPtr<ProtocolStack>* stack_out)
{
    for (const auto& stack : device.get_stacks())
        for (const auto& member : stack->get_members())
            if (auto* port = dynamic_cast<Rs232StackMember*>(member.get())) {
                *stack_out = stack;
                return port;
            }
    return nullptr;
}

TEST_F(PropertiesJourney, Rs232PageOffersTheRatesOfBothEndsAndSetsBoth)
{
    Rs232Line line;
    line.logger_station = station("North", {serial_logger_type}, {"Alpha"});
    line.radio_station = station("South", {serial_radio_type}, {"Radio"});
    line.logger_port = rs232_on(device_at(*line.logger_station, 0), &line.logger_stack);
    line.radio_port = rs232_on(device_at(*line.radio_station, 0), &line.radio_stack);
    ASSERT_TRUE(line.logger_port && line.radio_port);
    // Linked before the dialog is made, because the page works out its list from both ends.
    model.add_link(line.logger_stack, line.radio_stack);
    ASSERT_EQ(line.logger_port->get_baud_rate(), 9600u);

    auto d = dialog({line.logger_port});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "North:Alpha RS232");
    auto* rate = control<Gui::MyChoice>(*d, 0, Ids::rs232_rate);
    ASSERT_NE(rate, nullptr);
    std::vector<std::string> offered;
    for (unsigned i = 0; i < rate->GetCount(); ++i)
        offered.push_back(rate->GetString(i).ToStdString());
    // The logger's end goes up to 115200, but the radio stops at 38400, so the list does too.
    EXPECT_EQ(offered, (std::vector<std::string>{"1200", "9600", "19200", "38400"}));
    EXPECT_EQ(rate->get_selected_data(), 9600);
    EXPECT_TRUE(collect_changes(d->get_pages()).empty()) << "the rate in force marks nothing";

    int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::focus(rate));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "baud rate at which"); }));
        // GTK's pop-up list is the toolkit's own: the choice is made as it reports one.
        rate->SetSelection(3);
        // SetSelection sends no event in wxWidgets, so without this one the page would not hear of
        // the choice. Position 3 of the list checked above is 38400.
        wxCommandEvent chosen(wxEVT_CHOICE, Ids::rs232_rate);
        chosen.SetEventObject(rate);
        chosen.SetInt(3);
        rate->GetEventHandler()->ProcessEvent(chosen);
        screenshot(*d, "rs232");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(line.logger_port->get_baud_rate(), 38400u);
    // The dialog was opened for the logger's port alone; the rate has to reach the other end of
    // the line as well.
    EXPECT_EQ(line.radio_port->get_baud_rate(), 38400u);
    EXPECT_NE(link_notes(*line.logger_stack, *line.radio_stack).find("Will connect at 38400 baud."), std::string::npos);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(line.logger_port->get_baud_rate(), 9600u);
}

// Radios of one kind on bare devices, linked in a chain.
struct RadioChain {
    // The three lists run in step: position i is one device, its radio and its stack. The radios
    // are given plain device pointers, so the devices have to stay alive with them. Being declared
    // first, this list is destroyed last.
    std::vector<SharedPtr<TestDevice>> devices;
    std::vector<SharedPtr<RadioNetworkMember>> radios;
    std::vector<SharedPtr<ProtocolStack>> stacks;
    // Ids start at 1. Each radio after the first is linked to the one before it, so three radios
    // give the links 0-1 and 1-2, with the middle one in both.
    RadioChain(std::size_t count, int4 kind)
    {
        for (std::size_t i = 0; i < count; ++i) {
            devices.push_back(make_bare_device(uint4(i + 1)));
            radios.push_back(SharedPtr<RadioNetworkMember>(new RadioNetworkMember(devices.back().get(), kind)));
            stacks.push_back(add_layer_port(*devices.back(), radios.back()));
            // The check on i also keeps i - 1 from wrapping round for the first radio.
            if (i > 0)
                link_stacks(*stacks[i - 1], *stacks[i]);
        }
    }
};

TEST_F(PropertiesJourney, RadioPageIsOnePerNetworkAndSpreadsItsSettings)
{
    // Runs the same pair through three kinds: they share the list of power modes, but kind 80 has
    // no hop field.
    for (int4 kind : {78, 79, 80}) {
        RadioChain pair(2, kind);
        auto d = dialog({pair.radios[0].get(), pair.radios[1].get()});
        // Both radios are given as owners, and as they are linked they must come to one page.
        ASSERT_EQ(d->get_pages().size(), 1u) << kind;
        auto* power = control<Gui::MyChoice>(*d, 0, Ids::radio_power);
        ASSERT_NE(power, nullptr);
        std::vector<int> codes;
        for (unsigned i = 0; i < power->GetCount(); ++i)
            codes.push_back(power->get_data(i));
        // The stored codes are not in numeric order and differ from the positions: position 1
        // holds code 3, position 2 holds code 1.
        EXPECT_EQ(codes, (std::vector<int>{0, 3, 1, 4})) << kind;
        EXPECT_EQ(control<Gui::MySpinCtrl>(*d, 0, Ids::radio_hop) != nullptr, kind != 80) << kind;
    }

    RadioChain chain(3, 78);
    // Opened from the middle radio, so the settings have to spread along the chain in both
    // directions.
    auto d = dialog({chain.radios[1].get()});
    auto* power = control<Gui::MyChoice>(*d, 0, Ids::radio_power);
    EXPECT_EQ(power->get_selected_data(), 1);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(Tev::Testing::focus(power));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "<b>Power Mode</b>"); }));
        // Position 1 is code 3, the mode all three radios are checked for afterwards. The event is
        // made by hand because SetSelection sends none.
        power->SetSelection(1);
        wxCommandEvent chosen(wxEVT_CHOICE, Ids::radio_power);
        chosen.SetEventObject(power);
        power->GetEventHandler()->ProcessEvent(chosen);
        screenshot(*d, "radio");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    // The radios that were not given to the dialog take the mode too, and their devices are told
    // of the change.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chain.radios[i]->get_power_mode(), 3) << i;
        EXPECT_GT(chain.devices[i]->marks, 0u) << i;
    }
    // One Undo puts back all three radios, not just the one the page was opened for.
    ASSERT_TRUE(processor.Undo());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(chain.radios[i]->get_power_mode(), 1) << i;

    // The hop sequence alone marks the plan changed too.
    for (auto& device : chain.devices)
        device->marks = 0;
    auto hop_dialog = dialog({chain.radios[0].get()});
    result = Tev::Testing::run_modal(hop_dialog.get(), [&] {
        // Typed for the first radio and checked on the last, two links away.
        retype(control<Gui::MySpinCtrl>(*hop_dialog, 0, Ids::radio_hop), "5");
        EXPECT_TRUE(click_to_end(*hop_dialog, hop_dialog->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(chain.radios[2]->get_hop_sequence(), 5);
    EXPECT_GT(chain.devices[0]->marks, 0u);
}

TEST_F(PropertiesJourney, IntervalAndPollPagesLoadUnchangedAndSaveWhatIsTyped)
{
    auto north = station("North", {activity_logger_type}, {"Alpha"});
    auto south = station("South", {activity_logger_type}, {"Beta"});
    auto set_variable = SharedPtr<ActivityBase>(new ActSetVariable(&device_at(*north, 0), &device_at(*south, 0)));
    auto poll = SharedPtr<ActivityBase>(new ActScheduledPoll(&device_at(*north, 0), &device_at(*south, 0)));
    // The times are in milliseconds: 300000 is five minutes, 120000 two minutes and 3600000 an
    // hour.
    static_cast<ActScheduledPoll&>(*poll).set_schedule(300000, 120000, 3, 3600000);
    model.add_activity(set_variable);
    model.add_activity(poll);

    auto d = dialog({set_variable.get(), poll.get()});
    ASSERT_EQ(d->get_pages().size(), 2u);
    // The tabs name the device at the receiving end of the activity, not the one that carries it
    // out.
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Set Variable South:Beta");
    EXPECT_EQ(d->get_notebook()->GetPageText(1), "Poll South:Beta");
    EXPECT_TRUE(collect_changes(d->get_pages()).empty()) << "loading marks nothing changed";
    auto* interval = control<Gui::MyIntervalCtrl>(*d, 0, Ids::activity_interval);
    ASSERT_NE(interval, nullptr);
    // An activity that was given no interval starts with one minute.
    EXPECT_EQ(interval->get_interval(), 60000);
    EXPECT_NE(control<Gui::MyIntervalCtrl>(*d, 1, Ids::poll_normal), nullptr);
    EXPECT_NE(control<Gui::MySpinCtrl>(*d, 1, Ids::poll_count), nullptr);

    int result = Tev::Testing::run_modal(d.get(), [&] {
        // Just the number is typed and the unit stays at minutes, so 2 gives 2 * 60000 = 120000.
        retype(interval->get_number(), "2");
        EXPECT_EQ(interval->get_interval(), 120000) << "2 minutes";
        // Only the page typed into counts as changed; the poll's page beside it does not.
        ASSERT_EQ(collect_changes(d->get_pages()).size(), 1u);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "normally take"); }));
        // Far beyond the week the control allows: it keeps within its range.
        retype(interval->get_number(), "999999999");
        // Moves the focus off the field before the value is read, as a user leaving it would.
        // 999999999 minutes is about 6 * 10^13 milliseconds, far more than 32 bits hold, so the
        // number must be limited and not wrap round.
        ASSERT_TRUE(Tev::Testing::focus(d->get_cancel()));
        EXPECT_LE(interval->get_interval(), ActScheduledPoll::longest_interval);
        // Puts the wanted value back, so that Apply stores two minutes and not the limit.
        retype(interval->get_number(), "2");
        screenshot(*d, "interval");
        d->get_notebook()->SetSelection(1);
        screenshot(*d, "poll");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(set_variable->get_interval(), 120000u);
    Xml::Element saved(StrUni(u"properties"));
    d->get_pages()[0]->save_properties(saved);
    EXPECT_EQ(saved.get_attr_int8(u"interval"), 120000);
    // The poll's texts are the activity's own check.
    EXPECT_EQ(ActScheduledPoll::validate(4294967296LL, 1, 1).size(), 1u);
}

TEST_F(PropertiesJourney, KeyboardOpensOnTheFirstFieldOfTheFirstPageWithAnErrorAndEnterAppliesOnlyWhenValid)
{
    auto north = station("North", {secure_logger_type}, {"Alpha"});
    auto east = station("East", {secure_logger_type}, {"Gamma"});
    // Both devices are stored with the same address, so the dialog opens with an error nobody has
    // typed.
    device_at(*north, 0).set_pelgram_address(40);
    device_at(*east, 0).set_pelgram_address(40);
    // The station comes first and its page has no error, which lets the next check tell "first
    // page with an error" from "first page".
    auto d = dialog({north.get(), &device_at(*north, 0), &device_at(*east, 0)});
    EXPECT_EQ(d->get_notebook()->GetSelection(), 1) << "the first page with an error";
    int result = Tev::Testing::run_modal(d.get(), [&] {
        auto* address = control<Gui::MySpinCtrl>(*d, 1, Ids::pelgram_address);
        // The focus is held by the text part inside the spin control, so that is the window to
        // compare with. It is waited for because it arrives through the event loop.
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return wxWindow::FindFocus() == address->get_text(); }))
            << "the first field has the focus";
        screenshot(*d, "opened-on-error");
        // Enter does nothing while a page is refused.
        wxUIActionSimulator simulator;
        // A key stroke sent through the display, not an event handed to one window: it goes
        // wherever the focus is, as a user's would.
        simulator.Char(WXK_RETURN);
        // An Apply would come with the key's handling or an event it left.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_TRUE(d->IsModal());
        // Changing one of the two is enough. With 41 against 40 the other page has no clash left
        // either, and Apply opens.
        retype(address, "41");
        EXPECT_TRUE(d->get_apply()->IsEnabled());
        // Tab goes on through the page's fields in their order.
        auto* code1 = control<Gui::MySpinCtrl>(*d, 1, Ids::pelgram_code1);
        ASSERT_TRUE(input.key(address->get_text(), WXK_TAB));
        Tev::Testing::pump_until([&] { return wxWindow::FindFocus() != address->get_text(); });
        wxWindow* next = wxWindow::FindFocus();
        // The spin control's own button may take the focus before the next field does, so either
        // is accepted.
        EXPECT_TRUE(next == code1->get_text() || next == address->get_button())
            << "the code field follows, not " << (next ? next->GetClassInfo()->GetClassName() : L"none") << " "
            << (next ? next->GetId() : 0) << " " << (next && next->GetParent() ? next->GetParent()->GetId() : 0);
        // Brings the focus back to the text, so that Enter is pressed in a field and not on
        // whatever Tab had reached.
        ASSERT_TRUE(Tev::Testing::focus(address->get_text()));
        EXPECT_TRUE(press_to_end(*d, WXK_RETURN));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(device_at(*north, 0).get_pelgram_address(), 41);

    // The buttons' mnemonics: Alt+C cancels.
    auto again = dialog({&device_at(*north, 0)});
    result = Tev::Testing::run_modal(again.get(), [&] {
        // The focus is in a field first, to show that the mnemonic works from there and not just
        // from the buttons.
        ASSERT_TRUE(Tev::Testing::focus(control<Gui::MySpinCtrl>(*again, 0, Ids::pelgram_address)->get_text()));
        EXPECT_TRUE(press_to_end(*again, 'c', wxMOD_ALT));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(PropertiesJourney, TabVisitsEveryControlOfAPageInItsOrder)
{
    auto north = station("North", {secure_logger_type}, {"Alpha"});
    // All three codes are set because a 0 would disable the codes after it, and Tab passes over
    // disabled controls.
    device_at(*north, 0).set_security_codes(5, 6, 7);
    auto south = station("South", {activity_logger_type}, {"Beta"});
    auto poll = SharedPtr<ActivityBase>(new ActScheduledPoll(&device_at(*north, 0), &device_at(*south, 0)));
    static_cast<ActScheduledPoll&>(*poll).set_schedule(300000, 120000, 3, 3600000);
    model.add_activity(poll);

    // One row for each page: whose page to open, the id of the field to start from, and the ids
    // Tab should meet in that order.
    struct Case {
        PropertyOwnerBase* owner;
        int first;
        std::vector<int> order;
    } cases[] = {
        {&device_at(*north, 0), Ids::pelgram_address,
         {Ids::pelgram_address, Ids::pelgram_code1, Ids::pelgram_code2, Ids::pelgram_code3, Ids::pelgram_key,
          Ids::pelgram_key_confirm}},
        {poll.get(), Ids::poll_normal, {Ids::poll_normal, Ids::poll_primary, Ids::poll_count, Ids::poll_secondary}},
    };
    for (const Case& c : cases) {
        auto d = dialog({c.owner});
        std::vector<int> order;
        Tev::Testing::run_modal(d.get(), [&] {
            wxWindow* page = d->get_notebook()->GetPage(0);
            wxWindow* first = page->FindWindow(c.first);
            // The ids belong to the composite controls, but the focus is held by a text field
            // inside: one level down in a spin control, two in an interval control, whose number
            // is a spin control itself.
            if (auto* spin = dynamic_cast<Gui::MySpinCtrl*>(first))
                first = spin->get_text();
            else if (auto* interval = dynamic_cast<Gui::MyIntervalCtrl*>(first))
                first = interval->get_number()->get_text();
            order = tab_order(input, page, first);
            // Ends the run directly, without a button, since this test is about the focus and not
            // about closing.
            d->EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(order, c.order) << c.first;
    }
}

TEST_F(PropertiesJourney, HelpPaneKeepsItsTextForAMissingFileAndAloneGrowsWithTheDialog)
{
    auto north = station("North", {secure_logger_type}, {"Alpha"});
    auto d = dialog({&device_at(*north, 0)});
    // show_help belongs to the sheets' base class, so the page is cast to it first.
    auto* page = dynamic_cast<Plotwise::PropertySheetBase*>(d->get_pages()[0]);
    ASSERT_NE(page, nullptr);
    page->show_help("<p>shown</p>");
    const StrAsc before = d->get_pane_text();
    // With the second argument true the text is a file's path. A file that can't be found must
    // leave the pane as it was, neither empty nor showing the path.
    page->show_help("/no/such/help.html", true);
    EXPECT_STREQ(d->get_pane_text().c_str(), before.c_str());
    Tev::Testing::TempDir dir;
    const std::string help_file = (dir.path() / "help.html").string();
    // The stream is a temporary: it is closed, and its text written out, at the end of this
    // statement. The page can then read the whole file on the next line.
    std::ofstream(help_file, std::ios::binary) << "<p>from a file</p>";
    page->show_help(help_file.c_str(), true);
    EXPECT_STREQ(d->get_pane_text().c_str(), "<p>from a file</p>");

    d->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return d->IsShownOnScreen(); })) << "the dialog is not shown";
    // The starting sizes are taken only once the layout has settled. Otherwise a late resize could
    // pass for the growth that is checked below.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    const wxSize notebook = d->get_notebook()->GetSize();
    const wxSize pane = d->get_help_pane()->GetSize();
    // 200 higher in all. The pane must take more than 150 of it while the notebook keeps its
    // height.
    d->SetSize(d->GetSize() + wxSize(100, 200));
    d->Layout();
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return d->get_help_pane()->GetSize().GetHeight() > pane.GetHeight() + 150; }))
        << "the help pane is " << d->get_help_pane()->GetSize().GetHeight() << " high, from " << pane.GetHeight();
    EXPECT_EQ(d->get_notebook()->GetSize().GetHeight(), notebook.GetHeight());
    EXPECT_GT(d->get_help_pane()->GetSize().GetHeight(), pane.GetHeight() + 150);
    screenshot(*d, "enlarged");
    d->Hide();
}

// An activity whose snapshot lacks what its page needs, or whose reader
// refuses what the page gives: a hand-edited plan, a faulty model.
class FaultyActivity : public ActSetVariable {
public:
    using ActSetVariable::ActSetVariable;
    // While set, the snapshot stays empty, so the page finds no interval to load. It can be
    // switched between two dialogs on the same activity.
    bool write_nothing = false;
    void write_properties(Xml::Element& element) override
    {
        if (!write_nothing)
            ActSetVariable::write_properties(element);
    }
    void read_properties(Xml::Element& element) override
    {
        // Refuses 120000, the two minutes typed later, before the base class has read anything, so
        // the old interval stays. Other values are read as usual. The angle brackets are there to
        // check the escaping.
        if (element.get_attr_int8(u"interval") == 120000)
            throw std::invalid_argument("the interval <120000> is refused");
        ActSetVariable::read_properties(element);
    }
};

TEST_F(PropertiesJourney, AFaultySnapshotOrAFailedStepShowsItsTextAndTheDialogStaysUsable)
{
    auto north = station("North", {activity_logger_type}, {"Alpha"});
    auto south = station("South", {activity_logger_type}, {"Beta"});
    // The plain pointer is kept for the flag, while the shared pointer on the next line owns the
    // object.
    auto* faulty = new FaultyActivity(&device_at(*north, 0), &device_at(*south, 0));
    auto activity = SharedPtr<ActivityBase>(faulty);
    model.add_activity(activity);

    faulty->write_nothing = true;
    // The failure to load must not come out of the dialog's making: it has to end up as red text
    // in the pane with Apply disabled.
    auto broken = dialog({faulty});
    EXPECT_FALSE(broken->get_apply()->IsEnabled());
    EXPECT_TRUE(contains(broken->get_pane_text(), "<font color=\"red\">")) << broken->get_pane_text().c_str();
    int result = Tev::Testing::run_modal(broken.get(), [&] {
        screenshot(*broken, "faulty-snapshot");
        EXPECT_TRUE(click_to_end(*broken, broken->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(faulty->get_interval(), 60000u);

    // Cleared before the second dialog is made, because the page reads its snapshot at that point.
    faulty->write_nothing = false;
    auto d = dialog({faulty});
    result = Tev::Testing::run_modal(d.get(), [&] {
        retype(control<Gui::MyIntervalCtrl>(*d, 0, Ids::activity_interval)->get_number(), "2");
        wxUIActionSimulator simulator;
        // Aims at the middle of the button: its top left corner on the screen plus half its size.
        // The click is made by hand because, unlike the other tests, this one expects the dialog
        // to stay open.
        simulator.MouseMove(d->get_apply()->GetScreenRect().GetPosition() + d->get_apply()->GetSize() / 2);
        simulator.MouseClick();
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "is refused"); }));
        EXPECT_TRUE(d->IsModal()) << "a failed step does not end the dialog with OK";
        // The exception's own text is shown, with its angle brackets escaped for the HTML pane.
        EXPECT_TRUE(contains(d->get_pane_text(), "the interval &lt;120000&gt; is refused"));
        screenshot(*d, "failed-step");
        // Cancel still works after the failure, and the checks below see the old interval and an
        // empty history.
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(faulty->get_interval(), 60000u);
    EXPECT_FALSE(processor.CanUndo());
}

} // namespace
