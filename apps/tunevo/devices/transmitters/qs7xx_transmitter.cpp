/*
 * Adds the QS7xx pages to a device's notebook and connects them to the session. The alignment page
 * registers as a client of the settings manager, takes its position from the settings when the
 * manager calls on_started, and from then on recomputes its HTML report from its own fields after
 * each edit. The terminal page turns button presses into byte strings that leave through its
 * emulator. The formulas, texts and command bytes come from the qs7xx rules, so the code here
 * mostly moves values between those functions and the windows.
 */
#include "apps/tunevo/devices/transmitters/qs7xx_transmitter.h"

#include "gui/browser.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "tunevo/library/library_manager.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

#include <filesystem>
#include <stdexcept>
#include <typeinfo>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::SettingsManager;

namespace Transmitters {

namespace {

wxString qs_text(uint4 id) { return make_wx_string(qs7xx_strings().get_string(id)); }

// Formats component 0 of a setting as text. An id the session does not have makes get_setting
// throw, and on_started relies on that to leave the normal path.
std::string setting_text(SettingsManager& manager, uint2 id)
{
    StrAsc text;
    manager.get_setting(id)->format_component(text, 0);
    return text.c_str();
}

} // namespace

// ---- DevQs7xx ----------------------------------------------------------------

void DevQs7xx::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    // The base call has to come first: connect_session is checked right after it, and the base's
    // own page takes the first tab.
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    const SharedPtr<SettingsManager> manager = connect_session->get_manager();
    if (!manager)
        throw Tev::SharedPtrException<SettingsManager>();
    // The notebook is the page's parent and owns it from here. The final false keeps the tab that
    // is already selected.
    notebook->AddPage(new AlignmentPanel(notebook, manager), qs_text(qs7xx_alignment), false);
    if (offline)
        return;
    // Reached only live. The terminal has to send through a session, so an empty pointer ends the
    // call with an exception instead of making the page.
    SharedPtr<Tev::Tunevo::Session> session(manager->get_session());
    if (!session)
        throw std::bad_cast();
    notebook->AddPage(new MyTerminal(notebook, host, session), qs_text(qs7xx_terminal), false);
}

// ---- AlignmentPanel ----------------------------------------------------------

AlignmentPanel::AlignmentPanel(wxWindow* parent, const SharedPtr<SettingsManager>& manager)
    : wxPanel(parent, wxID_ANY), manager(manager)
{
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    auto label = [&](uint4 id) { grid->Add(new wxStaticText(this, wxID_ANY, qs_text(id)), 0, wxALIGN_CENTER_VERTICAL); };
    // The fields take what a number may be typed with ("-", "."); what is
    // not yet a whole number leaves the report as it was.
    const wxTextValidator numeric(wxFILTER_NUMERIC);
    // The text handler is bound while later controls are still null. Nothing may raise a text
    // event before the constructor has made them all, because the handler reads all four fields
    // and both choices.
    auto field = [&](int id, const wxString& value) {
        auto* text = new wxTextCtrl(this, id, value, wxDefaultPosition, wxSize(160, -1), 0, numeric);
        text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { on_input_changed(); });
        return text;
    };

    label(qs7xx_align_to_satellite);
    satellite = new Tev::Gui::MyChoice(this, id_satellite);
    // Each item carries a data value, and update_report passes that value on, not the item's
    // index: item 0 stands for 75 and item 1 for 135.
    satellite->add_choice(qs_text(qs7xx_east), qs7xx_east_satellite);
    satellite->add_choice(qs_text(qs7xx_west), qs7xx_west_satellite);
    satellite->SetSelection(0);
    grid->Add(satellite);
    label(qs7xx_latitude);
    grid->Add(latitude = field(id_latitude, wxString()));
    label(qs7xx_longitude);
    grid->Add(longitude = field(id_longitude, wxString()));
    label(qs7xx_altitude);
    grid->Add(altitude = field(id_altitude, wxString()));
    label(qs7xx_declination);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Starting at 0 makes the declination a valid number from the beginning, so a position alone
    // is enough for a report.
    row->Add(declination = field(id_declination, "0"), 0, wxALIGN_CENTER_VERTICAL);
    declination_side = new Tev::Gui::MyChoice(this, id_declination_side);
    declination_side->add_choice(qs_text(qs7xx_east), qs7xx_declination_east);
    declination_side->add_choice(qs_text(qs7xx_west), qs7xx_declination_west);
    declination_side->SetSelection(0);
    row->Add(declination_side, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    auto* maps = new wxButton(this, id_variance_maps, qs_text(qs7xx_variance_maps));
    row->Add(maps, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(row);

    report = new Tev::Gui::MyHtmlWindow(this, id_report);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(report, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    // Shown until the manager reports a start or a failure, or until the user has typed a complete
    // position.
    show(qs7xx_strings().get_string(qs7xx_waiting));

    satellite->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_input_changed(); });
    declination_side->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_input_changed(); });
    maps->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_variance_maps(); });
    // Registered last, so a callback from the manager finds every control in place.
    if (manager)
        manager->add_client(this);
}

