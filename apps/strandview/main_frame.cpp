#include "apps/strandview/main_frame.h"

#include "apps/strandview/core/node_dialog_rules.h"
#include "apps/strandview/core/server_names.h"
#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/help_note.h"
#include "apps/strandview/login_dialog.h"
#include "apps/strandview/canvas.h"
#include "apps/strandview/node_list.h"
#include "gui/controls.h"
#include "gui/dialogs/about_box.h"
#include "gui/labels.h"
#include "gui/modal.h"
#include "gui/quit_key.h"
#include "gui/wx_string.h"
#include "platform/files.h"
#include "gui/window_placement.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/containr.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace Strandview {

namespace {

using Tev::Gui::make_str_asc;
using Tev::Gui::make_str_uni;
using Tev::Gui::make_wx_string;
using Tev::Gui::MyCheckBox;
using Tev::Gui::MyChoice;

wxString frame_text(uint4 id) { return make_wx_string(frame_strings().get_string(id)); }

constexpr const char* pane_toolbar = "toolbar";
constexpr const char* pane_canvas = "canvas";
constexpr const char* pane_node_list = "node-list";
constexpr const char* pane_log = "log-window";
constexpr const char* pane_status = "statusbar";

constexpr uint4 router_menu_delay_ms = 500;
constexpr int network_menu_index = 2;

} // namespace

MyFrame::MyFrame(const Services& given, const wxString& title, const wxPoint& position, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, position, size, style, "frame"), services(given),
      printing(std::make_unique<wxHtmlEasyPrinting>(wxS("Settings Summary Printing"), this))
{
    // The launcher's link, when the environment names its port. A link that
    // cannot be made is left as it is: the user logs on through the menu.
    uint2 port = 0;
    if (Tev::toolbar_port_from_environment(port)) {
        try {
            launcher.bind(new Tev::ToolbarCommunicator);
            launcher_router = Tev::join_toolbar(*launcher, this, "strandview", port);
        } catch (const std::exception&) {
        }
    }

    panes.SetManagedWindow(this);
    panes.SetFlags(panes.GetFlags() | wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_ALLOW_ACTIVE_PANE |
                   wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_VENETIAN_BLINDS_HINT | wxAUI_MGR_LIVE_RESIZE);
    build_menus();
    build_toolbar();

    canvas = new MyCanvas(this, MyCanvas::Services{services.logins, services.config, services.timer, services.limits,
                                                   services.canvas_connection});
    canvas->set_show_metrics(services.config->show_metrics);
    canvas->set_scale_listener([this] { show_zoom(); });
    panes.AddPane(canvas, wxAuiPaneInfo().Name(pane_canvas).CenterPane().PaneBorder(true));
    build_panes();

    status_bar = new MyStatusBar(this, wxID_ANY, this);
    int bar_height = std::max(status_bar->GetBestSize().y, status_bar->get_pane()->GetBestSize().y + 6);
    panes.AddPane(status_bar, wxAuiPaneInfo()
                                  .Name(pane_status)
                                  .Bottom()
                                  .DockFixed()
                                  .CloseButton(false)
                                  .Floatable(false)
                                  .CaptionVisible(false)
                                  .Gripper(false)
                                  .MinSize(-1, bar_height)
                                  .BestSize(-1, bar_height));

    status_height = bar_height;
    SetMinClientSize(least_readable_size());
    // The toolkit measures a shown box otherwise than one still being made.
    CallAfter([this] {
        if (fit_zoom_box()) {
            if (wxAuiToolBarItem* item = toolbar->FindTool(id_zoom_box))
                item->SetMinSize(zoom_box->GetMinSize());
            toolbar->Realize();
            panes.GetPane(pane_toolbar).BestSize(toolbar->GetBestSize());
            panes.Update();
            SetMinClientSize(least_readable_size());
        }
    });

    // Until the canvas reports its connection, the pane names the server.
    status_bar->set_connection_state(2, status_server_text(services.logins->get_server_address()));

    default_layout = panes.SavePerspective();
    SetBackgroundColour(toolbar->GetBackgroundColour());

    // The saved layout, unless the language changed since the last run (its
    // captions would be the old language's) or it does not load.
    if (!services.config->update_last_language() && services.config->internal_layout.length() != 0)
        load_layout(make_wx_string(services.config->internal_layout));
    else
        load_layout(default_layout);
    canvas->show_nav_window(services.config->show_nav_window);
    canvas->show_pan_buttons(services.config->show_pan_buttons);
    log_check->SetValue(pane_shown(pane_log));
    metrics_check->SetValue(services.config->show_metrics);
    list_check->SetValue(pane_shown(pane_node_list));

    if (!launcher.get_rep())
        canvas->start();

    Bind(wxEVT_CLOSE_WINDOW, &MyFrame::on_close_window, this);
    Bind(wxEVT_CHAR_HOOK, &MyFrame::on_char_hook, this);
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        ++menus_open;
        event.Skip();
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        menus_open = std::max(0, menus_open - 1);
        event.Skip();
    });
    Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_ui, this, 5999, 6019);
    placement = std::make_unique<Tev::Gui::FramePlacement>(*this, GetRect());
    // The pane manager has laid the panes out for the new size by now.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        fit_docks();
    });
    // A sash the user drags gives the docks their sizes (the pane manager
    // sees the release first, and sizes them on it).
    panes.Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (panes.dragging_sash())
            CallAfter([this] { take_dock_sizes(); });
        event.Skip();
    });
    Bind(wxEVT_MAXIMIZE, [this](wxMaximizeEvent& event) {
        SendSizeEvent(wxSEND_EVENT_POST);
        event.Skip();
    });
    SendSizeEvent();
    panes.Update();
    fit_docks();
    UpdateWindowUI();
}

