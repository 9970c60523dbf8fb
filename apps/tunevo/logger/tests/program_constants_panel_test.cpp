// Journeys of the program constants page on real windows: the in-process
// server over the stand-in engine holds the logger's program scrambled under
// the test's seed; a second program comes from its local copy in the
// toolkit's memory file system. The frame gets the main frame's Ctrl+Tab
// accelerators and page steps. Screenshots of each state go to
// <build>/screenshots.
#include "apps/tunevo/logger/program_constants_panel.h"

#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/logger/tests/logger_page_fixture.h"
#include "foundation/hex_text.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/fs_mem.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using namespace PanelProgramConstantsHelpers;

namespace {

constexpr uint2 journey_seed = 0x12A5;

const std::string main_program = "'North station\r\n"
                                 "Const Rate = 10 'scan seconds\r\n"
                                 "Const Gain = 2.5\r\n"
                                 "Const Logging = -1\r\n"
                                 "Const Host = \"192.168.1.20\"\r\n"
                                 "Const Site = \"North\"\r\n"
                                 "Const Speed = Fast\r\n"
                                 "Const Undescribed = 3\r\n"
                                 "\tPublic x \x80\xFF\r\n"
                                 "BeginProg\r\nEndProg";
const std::string aux_program = "Const Offset = 4\r\n";

const char* constants_xml =
    "<constants tab-name='Constants'>"
    "<program name='Main.CR1'/>"
    "<program name='Aux.CR1' alternate='memory:aux_local.CR1'/>"
    "<constant id='rate' name='Scan rate (s)' type='long' min='1' max='3600' tab-name='Timing'>"
    "<description><![CDATA[<p>Seconds between scans.</p>]]></description>"
    "<validate><rule><predicate>Rate &gt; 600</predicate>"
    "<message>The scan rate must not exceed 600 seconds.</message></rule></validate></constant>"
    "<constant id='Gain' name='Gain' type='float' min='0' max='100' precision='3' tab-name='Timing'>"
    "<enable-expr>Logging</enable-expr><description>Gain of the sensor.</description></constant>"
    "<constant id='Logging' name='Logging' type='bool' tab-name='Timing'/>"
    "<constant id='Host' name='Server address' type='ipaddr' tab-name='Network'>"
    "<description-url href='memory:host_help.html'/></constant>"
    "<constant id='Site' name='Site name' type='string' tab-name='Network'/>"
    "<constant id='Speed' name='Speed' type='choice'><enable-expr>Mode ==</enable-expr>"
    "<item value='Fast' name='Fast scanning'/><item value='Slow' name='Slow scanning'/></constant>"
    "<constant id='Offset' name='Offset' type='long' min='low' tab-name='Timing'/>"
    "<constant id='Missing' name='Not declared' type='long' tab-name='Other'/>"
    "</constants>";

std::string scrambled_program(const std::string& text)
{
    StrBin out = scramble_program(StrBin(text.data(), uint4(text.size())), journey_seed);
    return std::string(reinterpret_cast<const char*>(out.data()), out.length());
}

Tev::SharedPtr<Tev::Xml::Element> parse_constants(const char* xml)
{
    Tev::SharedPtr<Tev::Xml::Element> element(new Tev::Xml::Element(u""));
    std::istringstream in(xml);
    element->input(in);
    return element;
}

// The main frame's page steps: the selected page is asked first, and the
// frame's notebook moves when the page passes the step on.
class PageSteps {
public:
    enum { id_previous = 10399, id_next = 10400 };
    PageSteps(wxFrame* frame, wxNotebook* notebook) : notebook(notebook)
    {
        wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, WXK_TAB, id_next},
                                     {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_TAB, id_previous}};
        frame->SetAcceleratorTable(wxAcceleratorTable(2, keys));
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { step(event); }, id_previous, id_next);
    }

