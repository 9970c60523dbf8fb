#include "apps/strandview/ping_dialog.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/core/app_config.h"
#include "apps/strandview/core/ping_series.h"
#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/message_grid.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "gui/window_placement.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace Strandview {

namespace {

wxString ping_text(uint4 id) { return Tev::Gui::make_wx_string(ping_strings().get_string(id)); }

} // namespace

PingDialog::PingDialog(MyCanvas* canvas, uint2 address, MyNode* node)
    : wxDialog(canvas, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      canvas(canvas), config(canvas->get_config_handle()), address(address), node(node),
      originators(ping_strings().get_string(ping_from_server).c_str())
{
    using namespace Tev::Gui;
    SetTitle(ping_text(ping_title) + wxString::Format("%u", unsigned(address)));

    auto label = [&](uint4 id) { return new wxStaticText(this, wxID_ANY, ping_text(id)); };
    wxStaticText* originator_label = label(ping_originator);
    originator = new MyChoice(this, id_originator);
    originator->add_choice(ping_text(ping_from_server), 0);
    originator->SetSelection(0);
    wxStaticText* size_label = label(ping_packet_size_caption);
    packet_size = new MySpinCtrl(this, id_packet_size, packet_size_range.low, packet_size_range.high,
                                 packet_size_range.low, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS);
    wxStaticText* count_label = label(ping_count_caption);
    ping_count = new MySpinCtrl(this, id_ping_count, ping_count_range.low, ping_count_range.high, 1,
                                wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS);
    manual_stop = new MyCheckBox(this, id_manual_stop, ping_text(ping_stopped_manually_caption));
    wxStaticText* delay_label = label(ping_delay_caption);
    ping_delay = new MySpinCtrl(this, id_ping_delay, ping_delay_range.low, ping_delay_range.high, 0,
                                wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS);
    delay_unit = new MyChoice(this, id_delay_unit);
    const uint4 unit_texts[] = {ping_units_msec, ping_units_sec, ping_units_min};
    for (std::size_t i = 0; i < std::size(unit_texts); ++i)
        delay_unit->add_choice(ping_text(unit_texts[i]), int(delay_unit_ms[i]));
    delay_unit->SetSelection(0);
    keep_connection = new MyCheckBox(this, id_keep_connection, ping_text(ping_maintain_conn_caption));
    start_button = new wxButton(this, id_start, ping_text(ping_start_caption));
    start_button->SetDefault();
    stop_button = new wxButton(this, id_stop, ping_text(ping_stop_caption));
    stop_button->Disable();
    close_button = new wxButton(this, wxID_CLOSE);
    // Escape closes the dialog as its Close button does.
    SetEscapeId(wxID_CLOSE);
    grid = new MessageGrid(this, ping_text(ping_messages_caption), wxSUNKEN_BORDER | wxWANTS_CHARS, "panel");

    for (const auto& entry : canvas->get_model().nodes())
        update_originator(wxString::FromUTF8(entry.label.c_str()), entry.record.address, true);

    auto* fields = new wxFlexGridSizer(2, 10, 5);
    const int label_flags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    fields->Add(originator_label, 0, label_flags);
    fields->Add(originator, 0, wxEXPAND);
    fields->Add(size_label, 0, label_flags);
    fields->Add(packet_size);
    fields->Add(count_label, 0, label_flags);
    fields->Add(ping_count);
    fields->Add(10, 10);
    fields->Add(manual_stop);
    fields->Add(delay_label, 0, label_flags);
    auto* delay_row = new wxBoxSizer(wxHORIZONTAL);
    delay_row->Add(ping_delay);
    delay_row->Add(10, 10);
    delay_row->Add(delay_unit);
    fields->Add(delay_row);
    fields->Add(10, 10);
    fields->Add(keep_connection);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(start_button);
    buttons->Add(10, 10);
    buttons->Add(stop_button);
    buttons->Add(10, 10);
    buttons->Add(close_button);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(fields, 0, wxALL, 10);
    main->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    // A long series' statistics show whole under a few replies.
    PingSeries sample;
    sample.start(10000, 0);
    std::string reply;
    for (uint4 i = 0; i < 10000; ++i)
        reply = sample.record(65535, i % 100 == 0 ? 10 : 1, 65535, 1000);
    grid->fit_messages({Tev::Gui::make_wx_string(reply.c_str()),
                        Tev::Gui::make_wx_string(sample.statistics(65535).c_str())},
                       2, wxSize(300, 150));
    main->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizer(main);

    load_settings();
    // The remembered size can be smaller than the controls need.
    SetMinSize(main->GetMinSize() + (GetSize() - GetClientSize()));
    Layout();
    grid->fill_width();

    Bind(wxEVT_CLOSE_WINDOW, &PingDialog::on_close, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_start(); }, id_start);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_stop(); }, id_stop);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { enable_count(); }, id_manual_stop);
}