MyFrame::~MyFrame()
{
    if (select_server_item && file_menu->FindChildItem(id_select_server) == nullptr)
        delete select_server_item;
    panes.UnInit();
    if (services.timer && router_menu_timer != 0)
        services.timer->disarm(router_menu_timer);
    if (launcher.get_rep())
        launcher->stop();
    network_mapper.clear();
    if (services.on_destroyed)
        services.on_destroyed();
}

void MyFrame::build_menus()
{
    file_menu = new wxMenu;
    select_server_item = file_menu->Append(id_select_server, frame_text(frame_select_server),
                                           frame_text(frame_select_server_help));
    file_menu->Append(id_print, frame_text(frame_print), frame_text(frame_print_help));
    file_menu->Append(wxID_EXIT, frame_text(frame_exit), frame_text(frame_exit_help));

    view_menu = new wxMenu;
    view_menu->AppendCheckItem(id_show_list, frame_text(frame_show_list), frame_text(frame_show_list_help));
    view_menu->AppendCheckItem(id_show_log, frame_text(frame_show_log), frame_text(frame_show_log_help));
    view_menu->AppendCheckItem(id_show_metrics, frame_text(frame_show_metrics), frame_text(frame_show_metrics_help));
    view_menu->AppendSeparator();
    view_menu->AppendCheckItem(id_show_toolbar, frame_text(frame_show_toolbar), frame_text(frame_show_toolbar_help));
    view_menu->AppendCheckItem(id_show_status, frame_text(frame_show_status), frame_text(frame_show_status_help));
    view_menu->AppendSeparator();
    view_menu->Append(id_unlock, frame_text(frame_unlock), frame_text(frame_unlock_help));
    view_menu->AppendSeparator();
    view_menu->Append(id_restore_view, frame_text(frame_restore_view), frame_text(frame_restore_view_help));

    network_menu = new wxMenu;

    auto* help_menu = new wxMenu;
    help_menu->Append(id_help, frame_text(frame_help), frame_text(frame_help_help));
    help_menu->AppendSeparator();
    help_menu->Append(wxID_ABOUT, frame_text(frame_about), frame_text(frame_about_help));

    auto* bar = new wxMenuBar;
    bar->Append(file_menu, frame_text(frame_menu_file));
    bar->Append(view_menu, frame_text(frame_menu_view));
    bar->Append(network_menu, frame_text(frame_menu_network));
    bar->Append(help_menu, frame_text(frame_menu_help));
    SetMenuBar(bar);
    bar->EnableTop(network_menu_index, false);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { select_server(); }, id_select_server);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { select_server(); }, id_select_server);
    // The graph as drawn, through the desktop's print dialog.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (canvas)
            canvas->print(GetTitle());
    }, id_print);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(true); }, wxID_EXIT);
    // Ctrl+Q is File > Exit wherever the focus is.
    Tev::Gui::bind_quit_key(this, [this] {
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        ProcessWindowEvent(exit);
    });
    auto toggle_pane = [this](const char* name) {
        return [this, name](wxCommandEvent& event) { show_pane(name, event.IsChecked()); };
    };
    for (const wxEventTypeTag<wxCommandEvent>& type : {wxEVT_MENU, wxEVT_CHECKBOX}) {
        Bind(type, toggle_pane(pane_node_list), id_show_list);
        Bind(type, toggle_pane(pane_log), id_show_log);
        Bind(type, [this](wxCommandEvent& event) {
            services.config->show_metrics = event.IsChecked();
            services.config->changed = true;
            canvas->set_show_metrics(event.IsChecked());
        }, id_show_metrics);
    }
    Bind(wxEVT_MENU, toggle_pane(pane_toolbar), id_show_toolbar);
    Bind(wxEVT_MENU, toggle_pane(pane_status), id_show_status);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { canvas->unlock_all(); }, id_unlock);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { restore_default_view(); }, id_restore_view);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { show_help_note(this); }, id_help);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_about(); }, wxID_ABOUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        int index = event.GetId() - id_first_router;
        if (index < 0 || std::size_t(index) >= routers.names.size())
            return;
        routers.selection = index;
        router_choice->SetSelection(index);
        on_router_choice();
    }, id_first_router, id_last_router);
}