private:
    void step(wxCommandEvent& event)
    {
        if (!armed) {
            event.Skip();
            return;
        }
        const bool forward = event.GetId() == id_next;
        if (wxWindow* page = notebook->GetCurrentPage()) {
            armed = false;
            wxCommandEvent forwarded(wxEVT_MENU, event.GetId());
            const bool handled = page->GetEventHandler()->ProcessEvent(forwarded);
            armed = true;
            if (handled)
                return;
        }
        const int count = int(notebook->GetPageCount());
        if (count != 0)
            notebook->SetSelection(std::size_t((notebook->GetSelection() + (forward ? 1 : count - 1)) % count));
    }

    wxNotebook* notebook;
    bool armed = true;
};

// Keeps the text of the message box.
struct BoxSeen {
    std::string text;
};

class ProgramConstantsJourney : public LoggerPageTesting::LoggerPageJourney {
protected:
    ProgramConstantsJourney() : LoggerPageJourney("Program constants"), steps(frame, notebook)
    {
        if (!wxFileSystem::HasHandlerForPath("memory:probe"))
            wxFileSystem::AddHandler(new wxMemoryFSHandler);
        wxMemoryFSHandler::AddFile("aux_local.CR1", aux_program.data(), aux_program.size());
        wxMemoryFSHandler::AddFile("host_help.html", "<html><body><p>Where the logger sends its data.</p></body></html>");
        seed.seed = journey_seed;
    }
    ~ProgramConstantsJourney() override
    {
        wxMemoryFSHandler::RemoveFile("aux_local.CR1");
        wxMemoryFSHandler::RemoveFile("host_help.html");
    }

    // The logger runs Main.CR1, scrambled under the journey's seed.
    void start_logger(std::vector<std::string> script)
    {
        const std::string hidden = scrambled_program(main_program);
        script.insert(script.begin(), {"device logger", "program-file logger Main.CR1 " +
                                                             hex_text(hidden.data(), hidden.size())});
        start_server(script);
    }

    // The page as the logger type builds it, first and selected, with two
    // other device pages after it.
    PanelProgramConstants* make_panel(const char* xml = constants_xml)
    {
        for (const char* title : {"Data Collection", "Settings Editor"})
            notebook->AddPage(new wxPanel(notebook), title, false);
        auto* panel = new PanelProgramConstants(notebook, context(), u"logger", parse_constants(xml), seed);
        notebook->InsertPage(0, panel, "Constants", true);
        frame->Layout();
        return panel;
    }
    bool await_pages(PanelProgramConstants* panel)
    {
        return pump_until([&] { return !panel->is_reading(); }, std::chrono::seconds(30));
    }

    EditorBase* editor(PanelProgramConstants* panel, const char* name)
    {
        for (const auto& e : panel->get_editors())
            if (e->get_constant()->name == StrAsc(name))
                return e.get();
        return nullptr;
    }
    std::vector<std::string> page_titles(wxNotebook* notebook)
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            titles.push_back(notebook->GetPageText(i).utf8_string());
        return titles;
    }
    std::string status(EditorBase* e) { return e->get_status_label()->GetLabel().utf8_string(); }
    // Selects the editor's page and types into its text field, replacing what it holds.
    bool type_into(PanelProgramConstants* panel, EditorBase* e, const std::string& text)
    {
        select_page_of(panel, e);
        wxWindow* control = e->get_control();
        wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(control);
        if (auto* spin = dynamic_cast<Gui::MySpinCtrl*>(control))
            field = spin->get_text();
        if (field == nullptr || !focus(field))
            return false;
        field->SetSelection(-1, -1);
        return input.type(field, text);
    }
    void select_page_of(PanelProgramConstants* panel, EditorBase* e)
    {
        wxNotebook* pages = panel->get_notebook();
        for (std::size_t i = 0; i < pages->GetPageCount(); ++i)
            if (e->get_control()->GetParent() == pages->GetPage(i))
                pages->SetSelection(i);
        EXPECT_TRUE(pump_until([&] { return e->get_control()->IsShownOnScreen(); }) && quiet())
            << "the constant's page was not shown";
    }
    // Chooses an item as the user's click would.
    void choose(EditorBase* e, int item)
    {
        auto* choice = static_cast<wxChoice*>(e->get_control());
        choice->SetSelection(item);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(item);
        choice->ProcessWindowEvent(chosen);
    }
    std::string stored(const char* name)
    {
        struct Reader : Veyra::Device::FileReceiverClient {
            void on_complete(Veyra::Device::FileReceiver*, uint4 result) override { outcome = result; }
            uint4 outcome = 0;
        } reader;
        Tev::SharedPtr<Sink> sink(new Sink);
        Tev::SharedPtr<Veyra::Device::FileReceiver> receiver(new Veyra::Device::FileReceiver);
        receiver->set_device_name(u"logger");
        receiver->set_file_name(name);
        receiver->start(&reader, sink, server->get_network_mapper().get_rep());
        EXPECT_TRUE(pump_until([&] { return reader.outcome != 0; }, std::chrono::seconds(30)));
        return std::string(reinterpret_cast<const char*>(sink->content.data()), sink->content.length());
    }

    PageSteps steps;
    ProgramTextSeed seed;
};

} // namespace

