/*
 * Runs a loopback test of a serial cable from a modal dialog: random bytes go out of the chosen
 * port and are compared with what comes back. run() opens the port, the port's thread reports the
 * opening through a posted event, and receive() then sends the block and starts the timer on the
 * GUI thread. on_read collects the answer while on_timer counts down, repeats the block and gives
 * the verdict. The runs share the members sent, received and start_tick, which are reset before a
 * block goes out. The timer and the port must both be stopped before the dialog goes.
 */
#include "apps/tunevo/shell/loopback_dialog.h"

#include "apps/tunevo/shell/core/loopback_rules.h"
#include "foundation/html.h"
#include "foundation/local_strings.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <chrono>
#include <random>

using Tev::Gui::make_wx_string;
using Tev::Tunevo::loopback_all_received;
using Tev::Tunevo::loopback_baud_rate;
using Tev::Tunevo::loopback_block_size;
using Tev::Tunevo::loopback_none_received;
using Tev::Tunevo::loopback_some_missing;
using Tev::Tunevo::loopback_tick_ms;
using Tev::Tunevo::loopback_window_ms;

namespace {

// Numbers of the dialog's own texts. The three verdicts are numbered by constants in Tev::Tunevo
// and stand in the same table, so the result of loopback_outcome can go straight to show_outcome.
// A new number here must not collide with theirs.
enum LoopbackText : uint4 {
    text_information = 1,
    text_time_remaining = 2,
    text_outcome = 3,
    text_connections = 4,
    text_instructions_title = 5,
    text_instructions = 6,
    text_run = 7,
    text_close = 8,
    text_serial_port = 9,
    text_opening = 10,
    text_sending = 11,
    text_failed_open = 15,
};

// The instructions and the outcome texts are HTML, since they go to MyHtmlWindow, while the labels
// are plain text. The 7 seconds in the instructions are written out, so a change of
// loopback_window_ms needs a change here as well.
const Tev::LocalStringLoader::EnglishRow loopback_table[] = {
    {text_information, "Information", nullptr},
    {text_time_remaining, "Time Remaining", nullptr},
    {text_outcome, "Outcome", nullptr},
    {text_connections, "RS-232 Connections", nullptr},
    {text_instructions_title, "Instructions", nullptr},
    {text_instructions,
     "<ol><li>Connect the DB9/RS-232 to USB adapter cable to the computer.</li>"
     "<li>Connect the cable to be tested to the USB adapter.</li>"
     "<li>Select the correct Serial Port from the choices at the bottom.</li>"
     "<li>Have a metal object (Screwdriver, paperclip, etc) to connect/touch the pins<br>shown in the diagram.</li>"
     "<li>After the Run button is pressed you will have 7 seconds to connect the pins.<br>"
     "Hold the connection until the countdown finishes.</li>"
     "<li>Click the Run button.</li>"
     "<li>The outcome will be displayed in the box below.</li></ol>",
     nullptr},
    {text_run, "&Run", nullptr},
    {text_close, "&Close", nullptr},
    {text_serial_port, "Serial Port", nullptr},
    {text_opening, "<p>Opening the serial port.</p>", nullptr},
    {text_sending, "<p>Sending data to the serial port.</p>", nullptr},
    {loopback_all_received, "<p><font color='#228b22'> All data was received. <b>Success!</b></font></p>", nullptr},
    {loopback_none_received, "<p><font color='red'>No data was received.</font></p>", nullptr},
    {loopback_some_missing, "<p><font color='red'>Some data was not received.</font></p>", nullptr},
    {text_failed_open, "<p><font color='red'>Failed to open the serial port: \"%1%\"</font></p>", "%1% is the system's text"},
    {0, nullptr, nullptr},
};

// For texts without places to fill. text_failed_open has one and goes through format() in
// show_outcome.
wxString loopback_text(uint4 id) { return make_wx_string(loopback_strings().get_string(id)); }

// The operating system's millisecond tick, wrapping at 32 bits.
uint4 tick_count()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so a countdown under way is not
    // cut short or stretched.
    return uint4(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The connector as seen on the cable's end: nine pins, transmit (3) and
// receive (2) marked and joined, the ones to bridge.
wxBitmap connector_picture()
{
    wxBitmap picture(200, 250);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxPoint shell[] = {{20, 60}, {180, 60}, {160, 150}, {40, 150}};
    dc.SetPen(wxPen(*wxBLACK, 3));
    dc.SetBrush(wxBrush(wxColour(0xE0, 0xE0, 0xE0)));
    dc.DrawPolygon(4, shell);
    // Pins 1 to 5 lie in the upper row, 28 pixels apart: pin 3 is at x = 44 + 2 * 28 = 100. Pins 6
    // to 9 lie below, shifted by 14, half a step: pin 6 at 58 falls midway between pin 1 at 44 and
    // pin 2 at 72.
    auto pin = [](int number) {
        return number <= 5 ? wxPoint(44 + (number - 1) * 28, 88) : wxPoint(58 + (number - 6) * 28, 122);
    };
    dc.SetPen(wxPen(wxColour(0xC0, 0, 0), 4));
    // Drawn before the pins, so that their filled circles cover the ends of the line.
    dc.DrawLine(pin(2), pin(3));
    for (int number = 1; number <= 9; ++number) {
        const bool bridged = number == 2 || number == 3;
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.SetBrush(bridged ? wxBrush(wxColour(0xC0, 0, 0)) : *wxWHITE_BRUSH);
        dc.DrawCircle(pin(number), 8);
        // Numbers of the upper row go above their pins and those of the lower row below, clear of
        // the bridge.
        dc.DrawText(wxString::Format("%d", number), pin(number) + wxPoint(-4, number <= 5 ? -30 : 12));
    }
    dc.SetTextForeground(wxColour(0xC0, 0, 0));
    dc.DrawText("Bridge pins 2 and 3", wxPoint(38, 190));
    dc.DrawText("(RX and TX)", wxPoint(62, 210));
    // A bitmap must be released from the device context before it is used elsewhere, so this comes
    // before the return.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

} // namespace

const Tev::LocalStringLoader& loopback_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "LoopbackDialog", loopback_table);
    return *section;
}

