// Journeys through an attached spread-spectrum radio's page under Xvfb: a
// JX263A wired to a logger (the node box, the address it enables, a taken
// address refused, its own passing), the same radio unwired showing the
// framework's Pelgram page, a JX263 of the six-type family with its own ids
// and help, and a stored address the page cannot show.
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "apps/plotwise/pages/tests/support/properties_journey.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/model/station.h"
#include "rezevud/models/ssradio/spread_spectrum_radio.h"
#include "rezevud/models/ssradio/tests/support/ssradio_plan.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <chrono>
#include <string>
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
namespace Ids = Plotwise::PageIds;

struct SpreadSpectrumJourney : PropertiesJourney {
    void SetUp() override
    {
        PropertiesJourney::SetUp();
        Testing::register_ssradio_test_types();
    }

    SpreadSpectrumRadio& radio(const char* station_name, uint4 type, const char* name, uint2 address)
    {
        SharedPtr<Station> made = station(station_name, {}, {});
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, model.new_id());
        device->set_name(name);
        made->add_device(device);
        device->set_pelgram_address(address);
        return dynamic_cast<SpreadSpectrumRadio&>(*device);
    }

    DeviceBase& logger(const char* station_name, const char* name, uint2 address)
    {
        SharedPtr<Station> made = station(station_name, {Testing::ss_logger_type}, {name});
        DeviceBase& device = *made->get_devices().front();
        device.set_pelgram_address(address);
        return device;
    }

    SharedPtr<DeviceLink> wire(SpreadSpectrumRadio& radio, const char* port, DeviceBase& to, int4 logger_port)
    {
        SharedPtr<ProtocolStack> theirs;
        for (const auto& stack : to.get_stacks())
            if (stack->get_type_id() == logger_port)
                theirs = stack;
        return model.add_link(Testing::ss_named_stack(radio, port), theirs);
    }

    static std::string section_text(const SpreadSpectrumRadio& radio, uint4 row)
    {
        return find_device_text_section(radio.get_family().section)->get_string(row).c_str();
    }
};

TEST_F(SpreadSpectrumJourney, AnAttachedJx263aShowsItsPageAndRefusesATakenAddress)
{
    SpreadSpectrumRadio& jx263a = radio("Hill", 71, "Radio", 12);
    DeviceBase& logger1 = logger("North", "Logger1", 20);
    logger("South", "Twin", 12);
    SharedPtr<DeviceLink> link = wire(jx263a, "RS-232", logger1, Testing::ss_logger_rs232);
    ASSERT_TRUE(link);
    ASSERT_FALSE(jx263a.is_stand_alone());

    auto d = dialog({&jx263a});
    ASSERT_EQ(d->get_pages().size(), 1u);
    EXPECT_EQ(d->get_notebook()->GetPageText(0), "Radio");
    EXPECT_EQ(control<Gui::MySpinCtrl>(*d, 0, Ids::pelgram_address), nullptr) << "not the Pelgram page";
    auto* box = control<Gui::MyCheckBox>(*d, 0, Ids::ss_jx263a_node);
    auto* address = control<Gui::MySpinCtrl>(*d, 0, Ids::ss_jx263a_address);
    ASSERT_TRUE(box && address);
    EXPECT_EQ(box->GetLabel(), "Is Pelgram Node");
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ(address->get_value(), 12);
    EXPECT_FALSE(address->IsEnabled()) << "disabled until the box is ticked";
    // Its own address passes although South:Twin has it too.
    EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();

    std::vector<int> order;
    wxWindow* after_address = nullptr;
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        ASSERT_TRUE(input.click(box, wxPoint(8, box->GetSize().y / 2)));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return box->GetValue() && address->IsEnabled(); }));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return contains(d->get_pane_text(), "act as a Pelgram node"); }))
            << d->get_pane_text().c_str();

        retype(address, "20");
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(), "<font color=\"red\"><hr>\nRadio: The Pelgram address is the same "
                                                 "as that used by North:Logger1<br>\n<hr></font>"))
            << d->get_pane_text().c_str();
        screenshot(*d, "ss_jx263a_address_taken");

        retype(address, "12");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        EXPECT_TRUE(contains(d->get_pane_text(), "Specifies the Pelgram address of this radio."));
        screenshot(*d, "ss_jx263a_valid");

        wxWindow* page = d->get_notebook()->GetPage(0);
        order = tab_order(input, page, box);
        // Past the address (its arrows and the dialog's help pane may take
        // the focus on the way) OK comes before anything else that acts.
        ASSERT_TRUE(Tev::Testing::focus(address->get_text()));
        for (int presses = 0; presses < 5 && after_address != d->get_apply(); ++presses) {
            wxWindow* before = wxWindow::FindFocus();
            input.key(before, WXK_TAB);
            Tev::Testing::pump_until([&] { return wxWindow::FindFocus() != before; });
            after_address = wxWindow::FindFocus();
            if (after_address == box || after_address == d->get_cancel())
                break;
        }
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(order, (std::vector<int>{Ids::ss_jx263a_node, Ids::ss_jx263a_address}));
    EXPECT_EQ(after_address, static_cast<wxWindow*>(d->get_apply()));
    EXPECT_TRUE(jx263a.get_is_managed());
    EXPECT_EQ(jx263a.get_pelgram_address(), 12);
    EXPECT_TRUE(jx263a.is_pelgram_node());
    EXPECT_EQ(applied(), 1);
    ASSERT_TRUE(processor.Undo());
    EXPECT_FALSE(jx263a.get_is_managed());

    // Unwired, the next dialog shows the framework's Pelgram page.
    model.remove_link(*link);
    ASSERT_TRUE(jx263a.is_stand_alone());
    auto alone = dialog({&jx263a});
    ASSERT_EQ(alone->get_pages().size(), 1u);
    EXPECT_NE(control<Gui::MySpinCtrl>(*alone, 0, Ids::pelgram_address), nullptr);
    EXPECT_EQ(control<Gui::MyCheckBox>(*alone, 0, Ids::ss_jx263a_node), nullptr);
    Tev::Testing::run_modal(alone.get(), [&] {
        screenshot(*alone, "ss_jx263a_stand_alone");
        alone->EndModal(wxID_CANCEL);
    });
}

