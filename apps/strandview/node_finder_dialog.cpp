/*
 * Runs one neighbour finder for each chosen port and turns their progress into time-stamped
 * messages. on_start creates the finders and arms a one-shot timer, which on_one_shot_fired arms
 * again until on_stop or detach makes the dialog idle. The members idle, finders and timer hold
 * the state of a run, and set_idle keeps the controls in step with it. Closing stops the run and
 * notifies the node, while detach cuts the tie from the node's side, after which finder callbacks
 * are ignored.
 */
#include "apps/strandview/node_finder_dialog.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/core/app_config.h"
#include "apps/strandview/core/log_lines.h"
#include "apps/strandview/core/node_commands.h"
#include "apps/strandview/core/node_dialog_rules.h"
#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/main_frame.h"
#include "apps/strandview/message_grid.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace Strandview {

namespace {

wxString finder_wx_text(uint4 id) { return Tev::Gui::make_wx_string(node_finder_strings().get_string(id)); }

// Takes the name from the finder itself, so messages name the right port whatever the list box
// shows or has selected.
std::string port_name(const Veyra::Device::PelgramNeighbourFinder& finder)
{
    StrAsc name = finder.get_device_name().to_utf8();
    return std::string(name.c_str(), name.length());
}

} // namespace

NodeFinderDialog::NodeFinderDialog(const Tev::SharedPtr<AppConfig>& config, MyCanvas* canvas, const wxString& router_name, MyNode* node)
    : wxDialog(canvas, wxID_ANY, wxString(), wxPoint(config->search_x, config->search_y),
               wxSize(config->search_width, config->search_height),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN),
      config(config), canvas(canvas), node(node)
{
    SetTitle(finder_wx_text(finder_title));
    auto* prompt = new wxStaticText(this, wxID_ANY, finder_wx_text(finder_select_port));
    ports = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    start_button = new wxButton(this, id_start, finder_wx_text(finder_start_caption));
    stop_button = new wxButton(this, id_stop, finder_wx_text(finder_stop_caption));
    grid = new MessageGrid(this, finder_wx_text(finder_messages_caption), wxSIMPLE_BORDER | wxWANTS_CHARS,
                           "grid");

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(prompt);
    main->Add(ports, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(start_button, 0, wxALL, 10);
    buttons->Add(stop_button, 0, wxALL, 10);
    main->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    main->Add(grid, 1, wxEXPAND | wxALL, 10);

    // The global router offers the port names the frame has gathered by now. There may be none
    // yet; the list then stays empty and update_start keeps Start disabled.
    if (router_name == global_router_name) {
        for (const wxString& name : canvas->get_frame()->get_port_names())
            ports->Append(name);
        if (ports->GetCount() > 0) {
            ports->SetSelection(0);
            ports->SetFirstItem(0);
        }
    } else {
        ports->Append(router_name);
        ports->SetSelection(0);
    }
    // The messages of the listed ports show whole, without scrolling sideways.
    std::vector<wxString> samples;
    for (unsigned i = 0; i < ports->GetCount(); ++i) {
        const std::string name = ports->GetString(i).ToStdString(wxConvUTF8);
        for (const std::string& text : {search_started_text(name), search_continuing_text(&name),
                                        search_failed_text(name, 7)})
            samples.push_back(wxString::FromUTF8(text.c_str()));
    }
    grid->fit_messages(samples, 2, wxSize(300, 120));
    SetSizer(main);
    // The remembered size can be smaller than the controls need.
    SetMinSize(main->GetMinSize() + (GetSize() - GetClientSize()));
    Layout();
    // Needs the width that Layout has just given the grid.
    grid->fill_width();
    // Comes after the ports are filled and selected, because it enables Start according to the
    // selection.
    set_idle(true);

    Bind(wxEVT_CLOSE_WINDOW, &NodeFinderDialog::on_close, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_start(); }, id_start);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_stop(); }, id_stop);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        update_start();
        event.Skip();
    });
}

NodeFinderDialog::~NodeFinderDialog()
{
    wxPoint place = GetPosition();
    wxSize size = GetSize();
    config->search_x = place.x;
    config->search_y = place.y;
    config->search_width = size.x;
    config->search_height = size.y;
    config->changed = true;
    // Released in the destructor's body, while the dialog's other members still exist, rather than
    // during the destruction of the members.
    finders.clear();
}

