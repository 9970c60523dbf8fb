// Journeys under Xvfb through the YV581's Wi-Fi page in the properties
// dialog: the enterprise controls following the configuration, the two Show
// boxes making their text control anew in both directions, the browse
// filling the SSID, and stored codes no item has. Each state checked is
// saved as a screenshot.
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/pages/browse_ssid.h"
#include "apps/plotwise/pages/netlink/dlg_browse_ssid.h"
#include "apps/plotwise/pages/netlink/netlink_pages.h"
#include "apps/plotwise/pages/netlink/yv581_page.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/controls.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/station.h"
#include "rezevud/models/netlink/dev_yv581.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// Named so that the unity build keeps it apart from the YV580's journeys.
namespace yv581_page_journeys {

using namespace Tev::Rezevud;
using Plotwise::DlgProperties;
using Plotwise::Testing::contains;
using Tev::StrAsc;
namespace Gui = Tev::Gui;
namespace Ids = Plotwise::Yv581PageIds;

// Drives the YV581's WiFi page, mostly inside the properties dialog and once on a bare frame with
// a counting host. Each journey hands a set of stored values to the fixture's store, opens the
// page, and acts on it with simulated clicks and keys. The Show boxes replace their text control,
// so text controls are looked up by id again after such a click. Browsing goes through a
// replaceable seam, served by a lambda in one journey and by the real browse dialog in two others.
// The device and the undo stack are checked once the dialog has closed.
struct Wifi {
    int4 config;
    const char* ssid;
    const char* password;
    const char* eap_user;
    const char* eap_password;
    int4 method;
};

// A dialog that counts what the page tells it.
struct CountingDialog : PageDialog {
    // The bare count is enough to tell silence while loading from one call for one typed letter.
    void on_page_changed() override { ++changes; }
    void set_help_text(const StrAsc& text) override { help = text.c_str(); }
    bool pelgram_address_used(uint2, const PageHost*) const override { return false; }
    int changes = 0;
    std::string help;
};

// SetUp runs before each journey, so each starts from its own plan with a single YV581 named
// "Link". The values come from store, which has to run before the dialog is opened, because the
// page is filled from the device at that point.
struct Yv581PageJourney : Plotwise::Testing::PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        register_device_types();
        register_netlink_models();
        Plotwise::register_netlink_pages();
        auto station = Tev::Rezevud::Testing::add_test_station(model, {yv581_type_code});
        station->set_name("Hill");
        // The station keeps the device; link only points at it. The cast throws if the type code
        // ever yields another class.
        link = &dynamic_cast<DevYv581&>(*station->get_devices().at(0));
        link->set_name("Link");
    }
    void TearDown() override
    {
        // One journey's lambda captures its locals by reference, so it must be gone from the seam
        // before the next journey runs.
        Plotwise::set_browse_ssid({});
        PropertiesJourney::TearDown();
    }
    // Stores the Wi-Fi settings as the dialog's snapshot would.
    void store(const Wifi& wifi)
    {
        // Writing the device out first gives an element with all its other settings, so reading it
        // back alters only the WiFi child. The command processor sees none of this.
        auto element = Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"device"));
        link->write_properties(*element);
        // The attribute names here carry no "wifi-" prefix, unlike those of the YV580.
        Tev::Xml::Element& child = required_child(*element, u"wifi");
        child.set_attr_int4(wifi.config, u"config");
        child.set_attr_str(StrAsc(wifi.ssid), u"ssid");
        child.set_attr_str(StrAsc(wifi.password), u"password");
        child.set_attr_str(StrAsc(wifi.eap_user), u"eap-user");
        child.set_attr_str(StrAsc(wifi.eap_password), u"eap-password");
        child.set_attr_int4(wifi.method, u"eap-method");
        link->read_properties(*element);
    }
    // Looked up anew each time: a Show box makes its text control anew.
    template <typename Control>
    static Control* at(DlgProperties& d, int id)
    {
        // A pointer kept from before a click on a Show box would refer to a destroyed control. The
        // result is null if the id is missing or the control is of another class.
        return control<Control>(d, 0, id);
    }
    static Gui::MyTextCtrl* text(DlgProperties& d, int id) { return at<Gui::MyTextCtrl>(d, id); }
    static Gui::MyChoice* choice(DlgProperties& d, int id) { return at<Gui::MyChoice>(d, id); }
    // Types the lower-case letter after the text (typing with input.type
    // would focus the field anew, which selects it all).
    void append(wxTextCtrl* field, char letter)
    {
        // A failed ASSERT leaves only this helper and not the journey, which then fails at its own
        // checks of the text.
        ASSERT_TRUE(Tev::Testing::focus(field));
        // The caret goes to the end after the focus is set, because gaining the focus may select
        // the whole text and the key would then replace it.
        field->SetInsertionPointEnd();
        // Key events carry the upper-case code of a letter: 's' is 115, and 115 - 97 + 65 gives
        // 83, which is 'S'. Anything outside a to z would come out as some other key.
        ASSERT_TRUE(input.key(field, letter - 'a' + 'A'));
    }
    void click(wxWindow* w) { input.click(w, wxPoint(w->GetSize().x / 2, w->GetSize().y / 2)); }
    // The box is clicked at its square, which GTK draws at the left.
    void click_box(wxWindow* box) { input.click(box, wxPoint(8, box->GetSize().y / 2)); }
    // Lists the page's own controls in child order, which is also the order Tab follows. Children
    // with ids outside the page's range are left out, so only a moved, missing or added control of
    // the page changes the result.
    static std::vector<int> child_ids(wxWindow* page)
    {
        std::vector<int> ids;
        for (wxWindow* child : page->GetChildren())
            if (child->GetId() >= Ids::first && child->GetId() <= Ids::last)
                ids.push_back(child->GetId());
        return ids;
    }

    DevYv581* link = nullptr;
};