// Builds three rows: diagram beside instructions, time beside outcome, port beside buttons. The
// handlers are bound last, when the controls they use exist. The Close button carries wxID_CANCEL,
// so Escape ends the dialog through on_close as well.
LoopbackDialog::LoopbackDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      timer(this, id_timer)
{
    auto* connections = new wxStaticBoxSizer(wxVERTICAL, this, loopback_text(text_connections));
    connections->Add(new wxStaticBitmap(connections->GetStaticBox(), wxID_ANY, connector_picture()), 0,
                     wxALIGN_CENTER | wxALL, 10);
    auto* steps = new wxStaticBoxSizer(wxVERTICAL, this, loopback_text(text_instructions_title));
    instructions = new Tev::Gui::MyHtmlWindow(steps->GetStaticBox(), id_instructions, wxDefaultPosition,
                                              wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    instructions->SetMinSize(wxSize(400, 200));
    instructions->SetPage(loopback_text(text_instructions));
    steps->Add(instructions, 1, wxEXPAND);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(connections, 0, wxEXPAND | wxRIGHT, 10);
    first->Add(steps, 1, wxEXPAND);

    auto* time_box = new wxStaticBoxSizer(wxVERTICAL, this, loopback_text(text_time_remaining));
    remaining = new wxStaticText(time_box->GetStaticBox(), wxID_ANY, wxString());
    time_box->Add(remaining, 1, wxEXPAND | wxALL, 5);
    auto* outcome_box = new wxStaticBoxSizer(wxVERTICAL, this, loopback_text(text_outcome));
    outcome = new Tev::Gui::MyHtmlWindow(outcome_box->GetStaticBox(), id_outcome, wxDefaultPosition, wxDefaultSize,
                                         wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    outcome->SetMinSize(wxSize(-1, 100));
    outcome_box->Add(outcome, 1, wxEXPAND);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(time_box, 1, wxEXPAND | wxRIGHT, 10);
    second->Add(outcome_box, 3, wxEXPAND);

    auto* third = new wxBoxSizer(wxHORIZONTAL);
    third->Add(new wxStaticText(this, wxID_ANY, loopback_text(text_serial_port)), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    port_chooser = new Tev::Gui::Connect::SerialPortSelector(this, wxID_ANY);
    port_chooser->SetMinSize(wxSize(200, -1));
    third->Add(port_chooser, 0, wxALIGN_CENTER_VERTICAL);
    third->AddStretchSpacer();
    run_button = new wxButton(this, id_run, loopback_text(text_run));
    close_button = new wxButton(this, wxID_CANCEL, loopback_text(text_close));
    third->Add(run_button, 0, wxRIGHT, 10);
    third->Add(close_button, 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(first, 2, wxEXPAND | wxALL, 10);
    top->Add(second, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(third, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    run_button->SetDefault();

    Bind(wxEVT_BUTTON, &LoopbackDialog::on_run, this, id_run);
    Bind(wxEVT_BUTTON, &LoopbackDialog::on_close, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &LoopbackDialog::on_timer, this, id_timer);
}

LoopbackDialog::~LoopbackDialog()
{
    // No tick may arrive while the members it uses are being destroyed.
    timer.Stop();
    // The port thread calls on_open: it must end while this is whole.
    close();
}

void LoopbackDialog::on_run(wxCommandEvent&) { run(); }

// Starts a run or restarts one: the Run button stays enabled, so the data and timer of a run in
// progress are dropped first. Nothing is sent here. The result of open() comes later, as on_open
// or on_error.
void LoopbackDialog::run()
{
    received.clear();
    sent.clear();
    timer.Stop();
    const StrAsc port = Tev::Gui::make_str_asc(port_chooser->get_port());
    show_outcome(text_opening);
    set_remaining(loopback_window_ms / 1000);
    open(port, loopback_baud_rate);
}

// Touches no control and no member data, because it runs on the port's thread. The event brings
// the work over to receive().
void LoopbackDialog::on_open() { (new Tev::Event(port_opened, this))->post(); }

void LoopbackDialog::receive(Tev::SharedPtr<Tev::Event>& event)
{
    // Events of other types belong to the port base and must reach it, or its own handling stops.
    if (event->get_type() != port_opened) {
        SerialPortBase::receive(event);
        return;
    }
    // Emptied again, since bytes may have come in between run() and the opening of the port.
    sent.clear();
    received.clear();
    // The window starts when the port is open, so a slow opening does not eat into the user's time
    // to join the pins.
    start_tick = tick_count();
    std::random_device seed;
    std::mt19937 random(seed());
    for (uint4 i = 0; i < loopback_block_size; ++i)
        sent.push_back(char(random() & 0xFF));
    show_outcome(text_sending);
    write(sent.data(), uint4(sent.size()));
    timer.Start(int(loopback_tick_ms));
}

void LoopbackDialog::on_read()
{
    // Reads until nothing is left, as more than one buffer may be waiting. The pieces are appended
    // in order, so received holds all that came back during the run.
    char buffer[loopback_block_size];
    for (;;) {
        const uint4 got = read_buffered(buffer, sizeof buffer);
        if (got == 0)
            break;
        received.append(buffer, got);
    }
}

void LoopbackDialog::on_error(const char* text)
{
    // Stopped first, or a later tick would replace the error by a verdict.
    timer.Stop();
    show_outcome(text_failed_open, text != nullptr ? text : "");
}

void LoopbackDialog::on_timer(wxTimerEvent&)
{
    // Unsigned subtraction stays right when the tick wraps: from 0xFFFFFF00 to 0x00000100 is
    // 0x200, or 512 ms.
    const uint4 seconds = Tev::Tunevo::loopback_seconds_left(tick_count() - start_tick);
    if (seconds > 0) {
        set_remaining(seconds);
        // The block is repeated only while nothing has come back. Once bytes arrive, another block
        // would mix with the answer.
        if (received.empty())
            write(sent.data(), uint4(sent.size()));
        return;
    }
    // Time is up: whatever has arrived by now is judged, and the timer stops so that the verdict
    // is given once.
    show_outcome(Tev::Tunevo::loopback_outcome(sent, received));
    set_remaining(0);
    timer.Stop();
}

// The port is closed here and the destructor calls close() again. EndModal requires that the
// dialog was shown modally.
void LoopbackDialog::on_close(wxCommandEvent&)
{
    timer.Stop();
    close();
    EndModal(wxID_OK);
}

// Shows a text by its number and keeps the number for get_outcome_text. The detail is used for
// text_failed_open alone.
void LoopbackDialog::show_outcome(uint4 text, const std::string& detail)
{
    outcome_text = text;
    if (text == text_failed_open) {
        // The system's message goes into HTML, so characters such as "<" and "&" are escaped to
        // show as themselves.
        const StrAsc escaped = Tev::Html::escape(StrAsc(detail.c_str()), false);
        outcome->SetPage(make_wx_string(loopback_strings().format(text, {escaped.c_str()})));
    } else {
        outcome->SetPage(loopback_text(text));
    }
}

void LoopbackDialog::set_remaining(uint4 seconds)
{
    remaining->SetLabel(wxString::FromUTF8(Tev::Tunevo::loopback_seconds_text(seconds)));
}