AlignmentPanel::~AlignmentPanel()
{
    // The manager is shared and can outlive this page. Left registered, it would go on calling a
    // destroyed panel.
    if (manager)
        manager->remove_client(this);
    manager.clear();
}

void AlignmentPanel::show(const StrAsc& html)
{
    // The source is kept beside the window because report_text() returns it from here.
    report_source = make_wx_string(html);
    report->SetPage(report_source);
}

void AlignmentPanel::on_failure(SettingsManager*, int4 failure)
{
    show(no_position_report(SettingsManager::describe_failure(failure).c_str()));
}

void AlignmentPanel::on_started(SettingsManager*)
{
    // While this is set, on_input_changed does nothing, so no report is made from a half-written
    // position. It is cleared before update_report on success and after the catch block otherwise.
    filling = true;
    try {
        // All three settings are read before anything is decided. One that is missing throws here
        // and leads to the GPS status below, even if the other two could be read.
        const std::string texts[] = {setting_text(*manager, qs7xx_latitude_setting),
                                     setting_text(*manager, qs7xx_longitude_setting),
                                     setting_text(*manager, qs7xx_altitude_setting)};
        bool fix = true;
        for (const std::string& text : texts)
            fix = fix && !is_no_gps_fix(text);
        if (fix) {
            wxTextCtrl* fields[] = {latitude, longitude, altitude};
            // The texts are first converted into this array and written afterwards. If the third
            // one is not a position, the first two fields are still untouched.
            std::optional<std::string> values[3];
            for (int i = 0; i < 3; ++i) {
                values[i] = position_field_text(texts[i]);
                if (!values[i])
                    throw std::invalid_argument("not a position");
            }
            // ChangeValue sends no text event, unlike SetValue, so three new values lead to the
            // single update_report call below.
            for (int i = 0; i < 3; ++i)
                fields[i]->ChangeValue(wxString::FromUTF8(*values[i]));
            filling = false;
            update_report();
            return;
        }
    } catch (const std::exception&) {
    }
    filling = false;
    // No fix: the transmitter's own GPS status says why; without that
    // setting the page says what is missing rather than failing the read.
    try {
        show(no_position_report(setting_text(*manager, qs7xx_gps_status_setting)));
    } catch (const std::exception& error) {
        show(no_position_report(error.what()));
    }
}

void AlignmentPanel::on_input_changed()
{
    if (!filling)
        update_report();
}

void AlignmentPanel::update_report()
{
    // The fields are written and read in the one classic form, whatever
    // the user's locale.
    const auto phi = field_number(latitude->GetValue().utf8_string());
    const auto lambda = field_number(longitude->GetValue().utf8_string());
    const auto h = field_number(altitude->GetValue().utf8_string());
    const auto delta = field_number(declination->GetValue().utf8_string());
    // One empty or half-typed field, such as "-", ends the update here with the last report still
    // on the page.
    if (!phi || !lambda || !h || !delta)
        return;
    // With 40, -105 and 1600, the East satellite and a declination of 0, the azimuth is 138.07
    // degrees. A declination of 2 on the West side makes it 140.07.
    const Alignment result = alignment(*phi, *lambda, *h, *delta, satellite->get_selected_data(),
                                       declination_side->get_selected_data());
    show(alignment_report(*phi, *lambda, *h, result));
}

void AlignmentPanel::on_variance_maps()
{
    StrAsc folder;
    // Without a manager or a library the folder stays empty, which the check below treats like
    // missing maps.
    if (manager && manager->get_library())
        folder = manager->get_library()->get_folder();
    // The error_code forms are used so that a bad path ends in the message box rather than in an
    // exception out of an event handler.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder.c_str(), error);
    const std::string path = qs7xx_maps_path(absolute.string());
    // The order matters: error still holds the outcome of absolute() until is_regular_file writes
    // to the same object.
    if (folder.length() == 0 || error || !std::filesystem::is_regular_file(path, error)) {
        Tev::Gui::message_box(make_wx_string(qs7xx_strings().format(qs7xx_maps_missing, {path.c_str()})),
                     qs_text(qs7xx_variance_maps), wxOK | wxICON_ERROR, this);
        return;
    }
    Tev::Gui::open_in_browser("file://" + wxString::FromUTF8(path));
}