TEST_F(Yv581PageJourney, JoiningEnablesTheEnterpriseControlsAtOnce)
{
    // Set before store and kept until the journey ends, as this one stores passwords that are not
    // empty. The journeys here with empty passwords do without it.
    Tev::Testing::TestSecretKey key;
    // Creating a network is the state in which the three enterprise controls are disabled, so the
    // later choice of joining has something to switch.
    store({Yv581Wifi::create, "Office", "wpa phrase", "crew", "eap secret", Yv581Wifi::ttls});
    auto d = dialog({link});
    ASSERT_GE(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "WiFi");
    ASSERT_TRUE(choice(*d, Ids::configuration) && choice(*d, Ids::eap_method) && text(*d, Ids::ssid));
    EXPECT_EQ(choice(*d, Ids::configuration)->GetStringSelection(), "Create a Network");
    EXPECT_EQ(choice(*d, Ids::eap_method)->GetStringSelection(), "TTLS");
    EXPECT_EQ(text(*d, Ids::ssid)->GetValue(), "Office");
    EXPECT_EQ(text(*d, Ids::password)->GetValue(), "wpa phrase");
    EXPECT_EQ(text(*d, Ids::eap_user)->GetValue(), "crew");
    EXPECT_EQ(text(*d, Ids::eap_password)->GetValue(), "eap secret");
    EXPECT_TRUE(text(*d, Ids::password)->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(text(*d, Ids::eap_password)->HasFlag(wxTE_PASSWORD));
    const int enterprise[] = {Ids::eap_user, Ids::eap_password, Ids::eap_method};
    for (int id : enterprise)
        EXPECT_FALSE(d->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(d->FindWindow(Ids::show_eap_password)->IsEnabled()) << "the Show box stays enabled";
    // Filling the controls from the device must not count as editing, or a dialog merely opened
    // would have something to apply.
    EXPECT_TRUE(collect_changes(d->get_pages()).empty()) << "loading marks nothing changed";

    int result = Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "create");
        // Item 0 is joining, as the stored configuration shows afterwards. The enterprise controls
        // must follow at once, without Apply.
        choose(choice(*d, Ids::configuration), 0);
        for (int id : enterprise)
            EXPECT_TRUE(d->FindWindow(id)->IsEnabled()) << id;
        screenshot(*d, "join");

        // The help of each control as the focus reaches it.
        const std::pair<int, const char*> helps[] = {
            {Ids::browse, "<b>Wifi SSID</b>"},
            {Ids::show_password, "<b>Wifi Password</b>"},
            {Ids::eap_user, "<b>EAP User</b>"},
            {Ids::show_eap_password, "<b>EAP Password</b>"},
            {Ids::eap_method, "<b>EAP Method</b>"},
            {Ids::configuration, "<b>WiFi Configuration</b>"},
            {Ids::ssid, "<b>Wifi SSID</b>"},
            {Ids::eap_password, "<b>EAP Password</b>"},
        };
        // Neighbouring rows expect different texts, so a wait cannot be satisfied by the help of
        // the row before. The browse button and the Show boxes show the help of the field they
        // serve. The walk comes after the choice of joining, since disabled controls would not
        // take the focus.
        for (const auto& row : helps) {
            EXPECT_TRUE(Tev::Testing::focus(d->FindWindow(row.first))) << row.first;
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), row.second); }))
                << row.first << ": " << d->get_pane_text().c_str();
        }
        // Turns "crew" into "crews", a second change beside the configuration, so that the one
        // command checked below has to cover both.
        append(text(*d, Ids::eap_user), 's');
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    const Yv581WifiValues& wifi = link->get_wifi();
    EXPECT_EQ(wifi.config, Yv581Wifi::join);
    EXPECT_EQ(wifi.eap_user, "crews");
    EXPECT_EQ(wifi.eap_method, Yv581Wifi::ttls);
    // The password was never touched and must pass through Apply unchanged, although its field was
    // masked.
    EXPECT_EQ(wifi.password.value, "wpa phrase");
    EXPECT_EQ(processor.GetCommands().size(), 1u);
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(link->get_wifi().config, Yv581Wifi::create);
    EXPECT_EQ(link->get_wifi().eap_user, "crew");
}