PingDialog::~PingDialog() { save_settings(); }

void PingDialog::load_settings()
{
    PingSettings defaults;
    auto value = [&](const char* name, int4 fallback) { return config->get_node_int(address, name, fallback); };
    const wxRect placed = Tev::Gui::placed_on_displays(wxRect(value("ping_xpos", defaults.x), value("ping_ypos", defaults.y),
                                                              value("ping_w", defaults.width),
                                                              value("ping_h", defaults.height)));
    Move(placed.GetPosition());
    SetSize(placed.width, placed.height);
    packet_size->set_value(
        accept_in_range(packet_size_range, int4(packet_size->get_value()), value("packet_size", defaults.packet_size)));
    ping_count->set_value(
        accept_in_range(ping_count_range, int4(ping_count->get_value()), value("ping_count", defaults.count)));
    ping_delay->set_value(
        accept_in_range(ping_delay_range, int4(ping_delay->get_value()), value("ping_delay", defaults.delay)));
    manual_stop->SetValue(config->get_node_bool(address, "ping_manual_stop", defaults.manual_stop));
    enable_count();
    int4 unit = value("ping_delay_units", defaults.delay_unit);
    if (unit >= 0 && unit < int4(delay_unit->GetCount()))
        delay_unit->SetSelection(unit);
    keep_connection->SetValue(config->get_node_bool(address, "ping_maintain_connection", defaults.maintain_connection));
}

void PingDialog::save_settings()
{
    AppConfig& config = *this->config;
    wxPoint place = GetPosition();
    wxSize size = GetSize();
    config.set_node_int(place.x, address, "ping_xpos");
    config.set_node_int(place.y, address, "ping_ypos");
    config.set_node_int(size.x, address, "ping_w");
    config.set_node_int(size.y, address, "ping_h");
    config.set_node_int(int4(packet_size->get_value()), address, "packet_size");
    config.set_node_int(int4(ping_count->get_value()), address, "ping_count");
    config.set_node_bool(manual_stop->GetValue(), address, "ping_manual_stop");
    config.set_node_int(int4(ping_delay->get_value()), address, "ping_delay");
    config.set_node_int(delay_unit->GetSelection(), address, "ping_delay_units");
    config.set_node_bool(keep_connection->GetValue(), address, "ping_maintain_connection");
}

void PingDialog::enable_count() { ping_count->Enable(!manual_stop->GetValue()); }

void PingDialog::on_start()
{
    grid->clear_messages();
    int4 delay = ping_delay_ms(int4(ping_delay->get_value()), delay_unit->GetSelection());
    uint4 count = ping_count_for(manual_stop->GetValue(), int4(ping_count->get_value()));
    int data = originator->get_selected_data();
    uint2 from = data > 0 && data <= 0xFFFF ? uint2(data) : 0;
    if (node && node->start_ping(count, uint2(packet_size->get_value()), delay, keep_connection->GetValue(), from))
        set_running(true);
}

void PingDialog::on_stop()
{
    if (node)
        node->stop_ping();
    set_running(false);
}

void PingDialog::on_close(wxCloseEvent&)
{
    Hide();
    save_settings();
    if (node)
        node->post_event(MyNode::event_ping_dialog_closed);
}

void PingDialog::set_running(bool running)
{
    SetTitle(ping_text(ping_title) + wxString::Format("%u", unsigned(address)));
    for (wxWindow* control : std::initializer_list<wxWindow*>{originator, start_button, packet_size, manual_stop,
                                                               ping_delay, delay_unit, keep_connection})
        control->Enable(!running);
    if (running)
        ping_count->Disable();
    else
        enable_count();
    stop_button->Enable(running);
    // The button that had the focus may be greyed now: the focus goes to the
    // one that acts next, so keys (Escape, Enter) still reach the dialog.
    wxWindow* focused = FindFocus();
    if (IsShown() && (focused == nullptr || focused == this || (IsDescendant(focused) && !focused->IsEnabled())))
        (running ? stop_button : start_button)->SetFocus();
}

void PingDialog::update_originator(const wxString& label, uint2 node_address, bool arriving)
{
    OriginatorList::Change change = originators.update(label.ToStdString(wxConvUTF8), node_address, arriving);
    if (change.removed)
        originator->Delete(unsigned(*change.removed));
    if (change.appended)
        originator->add_choice(label, node_address);
    if (originator->GetSelection() == wxNOT_FOUND && originator->GetCount() > 0)
        originator->SetSelection(0);
}

void PingDialog::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() == MyNode::event_pinging_finished) {
        set_running(false);
    } else if (event->get_type() == PingLogEvent::event_id) {
        auto* line = static_cast<PingLogEvent*>(event.get_rep());
        append_line(line->time_text, line->line);
    }
}

void PingDialog::append_line(const StrAsc& time_text, const StrUni& line)
{
    grid->append_message(time_text, Tev::Gui::make_wx_string(line));
}

} // namespace Strandview