void MyFrame::build_toolbar()
{
    // Tab goes through its controls (the router choice, the check boxes,
    // the zoom box) as through a panel's.
    auto* bar = new wxNavigationEnabled<wxAuiToolBar>;
    bar->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
    toolbar = bar;
    toolbar->AddControl(new Tev::Gui::TransparentLabel(frame_text(frame_network_label), toolbar, wxID_ANY));
    router_choice = new MyChoice(toolbar, id_router_choice, wxDefaultPosition, wxSize(180, -1), 0, nullptr, 0,
                                 wxDefaultValidator, "choice");
    toolbar->AddControl(router_choice);
    toolbar->AddSeparator();
    auto check = [this](int id, uint4 text) {
        auto* box = new MyCheckBox(toolbar, id, frame_text(text), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "MyCheckBox");
        // No background colour of its own: on GTK it would take the check
        // mark's fill too, leaving a checked box looking empty.
        toolbar->AddControl(box);
        return box;
    };
    list_check = check(id_show_list, frame_check_list);
    log_check = check(id_show_log, frame_check_log);
    metrics_check = check(id_show_metrics, frame_check_metrics);
    toolbar->AddSeparator();
    wxSize tool_size(16, 16);
    toolbar->AddTool(id_zoom_out, frame_text(frame_zoom_out),
                     wxArtProvider::GetBitmap("art_id_zoom_out", wxART_TOOLBAR, tool_size), frame_text(frame_zoom_out_help));
    toolbar->AddTool(id_zoom_in, frame_text(frame_zoom_in),
                     wxArtProvider::GetBitmap("art_id_zoom_in", wxART_TOOLBAR, tool_size), frame_text(frame_zoom_in_help));
    wxArrayString labels;
    for (const ZoomStep& step : zoom_table)
        labels.Add(step.label);
    zoom_box = new wxComboBox(toolbar, id_zoom_box, "100%", wxDefaultPosition, wxDefaultSize, labels,
                              wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "comboBox");
    fit_zoom_box();
    toolbar->AddControl(zoom_box);
    toolbar->Realize();
    panes.AddPane(toolbar, wxAuiPaneInfo().Name(pane_toolbar).ToolbarPane().Top().Floatable(false).Gripper(false));

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        routers.selection = router_choice->GetSelection();
        on_router_choice();
    }, id_router_choice);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { zoom_step(true); }, id_zoom_in);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { zoom_step(false); }, id_zoom_out);
    auto zoom_from_box = [this](wxCommandEvent&) {
        const wxString typed = zoom_box->GetValue();
        std::optional<double> scale = scale_from_zoom_text(make_str_asc(typed));
        if (scale) {
            zoom_to(*scale);
            end_zoom_refusal();
        } else {
            // Said where menu help is said, until a zoom is taken; the box
            // shows the zoom in force.
            zoom_refusal = wxString::FromUTF8(zoom_refused_text(typed.utf8_string()).c_str());
            status_bar->SetStatusText(zoom_refusal, 0);
        }
        show_zoom();
    };
    Bind(wxEVT_COMBOBOX, zoom_from_box, id_zoom_box);
    Bind(wxEVT_TEXT_ENTER, zoom_from_box, id_zoom_box);
}

void MyFrame::build_panes()
{
    auto* list_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                                   "panel");
    sort_check = new MyCheckBox(list_panel, id_sort_by_name, frame_text(frame_sort_by_name), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "MyCheckBox");
    sort_check->SetValue(services.config->sort_by_name);
    node_list = new ComponentList(canvas, list_panel);
    node_list->set_sort_by_name(services.config->sort_by_name);
    auto* list_column = new wxBoxSizer(wxVERTICAL);
    list_column->Add(sort_check, 0, wxALL, 10);
    list_column->Add(node_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    list_panel->SetSizerAndFit(list_column);
    panes.AddPane(list_panel, wxAuiPaneInfo()
                                  .Name(pane_node_list)
                                  .Caption(frame_text(frame_nodes_caption))
                                  .Left()
                                  .BestSize(list_panel->GetSize())
                                  .MinSize(least_pane_size, least_pane_size));
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        node_list->set_sort_by_name(event.IsChecked());
        node_list->rebuild();
    }, id_sort_by_name);

    auto* log_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                                  "panel");
    log_grid = new wxGrid(log_panel, wxID_ANY, wxDefaultPosition, wxSize(260, 200), wxWANTS_CHARS, "grid");
    log_grid->CreateGrid(0, 1, wxGrid::wxGridSelectCells);
    log_grid->EnableEditing(false);
    log_grid->DisableDragRowSize();
    log_grid->DisableDragColSize();
    log_grid->SetColMinimalAcceptableWidth(1);
    log_grid->SetColLabelSize(1);
    // Nothing in it to edit: Tab goes on to the log's buttons and on round
    // the frame (the toolbar's controls too) instead of from cell to cell,
    // also while the log is empty (the grid's own Tab then goes nowhere).
    log_grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown()) {
            event.Skip();
            return;
        }
        log_grid->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
    });
    // A message wraps within the column, which fills the pane, so that every
    // line reads whole at any width with its time beside it.
    log_grid->SetDefaultRenderer(new wxGridCellAutoWrapStringRenderer);
    Tev::Gui::keep_scroll_bars_beside(log_grid);
    log_grid->GetGridWindow()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (!column_fit_pending) {
            column_fit_pending = true;
            CallAfter([this] { fit_column(); });
        }
    });
    {
        wxClientDC dc(log_grid);
        dc.SetFont(log_grid->GetLabelFont());
        log_grid->SetRowLabelSize(dc.GetTextExtent("00:00:00.000").x + 12);
    }
    auto* buttons = new wxPanel(log_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    save_button = new wxButton(buttons, id_save_log, frame_text(frame_save_log));
    clear_button = new wxButton(buttons, id_clear_log, frame_text(frame_clear_log));
    pause_check = new MyCheckBox(buttons, id_pause, frame_text(frame_pause), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "MyCheckBox");
    // The row wraps when the pane is narrower than its three controls.
    auto* row = new wxWrapSizer(wxHORIZONTAL);
    for (wxWindow* w : {static_cast<wxWindow*>(save_button), static_cast<wxWindow*>(clear_button),
                        static_cast<wxWindow*>(pause_check)})
        row->Add(w, 0, wxALIGN_CENTER | wxALL, 5);
    buttons->SetSizer(row);
    auto* log_column = new wxBoxSizer(wxVERTICAL);
    log_column->Add(log_grid, 1, wxEXPAND | wxALL, 10);
    log_column->Add(buttons, 0);
    log_panel->SetSizerAndFit(log_column);
    // Its first size is the pane's best; a smaller pane shrinks the grid
    // (which scrolls) instead of spilling the buttons over its neighbours,
    // down to four rows, which the frame's least size keeps room for.
    log_grid->SetMinSize(wxSize(least_pane_size, 4 * log_grid->GetDefaultRowSize() + log_grid->GetColLabelSize()));
    panes.AddPane(log_panel, wxAuiPaneInfo()
                                 .Name(pane_log)
                                 .Caption(frame_text(frame_log_caption))
                                 .Right()
                                 .BestSize(log_panel->GetSize())
                                 .MinSize(least_pane_size, least_pane_size));
    // Buttons in a pane deliver to the frame only through their panel.
    buttons->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { save_log(); }, id_save_log);
    buttons->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { clear_log(); }, id_clear_log);
    buttons->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { set_paused(event.IsChecked()); }, id_pause);
}