TEST_F(Yv581PageJourney, LoadingTellsNothingAndEachTypedCharacterTellsTheDialog)
{
    store({Yv581Wifi::join, "Office", "", "", "", Yv581Wifi::peap});
    CountingDialog counting;
    std::vector<PageHost*> pages;
    // The device builds its pages straight on the test frame with the counting host, so no
    // properties dialog stands between the page and the count.
    link->make_property_sheets(pages, frame, &counting);
    ASSERT_GE(pages.size(), 1u);
    wxWindow* page = pages[0]->get_window();
    // No notebook lays the page out here, so it gets its size by hand.
    page->SetSize(frame->GetClientSize());
    Tev::Xml::Element element(u"properties");
    link->write_properties(element);
    pages[0]->load_properties(element);
    // The SSID went from nothing to "Office" in this load, and still the host must not be told.
    EXPECT_EQ(counting.changes, 0) << "loading marks nothing";
    auto* ssid = dynamic_cast<Gui::MyTextCtrl*>(page->FindWindow(Ids::ssid));
    ASSERT_NE(ssid, nullptr);
    // One key has to give exactly one notice. The count of 1 is also the mark against which the
    // failed loads below are measured.
    append(ssid, 'x');
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return counting.changes == 1; })) << counting.changes;
    EXPECT_EQ(ssid->GetValue(), "Officex");

    // A snapshot without the child, or with a code that is no number,
    // fails before anything changes.
    Tev::Xml::Element bare(u"properties");
    Tev::Xml::Element wordy(u"properties");
    link->write_properties(wordy);
    // The method is a word where a number is needed, while the SSID is valid but different. If the
    // page filled the SSID before it had read the method, "Elsewhere" would show in the field.
    required_child(wordy, u"wifi").set_attr_str(StrAsc("PEAP"), u"eap-method");
    required_child(wordy, u"wifi").set_attr_str(StrAsc("Elsewhere"), u"ssid");
    // The first element has no WiFi child at all and the second fails on one attribute. Both loads
    // must throw and leave "Officex" as typed.
    for (Tev::Xml::Element* broken : {&bare, &wordy}) {
        EXPECT_ANY_THROW(pages[0]->load_properties(*broken));
        EXPECT_EQ(ssid->GetValue(), "Officex");
    }
    EXPECT_EQ(counting.changes, 1);
    // The pages hold a pointer to the counting host, a local of this journey, so they are
    // destroyed before it goes.
    for (PageHost* each : pages)
        each->get_window()->Destroy();
}

