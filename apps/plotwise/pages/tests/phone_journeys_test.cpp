// Journeys through the phone modems' pages under Xvfb: a generic modem's
// page as placing it opens it (the list's strings read-only, a choice that
// fills them with one notice, "custom" swapping what is editable), and a
// call's one page for both ends (the filter, a changed far number marking
// only the far device, undo putting both back).
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/controls.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/phone/phone_modem.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/phone/phone_models.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace std::chrono_literals;
using Plotwise::Testing::contains;
using Plotwise::Testing::PropertiesJourney;
using Plotwise::Testing::tab_order;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Gui = Tev::Gui;

constexpr int modem_type_id = 17500;
constexpr int custom_id = 17501;
constexpr int reset_id = 17502;
constexpr int init_id = 17503;
// These two belong to the call's page, the ids above to the modem's page.
constexpr int own_number_id = 6000;
constexpr int peer_number_id = 6001;

std::string text_of(wxTextCtrl* field)
{
    return field->GetValue().utf8_string();
}

struct PhoneJourney : PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        register_phone_models();
    }

    DevPhoneModem& modem(const char* station_name, uint4 type, const char* name)
    {
        SharedPtr<Station> made = station(station_name, {}, {});
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, model.new_id());
        device->set_name(name);
        made->add_device(device);
        return dynamic_cast<DevPhoneModem&>(*device);
    }

    // Finds the call layer on the first modem whose other end sits on the second: end_of(base,
    // hill) is Base's layer, end_of(hill, base) is Hill's. Just the front member of a stack is
    // looked at, so a stack must have one. The peer is checked for null before its device is asked
    // for, since a stack may not be linked yet. It returns a reference and so throws when there is
    // no such call.
    static DialedPhoneStackMember& end_of(DevPhoneModem& from, DevPhoneModem& to)
    {
        for (const auto& stack : from.get_stacks())
            if (auto* layer = dynamic_cast<DialedPhoneStackMember*>(stack->get_members().front().get()))
                if (layer->get_peer() != nullptr && layer->get_peer()->get_device() == &to)
                    return *layer;
        throw std::logic_error("no call");
    }
};

// Where the focus goes from the field on as Tab is pressed, up to the
// dialog's OK (the help pane may take it on the way).
wxWindow* tab_on_from(Tev::Testing::UserInput& input, wxWindow* field, wxDialog& d, wxWindow* ok)
{
    // A null result can't equal the Apply button the callers compare with, so a field that won't
    // take the focus fails their check.
    if (!Tev::Testing::focus(field))
        return nullptr;
    wxWindow* now = field;
    // At most five presses, so a focus that circles without reaching OK can't keep the test going
    // for ever.
    for (int presses = 0; presses < 5 && now != ok; ++presses) {
        wxWindow* before = wxWindow::FindFocus();
        // The key goes to the window that has the focus now, which after the first press is no
        // longer the field.
        input.key(before, WXK_TAB);
        // The result is not needed: if the first press moves nothing, the focus is still on the
        // field and the check below ends the walk there.
        Tev::Testing::pump_until([&] { return wxWindow::FindFocus() != before; });
        now = wxWindow::FindFocus();
        // Back at the field means a full circle. IsDescendant is false for a null window too, so
        // losing the focus altogether also ends the walk.
        if (now == field || !d.IsDescendant(now))
            break;
    }
    return now;
}

// A dialog that counts what the page tells it.
struct PhoneCountingDialog : PageDialog {
    // Counts the notices, so a test can tell one notice for a choice from one for each field the
    // choice fills.
    void on_page_changed() override { ++changes; }
    void set_help_text(const StrAsc& text) override { help = text.c_str(); }
    bool pelgram_address_used(uint2, const PageHost*) const override { return false; }
    int changes = 0;
    std::string help;
};