bool MyFrame::fit_zoom_box()
{
    int widest = 0;
    for (unsigned i = 0; i < zoom_box->GetCount(); ++i)
        widest = std::max(widest, zoom_box->GetTextExtent(zoom_box->GetString(i)).x);
    const wxSize size = zoom_box->GetSizeFromTextSize(widest);
    if (size.x <= zoom_box->GetMinSize().x)
        return false;
    zoom_box->SetMinSize(size);
    zoom_box->SetSize(size);
    return true;
}

wxSize MyFrame::least_readable_size()
{
    // Widths where a node's line and a log line read: the node list a
    // picture and some 16 letters, the log its times and some 20 letters a
    // line, each with its margins and a scroll bar.
    const int letter = GetCharWidth();
    const int list = 16 + 16 * letter + 40;
    const int log = log_grid->GetRowLabelSize() + 20 * letter + 40;
    wxAuiDockArt* art = panes.GetArtProvider();
    const int border = art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    const int sash = art->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    // Beside them the graph keeps its third (fit_docks); the toolbar shows
    // whole, up to its zoom box.
    const int width = std::max(toolbar->GetBestSize().x, (list + log + 4 * border + 2 * sash) * 3 / 2);
    // Under the toolbar, the log's caption, its least rows and its buttons,
    // then the status bar.
    wxWindow* log_panel = log_grid->GetParent();
    const int height = toolbar->GetBestSize().y + art->GetMetric(wxAUI_DOCKART_CAPTION_SIZE) + 2 * border +
                       log_panel->GetSizer()->GetMinSize().y + 2 * sash + status_height;
    return wxSize(width, height);
}

void MyFrame::DoGiveHelp(const wxString& text, bool show)
{
    if (status_bar)
        status_bar->SetStatusText(show ? text : wxString(), 0);
}

// ---- Panes ---------------------------------------------------------------------

void MyFrame::show_pane(const char* name, bool show)
{
    wxAuiPaneInfo& pane = panes.GetPane(name);
    if (!pane.IsOk())
        return;
    pane.Show(show);
    panes.Update();
}

namespace {

bool beside_graph(const wxAuiDockInfo& dock) { return !dock.panes.IsEmpty() && !dock.fixed && !dock.toolbar; }

std::tuple<int, int, int> dock_key(const wxAuiDockInfo& dock)
{
    return {dock.dock_direction, dock.dock_layer, dock.dock_row};
}

} // namespace

void MyFrame::load_layout(const wxString& layout)
{
    if (!panes.LoadPerspective(layout, true))
        panes.LoadPerspective(default_layout, true);
    dock_sizes.clear();
    take_dock_sizes();
}

void MyFrame::take_dock_sizes()
{
    wxAuiDockInfoArray& docks = panes.docks();
    for (std::size_t i = 0; i < docks.GetCount(); ++i)
        if (beside_graph(docks.Item(i)))
            dock_sizes[dock_key(docks.Item(i))] = docks.Item(i).size;
}

wxString MyFrame::wanted_layout()
{
    wxAuiDockInfoArray& docks = panes.docks();
    std::vector<int> shown;
    for (std::size_t i = 0; i < docks.GetCount(); ++i) {
        wxAuiDockInfo& dock = docks.Item(i);
        shown.push_back(dock.size);
        auto wanted = dock_sizes.find(dock_key(dock));
        if (beside_graph(dock) && wanted != dock_sizes.end())
            dock.size = wanted->second;
    }
    const wxString layout = panes.SavePerspective();
    for (std::size_t i = 0; i < docks.GetCount(); ++i)
        docks.Item(i).size = shown[i];
    return layout;
}