TEST_F(Yv581PageJourney, ShowRevealsAndMasksAgainKeepingValueCaretAndTabOrder)
{
    Tev::Testing::TestSecretKey key;
    store({Yv581Wifi::join, "Lab", "s3cret phrase", "crew", "eap secret", Yv581Wifi::peap});
    auto d = dialog({link});
    ASSERT_TRUE(text(*d, Ids::password) && text(*d, Ids::eap_password));
    wxWindow* page = d->get_notebook()->GetPage(0);
    // Taken before the first click, as the order that each replaced control has to fit into again.
    const std::vector<int> children = child_ids(page);

    int result = Tev::Testing::run_modal(d.get(), [&] {
        // The walk with Tab starts at the SSID and is repeated from there at the end. The minimum
        // of seven stops keeps a walk that got stuck from passing as a baseline.
        const std::vector<int> tabs = Plotwise::Testing::tab_order(input, page, text(*d, Ids::ssid));
        EXPECT_GE(tabs.size(), 7u);
        struct Pair {
            int text;
            int box;
            const char* value;
            const char* help;
            const char* name;
        };
        const Pair pairs[] = {{Ids::password, Ids::show_password, "s3cret phrase", "<b>Wifi Password</b>", "password"},
                              {Ids::eap_password, Ids::show_eap_password, "eap secret", "<b>EAP Password</b>",
                               "eap-password"}};
        for (const Pair& p : pairs) {
            // Only the text control is replaced, so the box pointer stays good through all the
            // clicks.
            auto* box = at<Gui::MyCheckBox>(*d, p.box);
            ASSERT_TRUE(box);
            // The caret alone, then a selection, each across both directions.
            const std::pair<long, long> marks[] = {{4, 4}, {2, 6}};
            // With {4, 4} the caret stands behind the fourth character and nothing is selected;
            // with {2, 6} the third to sixth characters are. Each mark is set on a masked field
            // and checked once shown and once masked again.
            for (const auto& [from, to] : marks) {
                ASSERT_TRUE(Tev::Testing::focus(text(*d, p.text)));
                // Set after the focus, which could otherwise select the whole text and overwrite
                // the mark.
                text(*d, p.text)->SetSelection(from, to);
                for (bool shown : {true, false}) {
                    click_box(box);
                    // A shown text lacks the password style, so for shown == true the wait ends
                    // when HasFlag turns false. The control is looked up in each round because the
                    // click replaces it.
                    ASSERT_TRUE(Tev::Testing::pump_until(
                        [&] { return text(*d, p.text)->HasFlag(wxTE_PASSWORD) != shown; }))
                        << p.name << (shown ? " shown" : " masked");
                    // Good until the next click on the box, so it is fetched again in each
                    // direction.
                    Gui::MyTextCtrl* now = text(*d, p.text);
                    EXPECT_EQ(box->GetValue(), shown);
                    EXPECT_EQ(now->GetValue(), p.value) << p.name;
                    // The -1 is no valid position, so a call that sets nothing cannot look like a
                    // kept mark.
                    long got_from = -1;
                    long got_to = -1;
                    now->GetSelection(&got_from, &got_to);
                    EXPECT_EQ(got_from, from) << p.name << (shown ? " shown" : " masked");
                    EXPECT_EQ(got_to, to) << p.name << (shown ? " shown" : " masked");
                    // With a selection the caret may stand at either end, so its place is compared
                    // only when nothing is selected.
                    if (from == to) {
                        EXPECT_EQ(now->GetInsertionPoint(), from) << p.name;
                    }
                    EXPECT_TRUE(now->IsEnabled() && now->IsShown());
                    // A new control is normally added as the last child. Equal lists show that it
                    // was moved back to the old one's place, on which the Tab order depends.
                    EXPECT_EQ(child_ids(page), children) << "the control stands where the old one stood";
                    // Only the selection pass is saved, since the caret pass would use the same
                    // file names. That makes four pictures, two for each box.
                    if (from != to) {
                        screenshot(*d, std::string(p.name) + (shown ? "-shown" : "-masked"));
                    }
                }
            }
            // The new control's focus and typing reach the page as before.
            EXPECT_TRUE(Tev::Testing::focus(box));
            // The fifth click on this box leaves the text readable, so the typing that follows
            // goes into a control that was just made.
            click_box(box);
            ASSERT_TRUE(Tev::Testing::pump_until([&] { return !text(*d, p.text)->HasFlag(wxTE_PASSWORD); }));
            EXPECT_TRUE(Tev::Testing::focus(text(*d, p.text)));
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), p.help); }))
                << d->get_pane_text().c_str();
            append(text(*d, p.text), 'x');
        }
        // Each of the two text controls has been replaced five times by now, and the walk must
        // still give the very same stops.
        EXPECT_EQ(Plotwise::Testing::tab_order(input, page, text(*d, Ids::ssid)), tabs);
        screenshot(*d, "both-shown");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    // The added 'x' arrives only if the page reads the new control and not the one it was built
    // with.
    EXPECT_EQ(link->get_wifi().password.value, "s3cret phrasex");
    EXPECT_EQ(link->get_wifi().eap_password.value, "eap secretx");
    EXPECT_EQ(processor.GetCommands().size(), 1u);
}