uint4 NodeFinderDialog::interval() const
{
    return canvas->get_limits().continuing_ms;
}

// Start needs both an idle dialog and a selected port, so this runs when either changes: from
// set_idle and from the list box's selection event.
void NodeFinderDialog::update_start()
{
    wxArrayInt chosen;
    start_button->Enable(idle && ports->GetSelections(chosen) > 0);
}

void NodeFinderDialog::set_idle(bool on)
{
    idle = on;
    // The port list is locked during a run, so the user's selection keeps matching the searches
    // under way.
    ports->Enable(on);
    stop_button->Enable(!on);
    update_start();
}

void NodeFinderDialog::on_start()
{
    if (!idle)
        return;
    grid->clear_messages();
    wxArrayInt chosen;
    ports->GetSelections(chosen);
    for (int index : chosen) {
        wxString name = ports->GetString(unsigned(index));
        // Each port has its own try: one that cannot start leaves a message and the loop goes on
        // to the next. The finder is stored after start returns, so a failed one is released here
        // and does not count as a search.
        try {
            Tev::SharedPtr<Veyra::Device::PelgramNeighbourFinder> finder(new Veyra::Device::PelgramNeighbourFinder);
            finder->set_device_name(Tev::Gui::make_str_uni(name));
            finder->start(this, canvas->get_routers_client());
            finders.push_back(finder);
        } catch (const std::exception& e) {
            add_message(search_start_failed_text(name.ToStdString(wxConvUTF8), e.what()));
        }
    }
    // When no port could start, the dialog stays idle with no timer armed, and Start can be
    // pressed again at once.
    if (!finders.empty()) {
        set_idle(false);
        timer = canvas->get_timer()->arm(this, interval());
    }
}

void NodeFinderDialog::on_stop()
{
    // Going idle first makes on_one_shot_fired ignore the timer, which is left armed. The names
    // for the messages are read from the finders, so those are released last. With no search
    // running, this adds no message, which lets on_close call it unconditionally.
    set_idle(true);
    for (const auto& finder : finders)
        add_message(search_stopped_text(port_name(*finder)));
    // Each finder finishes as it is released.
    finders.clear();
}

// The event is not skipped, so the toolkit's default close handling does not run; the dialog is
// hidden and the node is told. After detach there is no node, and nothing is posted.
void NodeFinderDialog::on_close(wxCloseEvent&)
{
    Hide();
    on_stop();
    if (node)
        node->post_event(MyNode::event_search_dialog_closed);
}

void NodeFinderDialog::detach()
{
    // Cleared before the finders are released, so a callback arriving during their release adds no
    // message. Unlike on_stop, this writes no "stopped" messages and leaves the controls as they
    // are.
    node = nullptr;
    idle = true;
    finders.clear();
}

void NodeFinderDialog::on_started(Veyra::Device::PelgramNeighbourFinder* finder)
{
    if (!node)
        return;
    add_message(search_started_text(port_name(*finder)));
}

void NodeFinderDialog::on_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4 failure)
{
    if (!node)
        return;
    add_message(search_failed_text(port_name(*finder), failure));
}

void NodeFinderDialog::on_one_shot_fired(uint4 id)
{
    // The id tells runs apart. After a quick stop and start, the first run's timer can still fire;
    // its id is no longer the stored one, so it neither adds a message nor arms a second chain of
    // timers.
    if (idle || id != timer)
        return;
    // One message speaks for the whole run and names the first finder's port, however many are
    // searching.
    std::string first = finders.empty() ? std::string() : port_name(*finders.front());
    add_message(search_continuing_text(finders.empty() ? nullptr : &first));
    timer = canvas->get_timer()->arm(this, interval());
}

void NodeFinderDialog::add_message(const std::string& text)
{
    // The time is taken once, so the log window and the grid show the same time for the same
    // message.
    Tev::ZirDate now = Tev::ZirDate::local();
    wxString message = wxString::FromUTF8(text.c_str());
    canvas->get_frame()->log_at(now, message);
    grid->append_message(log_time_text(now), message);
}

} // namespace Strandview