void MyFrame::fit_docks()
{
    const wxSize client = GetClientSize();
    wxAuiDockInfoArray& docks = panes.docks();
    bool changed = false;
    for (bool across : {true, false}) {
        // Across: the docks left and right of the graph share the width;
        // else those above and below share what the toolbar and the status
        // bar leave of the height.
        int extent = across ? client.x : client.y;
        std::vector<wxAuiDockInfo*> side;
        std::vector<int> wanted;
        for (std::size_t i = 0; i < docks.GetCount(); ++i) {
            wxAuiDockInfo& dock = docks.Item(i);
            if (dock.IsVertical() != across || dock.panes.IsEmpty())
                continue;
            if (!beside_graph(dock)) {
                extent -= dock.size;
                continue;
            }
            // A dock first seen (a pane docked anew) wants the size it has.
            side.push_back(&dock);
            wanted.push_back(dock_sizes.emplace(dock_key(dock), dock.size).first->second);
        }
        const std::vector<int> fitted = fitted_pane_sizes(extent, wanted, least_pane_size);
        for (std::size_t i = 0; i < side.size(); ++i) {
            changed = changed || side[i]->size != fitted[i];
            side[i]->size = fitted[i];
        }
    }
    if (changed)
        panes.Update();
}

bool MyFrame::pane_shown(const char* name)
{
    wxAuiPaneInfo& pane = panes.GetPane(name);
    return pane.IsOk() && pane.IsShown();
}

void MyFrame::on_update_ui(wxUpdateUIEvent& event)
{
    switch (event.GetId()) {
    case id_show_log:
        view_menu->Check(id_show_log, pane_shown(pane_log));
        log_check->SetValue(pane_shown(pane_log));
        break;
    case id_show_metrics:
        view_menu->Check(id_show_metrics, services.config->show_metrics);
        metrics_check->SetValue(services.config->show_metrics);
        break;
    case id_show_list:
        view_menu->Check(id_show_list, pane_shown(pane_node_list));
        list_check->SetValue(pane_shown(pane_node_list));
        break;
    case id_show_toolbar: view_menu->Check(id_show_toolbar, pane_shown(pane_toolbar)); break;
    case id_show_status: view_menu->Check(id_show_status, pane_shown(pane_status)); break;
    default: break;
    }
}

void MyFrame::restore_default_view()
{
    AppConfig& config = *services.config;
    config.show_metrics = true;
    config.changed = true;
    config.set_show_pan_buttons(true);
    config.set_show_nav_window(true);
    config.set_scale_factor(1.0, config.router_selection);
    config.set_origin(0.0, 0.0, config.router_selection);
    canvas->set_show_metrics(true);
    canvas->show_pan_buttons(true);
    canvas->show_nav_window(true);
    canvas->set_scale(1.0);
    canvas->set_origin(0.0, 0.0);
    load_layout(default_layout);
    fit_docks();
    canvas->schedule_layout();
    UpdateWindowUI();
}

// ---- Zoom ------------------------------------------------------------------------

void MyFrame::show_zoom() { zoom_box->ChangeValue(make_wx_string(zoom_text(canvas->get_scale()))); }

void MyFrame::show_typed(const std::string& typed, bool found)
{
    status_bar->SetStatusText(wxString::FromUTF8(typed_text(typed, found).c_str()), 0);
}

void MyFrame::zoom_step(bool in)
{
    zoom_to(in ? zoom_in_scale(canvas->get_scale()) : zoom_out_scale(canvas->get_scale()));
    end_zoom_refusal();
}

void MyFrame::end_zoom_refusal()
{
    // Only while it is still what the bar says (menu help may stand there now).
    if (!zoom_refusal.empty() && status_bar->GetStatusText(0) == zoom_refusal)
        status_bar->SetStatusText(wxString(), 0);
    zoom_refusal.clear();
}

void MyFrame::zoom_to(double scale)
{
    // No more than the list offers; the view keeps its centre, so a graph
    // seen before the zoom is still seen after it.
    scale = std::min(scale, largest_zoom());
    if (scale == canvas->get_scale())
        return;
    canvas->zoom_keeping_centre(scale);
}

// ---- Routers -----------------------------------------------------------------------

void MyFrame::sync_router_choice()
{
    router_choice->Clear();
    for (const StrAsc& name : routers.names)
        router_choice->Append(make_wx_string(name));
    if (routers.selection >= 0 && std::size_t(routers.selection) < routers.names.size())
        router_choice->SetSelection(routers.selection);
}

bool MyFrame::add_router(const wxString& name)
{
    // A server may repeat a notice without end: one already known costs a
    // look through the list and nothing more.
    if (!Strandview::add_router(routers, make_str_asc(name)))
        return false;
    router_choice->Append(name);
    rearm_router_timer();
    return true;
}

void MyFrame::remove_router(const wxString& name)
{
    routers.selection = router_choice->GetSelection();
    if (!Strandview::remove_router(routers, make_str_asc(name)))
        return;
    sync_router_choice();
    rearm_router_timer();
}

void MyFrame::clear_routers()
{
    routers = RouterList();
    router_choice->Clear();
    rearm_router_timer();
}

wxString MyFrame::selected_router_name() const
{
    RouterList now = routers;
    now.selection = router_choice->GetSelection();
    return make_wx_string(selected_router(now));
}

void MyFrame::rearm_router_timer()
{
    if (!services.timer)
        return;
    if (router_menu_timer != 0)
        services.timer->reset(router_menu_timer);
    else
        router_menu_timer = services.timer->arm(this, router_menu_delay_ms);
}

void MyFrame::on_one_shot_fired(uint4 id)
{
    if (id != router_menu_timer)
        return;
    router_menu_timer = 0;
    rebuild_router_menu();
    // After a burst of routers, none chosen: the saved one, else the first
    // (a saved name that names no router is not kept).
    if (router_choice->GetSelection() == wxNOT_FOUND)
        select_saved_router(true);
}