TEST_F(Yv581PageJourney, TheBrowseReplacesTheSsidEvenWithNothingAndCancelKeepsIt)
{
    store({Yv581Wifi::join, "Office", "", "", "", Yv581Wifi::peap});
    int calls = 0;
    // Each step overwrites this and the flag below before it clicks, so the starting values are
    // never handed out.
    Plotwise::BrowseSsidResult answer{5101, "Lab"};
    uint2 asked_type = 0;
    std::string asked_ssid;
    bool fails = false;
    uint2 asked_setting = 0;
    Plotwise::set_browse_ssid([&](wxWindow*, const StrAsc& current, uint2 type, uint2 setting) {
        ++calls;
        asked_type = type;
        asked_setting = setting;
        asked_ssid = current.c_str();
        // Thrown after the call has been counted, so the wait for one more call also works in the
        // failing step.
        if (fails)
            throw std::runtime_error("no device answers");
        return answer;
    });
    auto d = dialog({link});
    auto* browse = at<Gui::MyButton>(*d, Ids::browse);
    ASSERT_TRUE(browse && text(*d, Ids::ssid));
    // Has to exist before the first click, because the failing step raises a message box while the
    // dialog is open.
    Tev::Testing::BoxRecorder boxes;
    int result = Tev::Testing::run_modal(d.get(), [&] {
        struct Step {
            const char* what;
            bool fails;
            Plotwise::BrowseSsidResult answer;
            const char* ssid;
        };
        // The order matters, as each step starts from the SSID the last one left. The first two
        // also offer "Lab" and must not take it. The third takes it, and the fourth replaces it
        // with nothing, so an empty name with the accepting code counts as a choice.
        const Step steps[] = {
            {"cancelled", false, {5101, "Lab"}, "Office"},
            {"failed", true, {Plotwise::browse_ssid_ok, "Lab"}, "Office"},
            {"chosen", false, {Plotwise::browse_ssid_ok, "Lab"}, "Lab"},
            {"chosen empty", false, {Plotwise::browse_ssid_ok, ""}, ""},
        };
        for (const Step& s : steps) {
            const int before = calls;
            fails = s.fails;
            answer = s.answer;
            click(browse);
            // Compared with the count before the click, so a click that asked twice or not at all
            // fails under the step's name.
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return calls == before + 1; })) << s.what;
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return text(*d, Ids::ssid)->GetValue() == s.ssid; }))
                << s.what << ": " << text(*d, Ids::ssid)->GetValue();
        }
        screenshot(*d, "browsed-empty");
        retype(text(*d, Ids::eap_user), "  crew ");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(asked_type, 80);
    EXPECT_EQ(asked_setting, 81);
    // This is what the last call was given: the field held "Lab" from the step before, while the
    // device still had "Office".
    EXPECT_EQ(asked_ssid, "Lab") << "the browse starts from the SSID in the field";
    // Exactly one box is expected, from the step that threw. Cancelling has to stay silent.
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"WiFi|no device answers"}));
    EXPECT_EQ(link->get_wifi().ssid, "");
    EXPECT_EQ(link->get_wifi().eap_user, "  crew ") << "nothing is trimmed";

    // Empty texts are written as empty attributes.
    auto element = Tev::SharedPtr<Tev::Xml::Element>::make(Tev::StrUni(u"device"));
    link->write_properties(*element);
    Tev::Xml::Element& wifi = required_child(*element, u"wifi");
    // Presence is checked apart from the text, so that an attribute left out is not taken for an
    // empty one.
    EXPECT_TRUE(wifi.has_attr(u"ssid"));
    EXPECT_EQ(attribute_text(wifi, u"ssid"), "");
}