TEST_F(PhoneJourney, ANewGenericModemShowsTheListsStringsAndCustomSwapsWhatIsEditable)
{
    DevPhoneModem& base = modem("Base", DevPhoneModem::generic, "Modem");
    ASSERT_TRUE(base.edit_on_create());
    // The second argument says the modem was made just before the dialog. Apply then ends the
    // dialog without storing anything, and apply_directly() further down does the storing.
    auto d = dialog({&base}, true);
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Harvex Modem (Base:Modem)");
    auto* choice = control<Gui::MyChoice>(*d, 0, modem_type_id);
    auto* custom = control<Gui::MyCheckBox>(*d, 0, custom_id);
    auto* reset = control<Gui::MyTextCtrl>(*d, 0, reset_id);
    auto* init = control<Gui::MyTextCtrl>(*d, 0, init_id);
    ASSERT_TRUE(choice && custom && reset && init);
    EXPECT_EQ(choice->GetCount(), 83u);
    EXPECT_EQ(choice->GetStringSelection(), "<default modem>");
    EXPECT_EQ(text_of(reset), "&F");
    EXPECT_EQ(text_of(init), "V1&C1&D2");
    EXPECT_TRUE(choice->IsEnabled());
    EXPECT_FALSE(reset->IsEnabled());
    EXPECT_FALSE(init->IsEnabled());
    EXPECT_EQ(custom->GetLabel(), "Custom Modem Type");

    std::vector<int> order;
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "phone_modem_new");
        // Positions count from 0, so 71 is the entry named "Modem profile 72".
        choose(choice, 71);
        EXPECT_EQ(choice->GetStringSelection(), "Modem profile 72");
        EXPECT_EQ(text_of(reset), "&F1");
        EXPECT_EQ(text_of(init), "&B1V1X3");
        EXPECT_FALSE(reset->IsEnabled());
        screenshot(*d, "phone_modem_profile_72");

        // The click goes near the left edge at half height, where the box is, not to the middle of
        // a control that may be much wider. An ASSERT in here leaves just the lambda; the checks
        // after run_modal still run.
        ASSERT_TRUE(input.click(custom, wxPoint(8, custom->GetSize().y / 2)));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return custom->GetValue() && reset->IsEnabled(); }));
        EXPECT_TRUE(init->IsEnabled());
        EXPECT_FALSE(choice->IsEnabled());
        EXPECT_EQ(text_of(reset), "&F1") << "ticking keeps the texts";
        EXPECT_EQ(text_of(init), "&B1V1X3");
        EXPECT_TRUE(contains(d->get_pane_text(), "specify your own reset and initialisation"))
            << d->get_pane_text().c_str();
        // Differs from the profile's string in its last digit alone, so the check at the end can
        // tell typed text from the list's.
        retype(init, "&B1V1X4");
        screenshot(*d, "phone_modem_custom");
        // Collected while the dialog is open, since Tab needs live windows, and compared after it
        // has closed.
        order = tab_order(input, d->get_notebook()->GetPage(0), custom);
        EXPECT_EQ(tab_on_from(input, init, *d, d->get_apply()), static_cast<wxWindow*>(d->get_apply()));
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    // The modem list is missing from the order because it is disabled while the custom box is
    // ticked, and Tab passes over disabled controls.
    EXPECT_EQ(order, (std::vector<int>{custom_id, reset_id, init_id}));
    ASSERT_TRUE(d->apply_directly()) << d->get_pane_text().c_str();
    // The profile's name stays with the modem although its init string is now the user's own.
    EXPECT_EQ(std::string(base.get_modem_type().c_str()), "Modem profile 72");
    EXPECT_TRUE(base.get_use_custom());
    EXPECT_EQ(std::string(base.get_reset().c_str()), "&F1");
    EXPECT_EQ(std::string(base.get_init().c_str()), "&B1V1X4");
}