void MyFrame::rebuild_router_menu()
{
    while (network_menu->GetMenuItemCount() != 0)
        network_menu->Destroy(network_menu->FindItemByPosition(0));
    int selection = router_choice->GetSelection();
    for (unsigned i = 0; i < router_choice->GetCount(); ++i) {
        network_menu->AppendCheckItem(id_first_router + int(i), router_choice->GetString(i), wxString());
        if (int(i) == selection)
            network_menu->Check(id_first_router + int(i), true);
    }
    GetMenuBar()->EnableTop(network_menu_index, router_choice->GetCount() != 0);
}

void MyFrame::select_saved_router(bool fall_back)
{
    if (router_choice->GetCount() == 0)
        return;
    int index = router_choice->FindString(make_wx_string(services.config->router_selection), true);
    if (index == wxNOT_FOUND && !fall_back)
        return;
    if (index == wxNOT_FOUND)
        index = 0;
    if (index == router_choice->GetSelection())
        return;
    // What the canvas tracks, not what it would track now: routers listed
    // after its start left it tracking none.
    wxString tracked = make_wx_string(canvas->get_tracked_router());
    router_choice->SetSelection(index);
    routers.selection = index;
    if (router_choice->GetString(unsigned(index)) != tracked) {
        on_router_choice();
    } else {
        services.config->router_selection = make_str_asc(router_choice->GetStringSelection());
        services.config->changed = true;
        rearm_router_timer();
    }
}

void MyFrame::close_for_good() { Close(true); }

void MyFrame::on_router_choice()
{
    services.config->router_selection = make_str_asc(router_choice->GetStringSelection());
    services.config->changed = true;
    canvas->start_tracking();
    rearm_router_timer();
}

// ---- Log window --------------------------------------------------------------------

StrAsc MyFrame::log(const wxString& message) { return log_at(Tev::ZirDate::local(), message); }

StrAsc MyFrame::log_at(const Tev::ZirDate& time, const wxString& message)
{
    LogLine line{log_time_text(time), make_str_uni(message), log_date_text(time)};
    LogKeeper::Placement placement = log_keeper.add(line, std::size_t(log_grid->GetNumberRows()));
    if (!placement.show)
        return line.time_text;
    if (placement.clear_first && log_grid->GetNumberRows() > 0) {
        log_grid->DeleteRows(0, log_grid->GetNumberRows());
        log_dates.clear();
    }
    // A burst of a network's reports logs hundreds of lines in one go of
    // the loop: the grid takes its new size, and scrolls to the newest, once.
    if (!log_batch_open) {
        // A user who scrolled up to read keeps the view; at the end it
        // follows the newest line.
        log_follows = log_at_end();
        log_grid->BeginBatch();
        log_batch_open = true;
        CallAfter(&MyFrame::end_log_batch);
    }
    append_row(line);
    fit_row(log_grid->GetNumberRows() - 1);
    return line.time_text;
}

void MyFrame::end_log_batch()
{
    if (!log_batch_open)
        return;
    log_batch_open = false;
    log_grid->EndBatch();
    const int row = log_grid->GetNumberRows() - 1;
    if (row < 0 || !log_follows)
        return;
    // Once the batch has given the grid its new height: scrolled inside the
    // batch, the grown row stayed half below the edge.
    log_grid->MakeCellVisible(row, 0);
    log_grid->Scroll(0, log_grid->GetViewStart().y);
}

bool MyFrame::log_at_end() const
{
    const int rows = log_grid->GetNumberRows();
    if (rows == 0)
        return true;
    // The last row's bottom within the view (or no more than a row below it,
    // which a row just grown by its wrapping may be).
    const wxRect cell = log_grid->CellToRect(rows - 1, 0);
    int x = 0;
    int bottom = 0;
    log_grid->CalcScrolledPosition(cell.x, cell.GetBottom(), &x, &bottom);
    return bottom <= log_grid->GetGridWindow()->GetClientSize().y + log_grid->GetDefaultRowSize();
}

void MyFrame::append_row(const LogLine& line)
{
    log_grid->AppendRows(1);
    int row = log_grid->GetNumberRows() - 1;
    log_grid->SetRowLabelValue(row, make_wx_string(line.time_text));
    log_grid->SetCellValue(row, 0, make_wx_string(line.message));
    log_dates.push_back(line.date_text);
}