TEST_F(ProgramConstantsJourney, EditsTheConstantsAndAppliesOnlyTheChangedPrograms)
{
    start_logger({"program logger 1 Main.CR1 Main.CR1 CompiledOK"});
    PanelProgramConstants* panel = make_panel();
    ASSERT_TRUE(await_pages(panel));
    // Both programs read; one editor per described declaration, in program order.
    std::vector<std::string> names;
    for (const auto& e : panel->get_editors())
        names.push_back(e->get_constant()->name.to_string());
    EXPECT_EQ(names, (std::vector<std::string>{"Rate", "Gain", "Logging", "Host", "Site", "Speed", "Offset"}));
    EXPECT_EQ(page_titles(panel->get_notebook()), (std::vector<std::string>{"Timing", "Network", ""}));
    EXPECT_EQ(panel->get_notebook()->GetSelection(), 0);
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    EXPECT_FALSE(panel->get_cancel()->IsEnabled());
    EXPECT_EQ(static_cast<Gui::MySpinCtrl*>(editor(panel, "Rate")->get_control())->get_value(), 10);
    EXPECT_EQ(static_cast<wxTextCtrl*>(editor(panel, "Gain")->get_control())->GetValue(), "2.5");
    EXPECT_EQ(static_cast<wxChoice*>(editor(panel, "Logging")->get_control())->GetStringSelection(), "True");
    EXPECT_EQ(static_cast<wxTextCtrl*>(editor(panel, "Host")->get_control())->GetValue(), "192.168.1.20");
    EXPECT_EQ(static_cast<wxTextCtrl*>(editor(panel, "Site")->get_control())->GetValue(), "North");
    EXPECT_EQ(static_cast<wxChoice*>(editor(panel, "Speed")->get_control())->GetStringSelection(), "Fast scanning");
    EXPECT_TRUE(editor(panel, "Gain")->get_control()->IsEnabled()) << "Logging is true";
    EXPECT_TRUE(editor(panel, "Speed")->get_control()->IsEnabled()) << "an expression that does not compile";
    EXPECT_EQ(panel->get_shown().to_string(), "<p>Seconds between scans.</p>") << "the first editor's help";
    save_screenshot(frame, "read");

    // Focus shows each editor's help; a location is loaded.
    select_page_of(panel, editor(panel, "Host"));
    ASSERT_TRUE(focus(editor(panel, "Host")->get_control()));
    ASSERT_TRUE(pump_until([&] { return panel->get_shown() == StrAsc("memory:host_help.html"); }));
    save_screenshot(frame, "address-help");

    // The first accepted change: the frame keeps this page alone and Connect
    // is disabled, even though the value breaks a rule.
    ASSERT_TRUE(type_into(panel, editor(panel, "Rate"), "700"));
    EXPECT_EQ(host.last_kept(), panel);
    EXPECT_FALSE(host.connect_enabled);
    EXPECT_EQ(editor(panel, "Rate")->get_constant()->value.to_string(), "700");
    EXPECT_EQ(status(editor(panel, "Rate")), "*");
    ASSERT_EQ(panel->get_messages().size(), 1u);
    EXPECT_NE(panel->get_shown().to_string().find("<font color=\"red\"><hr>\nThe scan rate must not exceed 600 seconds."),
              std::string::npos)
        << panel->get_shown().to_string();
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    EXPECT_TRUE(panel->get_cancel()->IsEnabled());
    save_screenshot(frame, "rule-failed");

    ASSERT_TRUE(type_into(panel, editor(panel, "Rate"), "60"));
    EXPECT_TRUE(panel->get_messages().empty());
    EXPECT_TRUE(panel->get_apply()->IsEnabled());

    // A float above its maximum is refused in red and changes nothing; an
    // accepted one is written with its precision.
    ASSERT_TRUE(type_into(panel, editor(panel, "Gain"), "200"));
    EXPECT_EQ(status(editor(panel, "Gain")), "The value is larger than the allowed maximum.");
    EXPECT_EQ(editor(panel, "Gain")->get_constant()->value.to_string(), "20") << "the last accepted entry stays";
    EXPECT_FALSE(panel->get_apply()->IsEnabled()) << "a refused entry keeps Apply off while it stands";
    save_screenshot(frame, "float-refused");
    ASSERT_TRUE(type_into(panel, editor(panel, "Gain"), "12.345"));
    EXPECT_EQ(editor(panel, "Gain")->get_constant()->value.to_string(), "12.3");
    EXPECT_TRUE(panel->get_apply()->IsEnabled());
    EXPECT_EQ(status(editor(panel, "Gain")), "*");

    // Emptied, a number field holds no number: refused in red, Apply off,
    // and the constant keeps its value (never 0).
    auto empty_field = [&](EditorBase* e) {
        wxWindow* control = e->get_control();
        wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(control);
        if (auto* spin = dynamic_cast<Gui::MySpinCtrl*>(control))
            field = spin->get_text();
        select_page_of(panel, e);
        ASSERT_TRUE(field != nullptr && focus(field));
        field->SelectAll();
        ASSERT_TRUE(input.key(field, WXK_DELETE));
        EXPECT_TRUE(pump_until([&] { return field->GetValue().empty(); }) && quiet())
            << "Delete left " << field->GetValue().utf8_string();
    };
    empty_field(editor(panel, "Gain"));
    EXPECT_EQ(status(editor(panel, "Gain")), "Failed to convert the value: invalid floating point conversion.");
    EXPECT_TRUE(editor(panel, "Gain")->is_invalid());
    EXPECT_EQ(editor(panel, "Gain")->get_constant()->value.to_string(), "12.3");
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    ASSERT_TRUE(type_into(panel, editor(panel, "Gain"), "12.3"));
    EXPECT_TRUE(panel->get_apply()->IsEnabled());
    empty_field(editor(panel, "Rate"));
    EXPECT_EQ(status(editor(panel, "Rate")), "Failed to convert the value: not a whole number within the limits.");
    EXPECT_EQ(editor(panel, "Rate")->get_constant()->value.to_string(), "60");
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    save_screenshot(frame, "number-emptied");
    ASSERT_TRUE(type_into(panel, editor(panel, "Rate"), "60"));
    EXPECT_TRUE(panel->get_apply()->IsEnabled());
    EXPECT_EQ(status(editor(panel, "Rate")), "*");

    // Logging off disables the gain that depends on it.
    choose(editor(panel, "Logging"), 0);
    EXPECT_EQ(editor(panel, "Logging")->get_constant()->value.to_string(), "0");
    EXPECT_FALSE(editor(panel, "Gain")->get_control()->IsEnabled());

    ASSERT_TRUE(type_into(panel, editor(panel, "Site"), "South"));
    EXPECT_EQ(editor(panel, "Site")->get_constant()->value.to_string(), "\"South\"");
    save_screenshot(frame, "changed");

    // Apply sends both (the second from its local copy), compiles the first
    // and shows the outcome; then the frame ends the connection.
    BoxSeen seen;
    ModalDriver<wxGenericMessageDialog> box([&](wxGenericMessageDialog* dialog) {
        seen.text = dialog->GetMessage().utf8_string();
        EXPECT_TRUE(pump_until([&] { return dialog->IsShownOnScreen(); }) && quiet());
        save_screenshot(dialog, "result");
        dialog->EndModal(wxID_OK);
    });
    ASSERT_TRUE(input.click(panel->get_apply(), wxPoint(5, 5)));
    // The page is gone with the connection.
    ASSERT_TRUE(pump_until([&] { return host.reports.size() == 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(seen.text, "Program \"Main.CR1\" is Running:\nCompiledOK");

    std::string expected = main_program;
    for (auto [from, to] : {std::pair<std::string, std::string>{"Const Rate = 10", "Const Rate = 60"},
                            {"Const Gain = 2.5", "Const Gain = 12.3"},
                            {"Const Logging = -1", "Const Logging = 0"},
                            {"Const Site = \"North\"", "Const Site = \"South\""}})
        expected.replace(expected.find(from), from.size(), to);
    EXPECT_EQ(stored("Main.CR1"), scrambled_program(expected)) << "only the changed declarations, scrambled again";
    EXPECT_EQ(stored("Aux.CR1"), aux_program) << "the local copy, sent unchanged and plain";
}

TEST_F(ProgramConstantsJourney, CancelAsksBeforeItEndsTheConnection)
{
    start_logger({});
    PanelProgramConstants* panel = make_panel();
    ASSERT_TRUE(await_pages(panel));
    ASSERT_TRUE(type_into(panel, editor(panel, "Site"), "East"));
    ASSERT_TRUE(panel->get_cancel()->IsEnabled());
    for (int answer : {wxID_NO, wxID_YES}) {
        std::string caption;
        ModalDriver<wxGenericMessageDialog> box([&](wxGenericMessageDialog* dialog) {
            caption = dialog->GetTitle().utf8_string();
            if (answer == wxID_YES)
                save_screenshot(dialog, "confirm-cancel");
            dialog->EndModal(answer);
        });
        ASSERT_TRUE(input.click(panel->get_cancel(), wxPoint(5, 5)));
        EXPECT_TRUE(pump_until([&] { return !caption.empty(); }) && quiet()) << "no question was asked";
        EXPECT_EQ(caption, "Confirm Cancel");
        EXPECT_EQ(host.reasons(), std::vector<std::string>(answer == wxID_YES ? 1 : 0, ""));
        if (answer == wxID_NO) {
            EXPECT_EQ(editor(panel, "Site")->get_constant()->value.to_string(), "\"East\"") << "No changes nothing";
        }
    }
}

TEST_F(ProgramConstantsJourney, CtrlTabLeavesTheLastPageForTheFramesNextPage)
{
    start_logger({});
    PanelProgramConstants* panel = make_panel();
    ASSERT_TRUE(await_pages(panel));
    wxNotebook* pages = panel->get_notebook();
    ASSERT_EQ(pages->GetPageCount(), 3u);
    ASSERT_TRUE(focus(editor(panel, "Rate")->get_control()));
    ASSERT_TRUE(input.key(editor(panel, "Rate")->get_control(), WXK_TAB, wxMOD_CONTROL));
    EXPECT_EQ(pages->GetSelection(), 1);
    EXPECT_EQ(notebook->GetSelection(), 0) << "inside the page";
    ASSERT_TRUE(focus(editor(panel, "Site")->get_control()));
    ASSERT_TRUE(input.key(editor(panel, "Site")->get_control(), WXK_TAB, wxMOD_CONTROL));
    ASSERT_TRUE(focus(editor(panel, "Speed")->get_control()));
    ASSERT_EQ(pages->GetSelection(), 2);
    ASSERT_TRUE(input.key(editor(panel, "Speed")->get_control(), WXK_TAB, wxMOD_CONTROL));
    EXPECT_EQ(pages->GetSelection(), 0) << "the last page wraps to the first";
    EXPECT_EQ(notebook->GetSelection(), 1) << "and the frame moves on";
    save_screenshot(frame, "frame-moved-on");

    notebook->SetSelection(0);
    ASSERT_TRUE(focus(editor(panel, "Rate")->get_control()));
    ASSERT_TRUE(input.key(editor(panel, "Rate")->get_control(), WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT));
    EXPECT_EQ(pages->GetSelection(), 2) << "backwards from the first page to the last";
    EXPECT_EQ(notebook->GetSelection(), 2) << "and the frame moves back";
}

TEST_F(ProgramConstantsJourney, AFailedCompileIsReportedAndAFaultyDescriptionStillBuilds)
{
    start_logger({"program logger 2 - - line_3:_undeclared"});
    // Constants without programs give an empty page; then a description
    // whose rules and attributes are faulty still builds its editors.
    PanelProgramConstants* empty = make_panel("<constants><constant id='Rate' type='long'/></constants>");
    ASSERT_TRUE(await_pages(empty));
    EXPECT_EQ(empty->get_notebook()->GetPageCount(), 0u);
    EXPECT_FALSE(empty->get_apply()->IsEnabled());
    notebook->DeleteAllPages();

    PanelProgramConstants* panel = make_panel(
        "<constants><program name='Main.CR1'/>"
        "<constant id='Rate' type='long' min='x' max='y'><validate><r><predicate>1</predicate></r></validate>"
        "</constant><constant id='Site' type='string' length='many'/></constants>");
    ASSERT_TRUE(await_pages(panel));
    ASSERT_EQ(panel->get_editors().size(), 2u);
    ASSERT_TRUE(type_into(panel, editor(panel, "Site"), "West"));
    EXPECT_TRUE(panel->get_apply()->IsEnabled()) << "the broken rule was dropped";
    BoxSeen seen;
    ModalDriver<wxGenericMessageDialog> box([&](wxGenericMessageDialog* dialog) {
        seen.text = dialog->GetMessage().utf8_string();
        save_screenshot(dialog, "compile-failed");
        dialog->EndModal(wxID_OK);
    });
    ASSERT_TRUE(input.click(panel->get_apply(), wxPoint(5, 5)));
    ASSERT_TRUE(pump_until([&] { return host.reports.size() == 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(seen.text, "Failed to Compile \"Main.CR1\":\nline_3:_undeclared");
}

TEST_F(ProgramConstantsJourney, ARefusedSendIsShownAndTheChangesStay)
{
    start_logger({"fault 292 outcome 7"});
    PanelProgramConstants* panel = make_panel();
    ASSERT_TRUE(await_pages(panel));
    ASSERT_TRUE(type_into(panel, editor(panel, "Site"), "West"));
    BoxSeen seen;
    ModalDriver<wxGenericMessageDialog> box([&](wxGenericMessageDialog* dialog) {
        seen.text = dialog->GetMessage().utf8_string();
        save_screenshot(dialog, "send-refused");
        dialog->EndModal(wxID_OK);
    });
    ASSERT_TRUE(input.click(panel->get_apply(), wxPoint(5, 5)));
    ASSERT_TRUE(pump_until([&] { return box.saw_dialog() && panel->IsEnabled(); }, std::chrono::seconds(30)));
    EXPECT_EQ(seen.text.rfind("Sending the program file \"Main.CR1\" failed: ", 0), 0u) << seen.text;
    EXPECT_TRUE(host.reports.empty()) << "nothing compiled, the connection stays";
    EXPECT_TRUE(editor(panel, "Site")->get_constant()->mark);
    EXPECT_TRUE(panel->get_apply()->IsEnabled()) << "Apply may be tried again";
}

TEST_F(ProgramConstantsJourney, TheLoggerTypeBuildsThePageFromItsRegistration)
{
    start_logger({});
    const std::string seed_file = work.str() + "/no-seed-here";
    setenv(ProgramTextSeed::file_variable, seed_file.c_str(), 1);
    register_logger_pages();
    const auto& builder = DevPelgramLogger::get_logger_parts().program_constants;
    ASSERT_TRUE(builder);
    wxWindow* page = builder(context(), parse_constants("<constants><program name='Main.CR1'/></constants>"));
    ASSERT_NE(dynamic_cast<PanelProgramConstants*>(page), nullptr);
    notebook->AddPage(page, "Constants", true);
    auto* panel = static_cast<PanelProgramConstants*>(page);
    ASSERT_TRUE(await_pages(panel));
    // The deployment here has no seed: the scrambled program is refused by name.
    EXPECT_NE(panel->get_shown().to_string().find("is scrambled and no program-text seed is set: write the seed "
                                                   "(decimal, or hexadecimal after 0x) into the file \"" +
                                                   seed_file + "\""),
              std::string::npos)
        << panel->get_shown().to_string();
    EXPECT_TRUE(panel->get_editors().empty());
    unsetenv(ProgramTextSeed::file_variable);
}