TEST_F(PhoneJourney, ChoosingAModemTellsTheDialogOnceAndHelpFollowsTheFocus)
{
    DevPhoneModem& base = modem("Base", DevPhoneModem::generic, "Modem");
    PhoneCountingDialog counting;
    PageHosts pages;
    // The sheets are made straight on the test frame with the counting dialog as their host, so
    // the notices arrive there without a properties dialog between.
    base.make_property_sheets(pages, frame, &counting);
    ASSERT_EQ(pages.size(), 1u);
    wxWindow* page = pages[0]->get_window();
    // No notebook lays this page out, so it is given the frame's size by hand.
    page->SetSize(frame->GetClientSize());
    Tev::Xml::Element element(u"properties");
    base.write_properties(element);
    pages[0]->load_properties(element);
    // Loading fills the same controls a user would change. A notice from it would mark an
    // untouched page as changed.
    EXPECT_EQ(counting.changes, 0) << "loading marks nothing";
    auto* choice = dynamic_cast<Gui::MyChoice*>(page->FindWindow(modem_type_id));
    auto* init = dynamic_cast<Gui::MyTextCtrl*>(page->FindWindow(init_id));
    ASSERT_TRUE(choice && init);
    choose(choice, 24);   // entry 25: no init string
    // The choice rewrites the reset and init fields as well, yet one notice must come out of it.
    EXPECT_EQ(counting.changes, 1);
    EXPECT_EQ(text_of(init), "");
    ASSERT_TRUE(Tev::Testing::focus(choice));
    Tev::Testing::pump_until([&] { return !counting.help.empty(); });
    EXPECT_TRUE(contains(counting.help.c_str(), "name for this type of modem")) << counting.help;

    // A name the list does not hold is kept and shown as custom.
    Tev::Xml::Element foreign(u"properties");
    // A full snapshot of the modem with two values replaced. The custom box is not among them: the
    // page has to tick it because the list lacks the name.
    base.write_properties(foreign);
    foreign.set_attr_str(StrAsc("Elsewhere 9"), u"modem-type");
    foreign.set_attr_str(StrAsc("ATZ"), u"reset");
    pages[0]->load_properties(foreign);
    auto* custom = dynamic_cast<Gui::MyCheckBox*>(page->FindWindow(custom_id));
    EXPECT_TRUE(custom->GetValue());
    EXPECT_FALSE(choice->IsEnabled());
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    Tev::Xml::Element saved(u"properties");
    // With nothing selected in the list, the page must give back the name it loaded. Otherwise,
    // opening and applying the page would lose it.
    pages[0]->save_properties(saved);
    StrAsc name;
    saved.get_attr_str(name, u"modem-type");
    EXPECT_EQ(std::string(name.c_str()), "Elsewhere 9");
    // The page is a child of the frame and was given a pointer to the counting dialog, a local of
    // this test. Destroying it here keeps it from outliving that dialog.
    page->Destroy();
}