// Sizes the row to its message wrapped at the column's width by measuring
// that one cell: the others are already fitted.
void MyFrame::fit_row(int row)
{
    wxGridCellAttr* attr = log_grid->GetOrCreateCellAttr(row, 0);
    // The renderer wraps within the cell less its one-pixel border.
    const int width = log_grid->GetColSize(0) - 2;
    // The renderer measures each word of a message again for every row; a
    // burst of a network's reports logs hundreds of lines of the same words.
    // Their widths are kept, and the lines counted as the renderer breaks
    // them take the height it gave the first row of as many lines.
    const wxFont font = attr->GetFont();
    if (log_measured_font != font) {
        log_measured_font = font;
        log_word_widths.clear();
        log_line_heights.clear();
    }
    std::optional<wxClientDC> made;
    auto dc = [&]() -> wxDC& {
        if (!made) {
            made.emplace(log_grid->GetGridWindow());
            made->SetFont(font);
        }
        return *made;
    };
    auto word_width = [&](std::string_view word) {
        std::string key(word);
        auto known = log_word_widths.find(key);
        if (known != log_word_widths.end())
            return known->second;
        if (log_word_widths.size() >= 10000)
            log_word_widths.clear();
        const int measured = dc().GetTextExtent(wxString::FromUTF8(word.data(), word.size())).x;
        log_word_widths.emplace(std::move(key), measured);
        return measured;
    };
    const wxString value = log_grid->GetCellValue(row, 0);
    // Widths are kept only as the screen measures them: a grid not shown
    // may be measured otherwise.
    std::optional<std::size_t> lines;
    if (log_grid->GetGridWindow()->IsShownOnScreen())
        lines = wrapped_line_count(value.utf8_string(), width, [&] { return dc().GetTextExtent(value).x; },
                                   word_width);
    auto known = lines ? log_line_heights.find(*lines) : log_line_heights.end();
    int height = 0;
    if (known != log_line_heights.end()) {
        height = known->second;
    } else {
        wxGridCellRenderer* renderer = attr->GetRenderer(log_grid, row, 0);
        height = renderer->GetBestHeight(*log_grid, *attr, dc(), row, 0, width);
        renderer->DecRef();
        if (lines)
            log_line_heights.emplace(*lines, height);
    }
    attr->DecRef();
    // The margin the grid's own fitting adds; never below a one-line row.
    const int fitted = std::max(height + 6, log_grid->GetDefaultRowSize());
    if (fitted != log_grid->GetRowSize(row))
        log_grid->SetRowSize(row, fitted);
}

// The column takes the grid's visible width (less nothing for the time,
// which is the row's label), and every row is wrapped again to it.
void MyFrame::fit_column()
{
    column_fit_pending = false;
    const int width = std::max(log_grid->GetGridWindow()->GetClientSize().x, 20);
    if (width == log_grid->GetColSize(0))
        return;
    log_grid->BeginBatch();
    log_grid->SetColSize(0, width);
    const bool at_end = log_at_end();
    for (int row = 0; row < log_grid->GetNumberRows(); ++row)
        fit_row(row);
    // The newest line stays in view as the rows grow, unless the user reads
    // further up.
    if (log_grid->GetNumberRows() > 0 && at_end)
        log_grid->MakeCellVisible(log_grid->GetNumberRows() - 1, 0);
    log_grid->EndBatch();
}

void MyFrame::clear_log()
{
    if (log_grid->GetNumberRows() > 0)
        log_grid->DeleteRows(0, log_grid->GetNumberRows());
    log_dates.clear();
    log_keeper.clear();
}

void MyFrame::set_paused(bool paused)
{
    if (paused) {
        log_keeper.pause();
        return;
    }
    std::vector<LogLine> lines = log_keeper.resume();
    if (lines.empty())
        return;
    log_grid->BeginBatch();
    for (const LogLine& line : lines) {
        append_row(line);
        fit_row(log_grid->GetNumberRows() - 1);
    }
    log_grid->MakeCellVisible(log_grid->GetNumberRows() - 1, 0);
    log_grid->EndBatch();
}