// ---- MyTerminal --------------------------------------------------------------

MyTerminal::MyTerminal(wxWindow* parent, DeviceHost& host, const SharedPtr<Tev::Tunevo::Session>& session)
    : wxPanel(parent, wxID_ANY)
{
    terminal = new PanelSessionTermEmu(this, host, session, true, true);
    terminal->set_options(false, false, false, false);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // The order of the rows is the order of the buttons from top to bottom.
    const struct {
        int id;
        uint4 text;
    } rows[] = {
        {id_read_audit_log, qs7xx_read_audit_log},       {id_clear_timed_buffer, qs7xx_clear_timed_buffer},
        {id_clear_random_buffer, qs7xx_clear_random_buffer}, {id_send_timed_buffer, qs7xx_send_timed_buffer},
        {id_send_random_buffer, qs7xx_send_random_buffer}, {id_read_status, qs7xx_read_status},
    };
    for (const auto& row : rows) {
        auto* button = new wxButton(this, row.id, qs_text(row.text));
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 5);
    }
    // FindWindow searches this panel's children, so the loop above must have made the buttons
    // before the handlers are bound.
    FindWindow(id_read_audit_log)->Bind(wxEVT_BUTTON, &MyTerminal::on_read_audit_log, this);
    FindWindow(id_clear_timed_buffer)->Bind(wxEVT_BUTTON, &MyTerminal::on_clear_timed_buffer, this);
    FindWindow(id_clear_random_buffer)->Bind(wxEVT_BUTTON, &MyTerminal::on_clear_random_buffer, this);
    FindWindow(id_read_status)->Bind(wxEVT_BUTTON, &MyTerminal::on_read_status, this);
    FindWindow(id_send_timed_buffer)->Bind(wxEVT_BUTTON, &MyTerminal::on_send_timed_buffer, this);
    FindWindow(id_send_random_buffer)->Bind(wxEVT_BUTTON, &MyTerminal::on_send_random_buffer, this);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(terminal, 3, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 1, wxTOP | wxRIGHT, 10);
    SetSizer(sizer);
}

// Passes the whole string in one call, so a button gives one write. An empty string is dropped,
// which is how an empty buffer text ends.
void MyTerminal::send(const std::string& bytes)
{
    if (!bytes.empty())
        terminal->send_bytes(bytes.data(), bytes.size());
}

void MyTerminal::on_read_audit_log(wxCommandEvent&) { send(qs7xx_command_bytes(Qs7xxCommand::read_audit_log)); }

void MyTerminal::on_clear_timed_buffer(wxCommandEvent&)
{
    send(qs7xx_command_bytes(Qs7xxCommand::clear_timed_buffer));
}

void MyTerminal::on_clear_random_buffer(wxCommandEvent&)
{
    send(qs7xx_command_bytes(Qs7xxCommand::clear_random_buffer));
}

// Two commands go out together here, RST and LTXS, each ended by a carriage return.
void MyTerminal::on_read_status(wxCommandEvent&) { send(qs7xx_command_bytes(Qs7xxCommand::read_status)); }

void MyTerminal::on_send_timed_buffer(wxCommandEvent&) { on_send_buffer(true); }

void MyTerminal::on_send_random_buffer(wxCommandEvent&) { on_send_buffer(false); }

void MyTerminal::on_send_buffer(bool timed)
{
    const wxString message = qs_text(timed ? qs7xx_send_timed_buffer : qs7xx_send_random_buffer);
    // wxGetTextFromUser returns an empty string when the user cancels, so cancelling and
    // confirming an empty text have the same effect.
    const wxString answer = Tev::Gui::counted_modal([&] {
        return wxGetTextFromUser(message, qs_text(qs7xx_send_buffer_content), wxString(), nullptr, wxDefaultCoord,
                                 wxDefaultCoord, true);
    });
    std::u16string text;
    // A code point of 0x10000 or more does not fit into one char16_t and becomes a single question
    // mark. Lower ones pass unchanged, so U+00E9 stays 0x00E9.
    for (const wxUniChar c : answer)
        text += c.GetValue() < 0x10000 ? static_cast<char16_t>(c.GetValue()) : u'?';
    // For the text "HELLO 1" the random buffer gives RDT=HELLO 1 and a carriage return; the timed
    // buffer uses TDT= instead.
    send(qs7xx_buffer_bytes(timed, text));
}

} // namespace Transmitters