TEST_F(PhoneJourney, ACallHasOnePageForBothEndsAndMarksOnlyTheChangedEnd)
{
    DevPhoneModem& base = modem("Base", DevPhoneModem::generic, "Modem");
    DevPhoneModem& hill = modem("Hill", DevPhoneModem::ym430, "Modem1");
    ASSERT_TRUE(model.add_link(base.make_stack(DevPhoneModem::phone_link_port),
                               hill.make_stack(DevPhoneModem::phone_link_port)));
    DialedPhoneStackMember& own = end_of(base, hill);
    DialedPhoneStackMember& far = end_of(hill, base);
    // An end holds the number under which its own modem is reached: the far end's number is the
    // one used to call Hill, as the help text checked below says.
    own.set_phone_number("555-0100");
    far.set_phone_number("555-0199");
    // Making and numbering the call may have marked both modems changed. The checks at the end can
    // tell which one Apply marked only if both start unmarked.
    base.mark_changed(false, false);
    hill.mark_changed(false, false);

    auto d = dialog({&own, &far});
    // The two ends are separate owners, but they share one page.
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Phone Call Hill:Modem1");
    auto* own_field = control<Gui::MyTextCtrl>(*d, 0, own_number_id);
    auto* peer_field = control<Gui::MyTextCtrl>(*d, 0, peer_number_id);
    ASSERT_TRUE(own_field && peer_field);
    EXPECT_EQ(text_of(own_field), "555-0100");
    EXPECT_EQ(text_of(peer_field), "555-0199");

    std::vector<int> order;
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "phone_call_loaded");
        ASSERT_TRUE(Tev::Testing::focus(peer_field));
        // "+", "a" and "Z" at the end of the number.
        const std::pair<int, int> refused[] = {{'+', wxMOD_SHIFT}, {'A', wxMOD_NONE}, {'Z', wxMOD_SHIFT}};
        // A letter's key code is its capital, and the modifier decides the case: 'A' without shift
        // types "a", 'Z' with shift types "Z".
        for (const auto& [key, modifiers] : refused) {
            // From the end, a character that got through would show as an extra one after 555-0199
            // and could not replace selected text.
            peer_field->SetInsertionPointEnd();
            ASSERT_TRUE(input.key(peer_field, key, modifiers));
            // A refused key leaves nothing once its handling and what it left are done.
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        }
        EXPECT_EQ(text_of(peer_field), "555-0199") << "the filter refuses them";
        // Goes through the allowed kinds beside digits: comma, brackets, space and hyphen.
        retype(peer_field, "9,(0) 555-0123");
        EXPECT_EQ(text_of(peer_field), "9,(0) 555-0123") << "every allowed character comes in";
        EXPECT_TRUE(contains(d->get_pane_text(), "used to call Hill:Modem1")) << d->get_pane_text().c_str();
        screenshot(*d, "phone_call_peer_changed");
        order = tab_order(input, d->get_notebook()->GetPage(0), own_field);
        EXPECT_EQ(tab_on_from(input, peer_field, *d, d->get_apply()), static_cast<wxWindow*>(d->get_apply()));
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(order, (std::vector<int>{own_number_id, peer_number_id}));
    EXPECT_EQ(std::string(far.get_phone_number().c_str()), "9,(0) 555-0123");
    EXPECT_EQ(std::string(own.get_phone_number().c_str()), "555-0100");
    // Both numbers were on the page, but only Hill's was altered. Base must stay unmarked although
    // its end belongs to the same page.
    EXPECT_TRUE(hill.is_changed());
    EXPECT_FALSE(base.is_changed());
    ASSERT_TRUE(processor.CanUndo());
    // One step back restores the call: the far number returns and the near one, never altered,
    // stays as it was.
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(std::string(far.get_phone_number().c_str()), "555-0199");
    EXPECT_EQ(std::string(own.get_phone_number().c_str()), "555-0100");
}

// Linked, two generic modems show a modem page each beside the call's:
// every tab names the end it sets.
TEST_F(PhoneJourney, EachEndOfACallHasATabNamingIt)
{
    // Both modems have the same name on purpose, so nothing but the station can tell their tabs
    // apart.
    DevPhoneModem& base = modem("Base", DevPhoneModem::generic, "Modem");
    DevPhoneModem& hill = modem("Hill", DevPhoneModem::generic, "Modem");
    ASSERT_TRUE(model.add_link(base.make_stack(DevPhoneModem::phone_link_port),
                               hill.make_stack(DevPhoneModem::phone_link_port)));
    // What linking the two asks: each end device and its call.
    auto d = dialog({&base, &end_of(base, hill), &hill, &end_of(hill, base)});
    std::vector<std::string> tabs;
    for (std::size_t i = 0; i < d->get_notebook()->GetPageCount(); ++i)
        tabs.push_back(d->get_notebook()->GetPageText(i).utf8_string());
    // Four owners give three tabs, since the second end joins the page made for the first. The
    // call's tab names the far end as seen from Base, the first end given.
    EXPECT_EQ(tabs, (std::vector<std::string>{"Harvex Modem (Base:Modem)", "Phone Call Hill:Modem",
                                              "Harvex Modem (Hill:Modem)"}));
    Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "phone_link_tabs");
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
}

} // namespace