void MyFrame::save_log()
{
    wxFileDialog dialog(nullptr, frame_text(frame_save_log_title),
                        make_wx_string(Tev::Platform::native_path(services.config->last_log_dir.view()).c_str()),
                        "strandview.log", "*.log", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (Tev::Gui::show_modal(dialog) != wxID_OK || dialog.GetPath().empty())
        return;
    save_log_to(dialog.GetPath());
}

bool MyFrame::save_log_to(const wxString& path)
{
    AppConfig& config = *services.config;
    config.last_log_dir = make_str_asc(wxFileName(path).GetPathWithSep());
    config.changed = true;
    std::string bytes;
    for (int row = 0; row < log_grid->GetNumberRows(); ++row)
        bytes += log_file_line(std::size_t(row) < log_dates.size() ? log_dates[std::size_t(row)] : StrAsc(),
                               make_str_asc(log_grid->GetRowLabelValue(row)),
                               make_str_uni(log_grid->GetCellValue(row, 0)));
    if (Tev::Platform::replace_file(make_str_asc(path).view(), bytes))
        return true;
    Tev::Gui::message_box("The log could not be written to\n" + path, frame_text(frame_save_log_title), wxOK | wxICON_ERROR,
                 this);
    return false;
}

// ---- Server and launcher -------------------------------------------------------------

void MyFrame::select_server()
{
    DlgLogin dialog(this, status_bar, services.logins, *services.limits, title_text);
    canvas->stop_timers();
    dialog.CentreOnParent();
    set_modal_login(&dialog);
    int result = Tev::Gui::show_modal(dialog);
    set_modal_login(nullptr);
    canvas->clear_connected_once();
    if (result == DlgLogin::id_ok) {
        apply_server_configuration();
        connect_canvas(dialog.take_estimator());
    }
}

void MyFrame::apply_server_configuration()
{
    save_frame_state();
    AppConfig& config = *services.config;
    config.reload_for_current_server();
    const wxRect placed = Tev::Gui::placed_on_displays(wxRect(config.x, config.y, config.width, config.height));
    placement->place(placed);
    if (IsMaximized() && !config.maximised)
        Maximize(false);
    else if (!IsMaximized() && config.maximised)
        Maximize(true);
    if (config.internal_layout.length() != 0)
        load_layout(make_wx_string(config.internal_layout));
    SendSizeEvent();
    panes.Update();
    fit_docks();
}

void MyFrame::connect_canvas(Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> client)
{
    bool listed = file_menu->FindChildItem(id_select_server) != nullptr;
    if (server_mode == 1 && listed)
        file_menu->Remove(select_server_item);
    else if (server_mode != 1 && !listed)
        file_menu->Insert(0, select_server_item);
    (new ConnectEvent(canvas, client))->post();
}

void MyFrame::on_started(Tev::ToolbarCommunicator* communicator)
{
    if (communicator->is_mode_two_or_three()) {
        server_mode = 2;
        connect_canvas(Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator>());
        return;
    }
    server_mode = 1;
    StrAsc address("localhost:");
    address += StrAsc(std::to_string(communicator->get_server_port()).c_str());
    try {
        services.logins->add_login(address, StrUni(), StrUni(), true, true);
        // The settings are that server's (its host and port) from now on.
        apply_server_configuration();
    } catch (const std::exception& e) {
        log(make_wx_string(e.what()));
    }
    connect_canvas(Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator>());
}

bool MyFrame::on_hide(Tev::ToolbarCommunicator*)
{
    Hide();
    return true;
}

bool MyFrame::on_show(Tev::ToolbarCommunicator*)
{
    Show();
    return true;
}

bool MyFrame::on_restore(Tev::ToolbarCommunicator*)
{
    Show();
    if (IsIconized())
        Iconize(false);
    Raise();
    RequestUserAttention();
    return true;
}

bool MyFrame::on_close(Tev::ToolbarCommunicator*)
{
    // A frame closed under a running modal loop would take the dialog's
    // parent and callers with it: the launcher hears no until it has ended.
    // The log-on question is the exception: it holds nothing to lose, and
    // the close ends it first (on_close_window), so a program asking for a
    // log-on at start still closes with the launcher.
    const int own = modal_login != nullptr ? 1 : 0;
    if (open_modal_dialog_count() > own)
        return false;
    Close(false);
    return true;
}

void MyFrame::on_connection_double_click()
{
    if (server_mode != 1)
        select_server();
}

// ---- Closing and keys -------------------------------------------------------------------

void MyFrame::save_frame_state()
{
    AppConfig& config = *services.config;
    if (router_choice->GetSelection() != wxNOT_FOUND) {
        config.router_selection = make_str_asc(router_choice->GetStringSelection());
        config.changed = true;
    }
    config.set_internal_layout(make_str_asc(wanted_layout()));
    config.set_show_nav_window(canvas->nav_window_shown());
    config.set_show_pan_buttons(canvas->is_pad_shown());
    bool maximised = IsMaximized();
    // The toolkit restores a window some time after it is asked to: the
    // placement kept from before the maximising is the one to store.
    wxRect normal = placement->normal();
    if (normal.IsEmpty())
        normal = GetRect();
    config.x = normal.x;
    config.y = normal.y;
    config.width = normal.width;
    config.height = normal.height;
    config.maximised = maximised;
    config.show_metrics = metrics_check->GetValue();
    config.sort_by_name = sort_check->GetValue();
    config.changed = true;
}

void MyFrame::set_modal_login(wxDialog* dialog)
{
    modal_login = dialog;
    if (dialog == nullptr && close_after_login) {
        close_after_login = false;
        CallAfter([this] { Close(true); });
    }
}

void MyFrame::on_close_window(wxCloseEvent&)
{
    if (closing)
        return;
    if (modal_login != nullptr) {
        // The dialog is the frame's child but not the frame's to delete: it
        // ends first, and the frame closes once its caller has it back (a
        // request repeated before then finds it ended already).
        if (modal_login->IsModal())
            modal_login->EndModal(DlgLogin::id_cancel);
        close_after_login = true;
        return;
    }
    closing = true;
    save_frame_state();
    canvas->set_closing();
    Destroy();
}

void MyFrame::on_char_hook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        // An open menu or drop-down list closes on it; otherwise it also
        // ends the graph's selection.
        if (menus_open == 0)
            canvas->select_node_from_list();
        event.Skip();
    } else if (event.GetKeyCode() == WXK_F1 && event.GetModifiers() == wxMOD_NONE)
        show_help_note(this);
    else
        event.Skip();
}

void MyFrame::start_network_mapper()
{
    try {
        network_mapper.bind(new Veyra::Harvex::NetworkMapper);
        network_mapper->start(static_cast<Veyra::Harvex::NetworkMapperClient*>(this), canvas->get_routers_client());
    } catch (const std::exception&) {
        // Without the map the neighbour search lists no ports; nothing else needs it.
    }
}

void MyFrame::on_failure(Veyra::Harvex::NetworkMapper*, uint4) {}

void MyFrame::on_notify(Veyra::Harvex::NetworkMapper*, uint4, uint4, bool, uint4) { port_names.clear(); }

void MyFrame::on_device(Veyra::Harvex::NetworkMapper*, uint4 device_type, uint4, const StrUni& name, uint4, bool)
{
    if (is_port_device(device_type))
        port_names.push_back(make_wx_string(name));
}

void MyFrame::on_about()
{
    Tev::Gui::AboutBox about(title_text, Tev::VersionNumber(build_version),
                             "Network graph viewer for Pelgram networks. Copyright Quorrel.", wxNullBitmap,
                             wxString(), this);
    about.CentreOnParent();
    Tev::Gui::show_modal(about);
}

} // namespace Strandview