TEST_F(Yv581PageJourney, TheBrowseDialogEndsKeepingOrReplacingTheSsid)
{
    // The real dialog over the shipped library (its type 80 the YV581's); the
    // dialog's own Cancel, and its end after a pick that named nothing.
    store({Yv581Wifi::join, "Office", "", "", "", Yv581Wifi::peap});
    Tev::Testing::TempDir work;
    AppConfig config(work.path().string().c_str());
    BrowseSsidServices services;
    // The services refer to this journey's locals. That holds because the dialog is opened and
    // closed before they go out of scope.
    services.config = [&config] { return &config; };
    auto library = Tev::SharedPtr<Tev::Tunevo::LibraryManager>::make(
        StrAsc(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    services.library = [&library] { return library; };
    register_browse_ssid(services);
    auto d = dialog({link});
    auto* browse = at<Gui::MyButton>(*d, Ids::browse);
    ASSERT_TRUE(browse && text(*d, Ids::ssid));
    wxWindow* page = d->get_notebook()->GetPage(0);
    int result = Tev::Testing::run_modal(d.get(), [&] {
        struct Step {
            const char* what;
            bool picked;
            const char* ssid;
        };
        // Cancelling comes first, while "Office" is still there to be kept. The second step then
        // has a text to replace with nothing.
        const Step steps[] = {{"cancelled", false, "Office"}, {"picked nothing", true, ""}};
        for (const Step& s : steps) {
            // Made before the click, because the browse dialog is modal and has to be ended from
            // inside its own run. The lambda checks the parent and the SSID passed in before it
            // closes the dialog.
            Tev::Testing::ModalDriver<DlgBrowseSsid> driver([&](DlgBrowseSsid* browsing) {
                EXPECT_EQ(browsing->GetParent(), page) << s.what;
                EXPECT_EQ(browsing->get_ssid(), text(*d, Ids::ssid)->GetValue()) << s.what;
                screenshot(*browsing, std::string("browse-") + (s.picked ? "picking" : "cancelling"));
                // Ends the dialog as accepted although no entry was picked, so its SSID is empty
                // and the page takes that over.
                if (s.picked)
                    browsing->finish(true);
                else
                    click(browsing->get_cancel_button());
            });
            click(browse);
            // In the cancelled step the field holds "Office" from the start, so this check is the
            // one that proves the dialog was opened.
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); })) << s.what;
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return text(*d, Ids::ssid)->GetValue() == s.ssid; }))
                << s.what << ": " << text(*d, Ids::ssid)->GetValue();
        }
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(link->get_wifi().ssid, "");
}

TEST_F(Yv581PageJourney, ABrowseDialogThatCannotBeMadeSaysWhy)
{
    // A library without the YV581's description fails the construction.
    store({Yv581Wifi::join, "Office", "", "", "", Yv581Wifi::peap});
    Tev::Testing::TempDir work;
    AppConfig config(work.path().string().c_str());
    BrowseSsidServices services;
    services.config = [&config] { return &config; };
    // The library is pointed at the fresh temporary directory, which holds no device descriptions.
    auto library = Tev::SharedPtr<Tev::Tunevo::LibraryManager>::make(StrAsc(work.path().string().c_str()));
    services.library = [&library] { return library; };
    register_browse_ssid(services);
    auto d = dialog({link});
    auto* browse = at<Gui::MyButton>(*d, Ids::browse);
    ASSERT_TRUE(browse);
    Tev::Testing::BoxRecorder boxes;
    int result = Tev::Testing::run_modal(d.get(), [&] {
        click(browse);
        // No driver waits here, as the browse dialog never gets as far as being shown. The message
        // box is the sign that the click was handled.
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return !boxes.shown.empty(); }));
        EXPECT_EQ(text(*d, Ids::ssid)->GetValue(), "Office");
        EXPECT_TRUE(click_to_end(*d, d->get_cancel()));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // The text of the failure reaches the user under the page's title, and only once.
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"WiFi|unrecognised device type"}));
}

TEST_F(Yv581PageJourney, StoredCodesNoItemHasSelectNothingAndAreKept)
{
    // Neither 7 as configuration nor 3 as method belongs to an item of its choice.
    store({7, "Office", "", "", "", 3});
    auto d = dialog({link});
    ASSERT_TRUE(choice(*d, Ids::configuration) && choice(*d, Ids::eap_method));
    EXPECT_EQ(choice(*d, Ids::configuration)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(choice(*d, Ids::eap_method)->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(d->FindWindow(Ids::eap_user)->IsEnabled()) << "nothing selected serves no joined network";
    int result = Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "unknown-codes");
        // Only the SSID is edited. Apply must stay available in spite of the two unknown codes,
        // unlike the overlong SSID of the YV580, which blocks it.
        retype(text(*d, Ids::ssid), "Lab");
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(link->get_wifi().ssid, "Lab");
    // An empty selection is wxNOT_FOUND, which is -1. The codes must come through as 7 and 3, not
    // as that value or as the first item's code.
    EXPECT_EQ(link->get_wifi().config, 7);
    EXPECT_EQ(link->get_wifi().eap_method, 3);
}

} // namespace yv581_page_journeys