TEST_F(SpreadSpectrumJourney, AJx263OfTheSixTypesHasItsOwnIdsAndHelpAndAnUnshowableAddressIsRefused)
{
    SpreadSpectrumRadio& jx263 = radio("Hill", 11, "Ridge <1>", 5000);
    DeviceBase& logger1 = logger("North", "Logger1", 20);
    ASSERT_TRUE(wire(jx263, "SDC8", logger1, Testing::ss_logger_qrio_base + 5));

    auto d = dialog({&jx263});
    ASSERT_EQ(d->get_pages().size(), 1u);
    auto* box = control<Gui::MyCheckBox>(*d, 0, Ids::ss_node);
    auto* address = control<Gui::MySpinCtrl>(*d, 0, Ids::ss_address);
    ASSERT_TRUE(box && address);
    EXPECT_EQ(address->get_value(), 0) << "the control keeps its value";
    EXPECT_FALSE(d->get_apply()->IsEnabled());
    EXPECT_TRUE(contains(d->get_pane_text(), "Ridge &lt;1&gt;: The stored Pelgram address 5000 lies outside 0 to 4094"))
        << d->get_pane_text().c_str();

    std::vector<int> order;
    const int result = Tev::Testing::run_modal(d.get(), [&] {
        screenshot(*d, "ss_jx263_address_out_of_range");
        ASSERT_TRUE(Tev::Testing::focus(box));
        ASSERT_TRUE(Tev::Testing::pump_until(
            [&] { return contains(d->get_pane_text(), "KV385 using QR I/O SDC7 or SDC8, the datalogger"); }))
            << d->get_pane_text().c_str();
        // Ticking alone does not make the stored address showable.
        ASSERT_TRUE(input.click(box, wxPoint(8, box->GetSize().y / 2)));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return address->IsEnabled(); }));
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        retype(address, "20");
        EXPECT_FALSE(d->get_apply()->IsEnabled());
        EXPECT_TRUE(contains(d->get_pane_text(), "same as that used by North:Logger1")) << d->get_pane_text().c_str();
        screenshot(*d, "ss_jx263_address_taken");
        retype(address, "30");
        EXPECT_TRUE(d->get_apply()->IsEnabled()) << d->get_pane_text().c_str();
        screenshot(*d, "ss_jx263_valid");
        order = tab_order(input, d->get_notebook()->GetPage(0), box);
        EXPECT_TRUE(click_to_end(*d, d->get_apply()));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(order, (std::vector<int>{Ids::ss_node, Ids::ss_address}));
    EXPECT_TRUE(jx263.get_is_managed());
    EXPECT_EQ(jx263.get_pelgram_address(), 30);
}

// A dialog that counts what the page tells it.
struct CountingDialog : PageDialog {
    void on_page_changed() override { ++changes; }
    void set_help_text(const StrAsc& text) override { help = text.c_str(); }
    bool pelgram_address_used(uint2, const PageHost*) const override { return false; }
    int changes = 0;
    std::string help;
};

TEST_F(SpreadSpectrumJourney, LoadingMarksNothingAndEachUserChangeTellsTheDialogOnce)
{
    for (uint4 type : {72u, 79u, 50u}) {
        SCOPED_TRACE(type);
        SpreadSpectrumRadio& ss = radio(("Hill" + std::to_string(type)).c_str(), type, "Radio", 44);
        DeviceBase& logger1 = logger(("North" + std::to_string(type)).c_str(), "Logger1", 20);
        ASSERT_TRUE(wire(ss, "RS-232", logger1, Testing::ss_logger_rs232));
        ss.set_is_managed(true);
        CountingDialog counting;
        PageHosts pages;
        ss.make_property_sheets(pages, frame, &counting);
        ASSERT_EQ(pages.size(), 1u);
        wxWindow* page = pages[0]->get_window();
        page->SetSize(frame->GetClientSize());
        Tev::Xml::Element element(u"properties");
        ss.write_properties(element);
        pages[0]->load_properties(element);
        const SsPageRows& rows = ss.get_family().page;
        auto* box = dynamic_cast<Gui::MyCheckBox*>(page->FindWindow(rows.box_id));
        auto* address = dynamic_cast<Gui::MySpinCtrl*>(page->FindWindow(rows.address_id));
        ASSERT_TRUE(box && address);
        EXPECT_TRUE(box->GetValue());
        EXPECT_TRUE(address->IsEnabled());
        EXPECT_EQ(address->get_value(), 44);
        EXPECT_EQ(counting.changes, 0) << "loading marks nothing";

        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        ASSERT_TRUE(input.click(box, wxPoint(8, box->GetSize().y / 2)));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !box->GetValue(); }));
        EXPECT_EQ(counting.changes, 1);
        EXPECT_FALSE(address->IsEnabled());
        EXPECT_EQ(counting.help, section_text(ss, rows.box_help));

        Tev::Xml::Element saved(u"properties");
        pages[0]->save_properties(saved);
        EXPECT_FALSE(saved.get_attr_bool(u"is-managed"));
        EXPECT_EQ(saved.get_attr_uint2(u"pelgram-address"), 44);
        page->Destroy();
    }
}

TEST_F(SpreadSpectrumJourney, ATakenAddressIsRefusedWhateverTheBoxSaysNamingItsHolderEscaped)
{
    struct Case {
        uint4 type;
        bool managed;
        uint2 address;
        std::string error;   // empty: valid
    };
    const std::string taken = "The Pelgram address is the same as that used by S&amp;T:Log&lt;2&gt;";
    const Case cases[] = {
        {71, false, 21, taken}, {71, true, 21, taken}, {109, false, 21, taken},
        {13, true, 21, taken},  {13, true, 44, ""},    {51, false, 22, ""},
    };
    SpreadSpectrumRadio* radios[200] = {};
    int n = 0;
    logger("S&T", "Log<2>", 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.address));
        SpreadSpectrumRadio*& ss = radios[c.type];
        if (ss == nullptr) {
            const std::string at = "Hill" + std::to_string(++n);
            ss = &radio(at.c_str(), c.type, "Radio", 44);
            DeviceBase& wired = logger(("Base" + std::to_string(n)).c_str(), "Logger", uint2(60 + n));
            ASSERT_TRUE(wire(*ss, "RS-232", wired, Testing::ss_logger_rs232));
        }
        CountingDialog counting;
        PageHosts pages;
        ss->make_property_sheets(pages, frame, &counting);
        ASSERT_EQ(pages.size(), 1u);
        Tev::Xml::Element element(u"properties");
        element.set_attr_bool(c.managed, u"is-managed");
        element.set_attr_uint2(c.address, u"pelgram-address");
        pages[0]->load_properties(element);
        std::vector<StrAsc> errors;
        EXPECT_EQ(pages[0]->validate(errors), c.error.empty());
        std::vector<std::string> texts;
        for (const StrAsc& error : errors)
            texts.emplace_back(error.c_str());
        EXPECT_EQ(texts, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        pages[0]->get_window()->Destroy();
    }
}

} // namespace
