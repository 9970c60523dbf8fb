/*
 * Runs the plan editor's main window: it builds menus, toolbar, docked panes and canvas, and turns
 * menu, key, clipboard, drop and posted events into work on one shared model. install_model gives
 * a new model to the views together and empties the undo history; edits go through the command
 * processor. select_station keeps canvas, lists and summary on the same station. New, Open, recent
 * files and drops ask query_save before the model is replaced. The file name, its stamp and its
 * marker are kept in step, so that changes on disk and other windows are noticed.
 */
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/panels/my_tool_palette.h"
#include "apps/plotwise/panels/my_station_list.h"
#include "apps/plotwise/panels/panel_station_summary.h"
#include "apps/plotwise/panels/panel_todo_list.h"
#include "apps/plotwise/panels/panel_warnings.h"

#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/commands/delete_commands.h"
#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/dialogs/dlg_add_peripheral.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/dialogs/dlg_add_activity.h"
#include "apps/plotwise/dialogs/dlg_station_edits.h"
#include "apps/plotwise/commands/canvas_commands.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/files/picture_file.h"
#include "apps/plotwise/core/station_dialog_rules.h"
#include "foundation/local_strings.h"
#include "foundation/string_files.h"
#include "foundation/trace.h"
#include "foundation/version_number.h"
#include "gui/art_provider.h"
#include "gui/dialogs/about_box.h"
#include "gui/file_questions.h"
#include "gui/modal.h"
#include "gui/quit_key.h"
#include "gui/tool_palette.h"
#include "gui/window_placement.h"
#include "rezevud/framework/device_creator.h"
#include "gui/wx_string.h"
#include "rezevud/framework/device_pictures.h"

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/sizer.h>
#include <wx/textentry.h>
#include <wx/tooltip.h>

#include <iterator>
#include <sstream>

namespace {

using Plotwise::frame_text;

wxString text(uint4 id) { return Tev::Gui::make_wx_string(frame_text(id)); }
// wxWidgets takes what follows the tab as the key: it is shown at the right of the item and is not
// part of the label.
wxString menu_text(uint4 id, const char* accelerator) { return text(id) + "\t" + accelerator; }

// A built-in picture of the hand tool: an open hand drawn in code.
wxBitmap hand_picture(const wxSize& size)
{
    // Drawn on a grid of 24 x 24 and scaled at the end, so the coordinates below are all in that
    // grid.
    wxImage image(24, 24);
    // A new alpha channel starts opaque, so every pixel is made transparent before the hand is
    // filled in.
    image.InitAlpha();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            image.SetAlpha(x, y, 0);
    // Both corners are included: fill(6, 11, 18, 21) covers 13 x 11 pixels. A call reaching past
    // 23 would write outside the image.
    auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                image.SetRGB(x, y, 0xf0, 0xc8, 0x90);
                image.SetAlpha(x, y, 255);
            }
    };
    fill(6, 11, 18, 21);   // palm
    // Each finger is two pixels wide with a gap of one: columns 6-7, 9-10, 12-13 and 15-16. The
    // two outer ones start at row 5 and the inner ones at row 3, and all run down to row 11, where
    // the palm begins.
    for (int finger = 0; finger < 4; ++finger)
        fill(6 + finger * 3, 3 + (finger == 0 || finger == 3 ? 2 : 0), 7 + finger * 3, 11);
    fill(17, 9, 21, 13);   // thumb
    // A size with -1 in it is not fully specified and cannot be scaled to; the picture then stays
    // at 24 x 24.
    if (size.IsFullySpecified() && size != wxSize(24, 24))
        image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

wxString quoted(const char* what) { return wxString("\"") + Tev::Gui::make_wx_string(what) + "\""; }

// The about box's picture, 106 x 106, drawn in code: three stations on a
// map, linked.
wxBitmap about_picture()
{
    wxBitmap picture(106, 106, 32);
    {
        // The inner block ends the DC's life before the bitmap is returned: while a memory DC has
        // it selected, the bitmap must not be used elsewhere.
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(40, 90, 150), 3));
        dc.SetBrush(wxBrush(wxColour(205, 228, 245)));
        dc.DrawRoundedRectangle(3, 3, 100, 100, 14);
        const wxPoint stations[] = {{28, 30}, {78, 44}, {42, 80}};
        dc.SetPen(wxPen(wxColour(30, 130, 60), 3));
        dc.DrawLine(stations[0], stations[1]);
        dc.DrawLine(stations[1], stations[2]);
        dc.SetPen(wxPen(wxColour(200, 90, 30), 2, wxPENSTYLE_SHORT_DASH));
        dc.DrawLine(stations[2], stations[0]);
        dc.SetPen(wxPen(wxColour(20, 40, 70), 2));
        dc.SetBrush(wxBrush(wxColour(250, 200, 60)));
        // Drawn after the lines, so the discs cover the line ends that meet at each centre.
        for (const wxPoint& at : stations)
            dc.DrawCircle(at, 9);
    }
    return picture;
}

} // namespace

PlwStatusBar::PlwStatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE, "statusbar")
{
}

// A text that starts with a NUL character counts as empty. The test for empty comes first because
// text[0] needs a character to look at. The calls name the base class, since an unqualified one
// would come back here.
void PlwStatusBar::SetStatusText(const wxString& text, int field)
{
    if (text.empty() || text[0] == wxUniChar(0))
        wxStatusBar::SetStatusText(wxString(), field);
    else
        wxStatusBar::SetStatusText(text, field);
}

// The path travels inside the event until receive() knows it by LoadFileEvent::event_id and hands
// it to open_model. Nothing here keeps the pointer after post().
void LoadFileEvent::create_and_post(Tev::EventReceiver* receiver, const StrAsc& path)
{
    (new LoadFileEvent(receiver, path))->post(true);
}

// The steps depend on each other: the command processor exists before the menus and the canvas
// that use it, the art provider before the toolbar that asks it for pictures, and the panes before
// the first model is installed in them. The handlers are bound last, so what is posted earlier is
// handled once they are in place.
MyFrame::MyFrame(const FrameServices& frame_services, const wxString& title, const wxPoint& position,
                 const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, position, size, style, "frame"),
      services(frame_services),
      config(*frame_services.config),
      recent_files(AppConfig::max_recent_files, wxID_FILE1)
{
    // The translated texts, before anything shows a text.
    StrAsc languages = Tev::StringLoader::get_installed_languages();
    // With no language installed nothing is loaded here, and the texts stay as they were.
    if (languages.length() != 0)
        Tev::StringLoader::load_language(languages, Tev::StringLoader::get_language_id());

    // The summaries show the device types' pictures from the in-memory file
    // system, which makes them when first asked.
    Tev::Rezevud::publish_device_pictures_when_asked();

    start_launcher();
    wxToolTip::Enable(true);
    wxToolTip::SetDelay(2000);

    // Escape is the key hook's (on_char_hook): an accelerator would take
    // it from an open menu too, which it closes.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'O', wxID_OPEN},                 {wxACCEL_CTRL, 'S', wxID_SAVE},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', wxID_SAVEAS}, {wxACCEL_CTRL, 'Z', wxID_UNDO},
        {wxACCEL_CTRL, 'Y', wxID_REDO},                 {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO},
        {wxACCEL_CTRL, 'X', wxID_EXIT},                 {wxACCEL_NORMAL, WXK_F2, ID_RENAME_STATION},
        {wxACCEL_NORMAL, WXK_F1, ID_HELP_CONTENTS},     {wxACCEL_CTRL, 'P', wxID_PRINT},
    };
    // Ctrl+Y and Ctrl+Shift+Z both give Redo. The count is taken from the array, so a key added
    // above needs no other change.
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));

    // build_menus hands this object the Edit menu and build_panes gives the canvas a reference to
    // it, so it has to exist before both.
    commands = std::make_unique<Command::PlanCommandProcessor>();
    build_menus();
    SetMinSize(wxSize(150, 150));

    // The manager has to know its window before panes are added to it.
    aui.SetManagedWindow(this);
    aui.SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT);
    // The toolbar asks for pictures by names such as "art_id_connect", which the standard provider
    // does not know; they must be available before build_toolbar runs.
    Tev::Gui::TevArtProvider::install();
    build_toolbar();

    status_bar = new PlwStatusBar(this);
    SetStatusBar(status_bar);
    status_bar->Show(config.show_status_bar);

    build_panes();
    // Taken before any saved layout is applied. Restore Default View uses it, and so does
    // restore_layout when a saved layout cannot be loaded.
    default_layout = aui.SavePerspective();
    restore_layout();

    // A list stored before each file came once may name one twice.
    show_recent_files(Plotwise::distinct_recent_plans(config.load_file_history(), AppConfig::max_recent_files));

    // Posted instead of called: on_tool is bound only further down, and the event waits until the
    // event loop runs.
    wxCommandEvent hand(wxEVT_MENU, ID_HAND_TOOL);
    wxPostEvent(this, hand);
    // The window is never without a model after this, and the empty path means that the first Save
    // asks for a name.
    install_model(StrAsc(), Tev::SharedPtr<Tev::Rezevud::Model>::make());
    // Makes the untouched new plan count as unchanged, so closing it or opening another raises no
    // question.
    model->set_changed(false);
    aui.Update();

    Plotwise::StartupChoice start =
        Plotwise::choose_startup(services.arguments, recent_file_list(), config.no_config_file);
    // Without a help viewer the first start opens nothing; help says it is not installed.
    if (start.kind == Plotwise::StartupChoice::open_file)
        LoadFileEvent::create_and_post(this, start.file);
    DragAcceptFiles(true);

    Bind(wxEVT_MENU, &MyFrame::on_new, this, wxID_NEW);
    Bind(wxEVT_MENU, &MyFrame::on_open, this, wxID_OPEN);
    // The range covers nine entries; on_recent_file gets the position in the list by subtracting
    // wxID_FILE1.
    Bind(wxEVT_MENU, &MyFrame::on_recent_file, this, wxID_FILE1, wxID_FILE9);
    Bind(wxEVT_MENU, &MyFrame::on_save, this, wxID_SAVE);
    Bind(wxEVT_MENU, &MyFrame::on_save_as, this, wxID_SAVEAS);
    Bind(wxEVT_MENU, &MyFrame::on_print, this, wxID_PRINT);
    Bind(wxEVT_MENU, &MyFrame::on_exit, this, wxID_EXIT);
    // Ctrl+Q is File > Exit too, wherever the focus is.
    Tev::Gui::bind_quit_key(this, [this] {
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        ProcessWindowEvent(exit);
    });
    Bind(wxEVT_DROP_FILES, &MyFrame::on_drop_files, this);
    Bind(wxEVT_MENU, &MyFrame::on_undo, this, wxID_UNDO);
    Bind(wxEVT_MENU, &MyFrame::on_delete_selection, this, ID_DELETE_SELECTION);
    Bind(wxEVT_MENU, &MyFrame::on_edit_properties, this, ID_EDIT_PROPERTIES);
    Bind(wxEVT_MENU, &MyFrame::on_add_station_link, this, ID_ADD_STATION_LINK);
    Bind(wxEVT_MENU, &MyFrame::on_add_peripheral, this, Plotwise::first_add_peripheral, Plotwise::last_add_peripheral);
    Bind(wxEVT_MENU, &MyFrame::on_redo, this, wxID_REDO);
    Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_undo, this, wxID_UNDO);
    Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_redo, this, wxID_REDO);
    Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_save, this, wxID_SAVE);
    Bind(wxEVT_MENU, &MyFrame::on_about, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &MyFrame::on_help, this, ID_HELP_CONTENTS);
    Bind(wxEVT_CLOSE_WINDOW, &MyFrame::on_close_window, this);
    Bind(wxEVT_MENU, &MyFrame::on_show_station_list, this, ID_SHOW_STATION_LIST);
    Bind(wxEVT_MENU, &MyFrame::on_show_palette, this, ID_SHOW_PALETTE);
    Bind(wxEVT_MENU, &MyFrame::on_show_todo_list, this, ID_SHOW_TODO_LIST);
    Bind(wxEVT_MENU, &MyFrame::on_toggle_summary, this, ID_TOGGLE_SUMMARY);
    Bind(wxEVT_MENU, &MyFrame::on_show_toolbar, this, ID_SHOW_TOOLBAR);
    Bind(wxEVT_MENU, &MyFrame::on_show_warnings, this, ID_SHOW_WARNINGS);
    Bind(wxEVT_MENU, &MyFrame::on_show_summary, this, ID_SHOW_SUMMARY);
    Bind(wxEVT_MENU, &MyFrame::on_show_status_bar, this, ID_SHOW_STATUS_BAR);
    Bind(wxEVT_MENU, &MyFrame::on_show_background, this, ID_SHOW_BACKGROUND);
    Bind(wxEVT_MENU, &MyFrame::on_show_station_links, this, ID_SHOW_STATION_LINKS);
    Bind(wxEVT_MENU, &MyFrame::on_show_activity_links, this, ID_SHOW_ACTIVITY_LINKS);
    Bind(wxEVT_MENU, &MyFrame::on_show_device_images, this, ID_SHOW_DEVICE_IMAGES);
    Bind(wxEVT_MENU, &MyFrame::on_restore_default_view, this, ID_RESTORE_DEFAULT_VIEW);
    // One handler sets the ticks for the whole range of view items. Ids in the range that it does
    // not know pass through its default case untouched.
    Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_view, this, ID_SHOW_STATION_LIST, ID_SHOW_STATION_LINKS);
    Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_view, this, ID_SHOW_WARNINGS);
    for (int id : {ID_LINK_TOOL, ID_HAND_TOOL, ID_ACTIVITY_TOOL})
        Bind(wxEVT_MENU, &MyFrame::on_tool, this, id);
    // The palette's tools, one per device type.
    Bind(wxEVT_MENU, &MyFrame::on_tool, this, int(Tev::Rezevud::DeviceCreator::tool_base) + 1,
         int(Tev::Rezevud::DeviceCreator::tool_end) - 1);
    // Pressing Enter on a typed value and choosing from the list end in the same handler, which
    // reads the box's text in both cases.
    Bind(wxEVT_TEXT_ENTER, &MyFrame::on_zoom_choice, this, ID_ZOOM_BOX);
    Bind(wxEVT_COMBOBOX, &MyFrame::on_zoom_choice, this, ID_ZOOM_BOX);
    Bind(wxEVT_MENU, &MyFrame::on_zoom_step, this, ID_ZOOM_IN);
    Bind(wxEVT_MENU, &MyFrame::on_zoom_step, this, ID_ZOOM_OUT);
    // The hook sees keys before the focused control and before the accelerator table, which is
    // what lets on_char_hook keep Ctrl+X for text fields.
    Bind(wxEVT_CHAR_HOOK, &MyFrame::on_char_hook, this);
    Bind(wxEVT_SIZE, &MyFrame::on_size, this);
    Bind(wxEVT_MENU, &MyFrame::on_add_activity, this, ID_ADD_ACTIVITY);
    Bind(wxEVT_MENU, &MyFrame::on_remove_activity, this, ID_REMOVE_ACTIVITY);
    Bind(wxEVT_MENU, &MyFrame::on_rename_station, this, ID_RENAME_STATION);
    Bind(wxEVT_MENU, &MyFrame::on_change_background, this, ID_CHANGE_BACKGROUND);
    Bind(wxEVT_MENU, &MyFrame::on_paste_background, this, ID_PASTE_BACKGROUND);
    Bind(wxEVT_MENU, &MyFrame::on_clear_background, this, ID_CLEAR_BACKGROUND);
    // Its own handler, whatever range handlers come to cover it.
    Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_paste_background, this, ID_PASTE_BACKGROUND);
    Bind(wxEVT_MENU_OPEN, &MyFrame::on_menu_open, this);
    Bind(wxEVT_MENU_CLOSE, &MyFrame::on_menu_close, this);
    Bind(wxEVT_MAXIMIZE, &MyFrame::on_maximize, this);
    // Starts from the rectangle the frame was created with. on_close_window asks it for the
    // rectangle to store, which for a maximized window is not the one on the screen.
    placement = std::make_unique<Tev::Gui::FramePlacement>(*this, wxRect(position, size));
}

MyFrame* show_main_frame(const FrameServices& services)
{
    const AppConfig& config = *services.config;
    // The stored rectangle may belong to a display that is gone or was arranged differently, so it
    // is fitted to the present ones before the frame is made.
    const wxRect placed =
        Tev::Gui::placed_on_displays(wxRect(config.frame_x, config.frame_y, config.frame_width, config.frame_height));
    // No owner is needed: a top-level window is deleted by wxWidgets after Destroy(), which
    // on_close_window calls.
    auto* frame = new MyFrame(services, Plotwise::program_title, placed.GetPosition(), placed.GetSize());
    frame->show_placed(config.maximized);
    return frame;
}

MyFrame::~MyFrame()
{
    if (services.on_destroyed)
        services.on_destroyed();
    // wxAUI has to let go of the frame before the frame's windows are destroyed, because it hooks
    // into the frame's event handling.
    aui.UnInit();
    // The launcher link was given this frame to call back, so it goes while the members those
    // calls use still exist.
    launcher.reset();
    launcher_router = Tev::SharedPtr<Tev::Messaging::Router>();
    // Nothing may find the plan half-destroyed: the views let it go first.
    if (canvas != nullptr)
        canvas->set_model(Tev::SharedPtr<Tev::Rezevud::Model>());
    if (station_list != nullptr)
        station_list->set_model(nullptr, Tev::SharedPtr<Tev::Rezevud::Model>());
    if (station_summary != nullptr)
        station_summary->set_station(Tev::SharedPtr<Tev::Rezevud::Model>(), Tev::SharedPtr<Tev::Rezevud::Station>());
    if (warnings_panel != nullptr)
        warnings_panel->set_model(Tev::SharedPtr<Tev::Rezevud::Model>());
    model = Tev::SharedPtr<Tev::Rezevud::Model>();
}

// Without a port in the environment the method returns with launcher null. A failure to join is
// traced and the half-made link dropped, so afterwards launcher is either joined or null.
void MyFrame::start_launcher()
{
    uint2 port = 0;
    if (!Tev::toolbar_port_from_environment(port))
        return;
    try {
        launcher = std::make_unique<Tev::ToolbarCommunicator>();
        launcher_router = Tev::join_toolbar(*launcher, this, Plotwise::product_name, port);
    } catch (const std::exception& e) {
        // The program works without the launcher.
        Tev::trace(Tev::TraceCategory::gui, "launcher toolbar at port %u not joined: %s", unsigned(port), e.what());
        launcher.reset();
    }
}

void MyFrame::build_menus()
{
    auto* file = new wxMenu;
    file->Append(wxID_NEW, menu_text(Plotwise::frame_new, "Ctrl+N"), text(Plotwise::frame_new_help));
    file->Append(wxID_OPEN, menu_text(Plotwise::frame_open, "Ctrl+O"), text(Plotwise::frame_open_help));
    file->Append(wxID_SAVE, menu_text(Plotwise::frame_save, "Ctrl+S"), text(Plotwise::frame_save_help));
    file->Append(wxID_SAVEAS, menu_text(Plotwise::frame_save_as, "Ctrl+Shift+S"), text(Plotwise::frame_save_as_help));
    file->AppendSeparator();
    file->Append(wxID_PRINT, menu_text(Plotwise::frame_print, "Ctrl+P"), text(Plotwise::frame_print_help));
    file->AppendSeparator();
    file->Append(wxID_EXIT, menu_text(Plotwise::frame_exit, "Ctrl+X"), text(Plotwise::frame_exit_help));
    // Called after Exit was appended, because the history adds its separator and entries at the
    // end of the menu it is given.
    recent_files.UseMenu(file);

    auto* edit = new wxMenu;
    edit->Append(wxID_UNDO, text(Plotwise::frame_undo));
    edit->Append(wxID_REDO, text(Plotwise::frame_redo));
    // Both start disabled as there is nothing to undo yet; on_update_undo and on_update_redo then
    // follow the command processor.
    edit->Enable(wxID_UNDO, false);
    edit->Enable(wxID_REDO, false);
    // From here the processor rewrites the two labels itself, with the name of the command to undo
    // or redo. The accelerators are given separately, tab included, because rewriting a label
    // would otherwise lose its key.
    commands->SetEditMenu(edit);
    commands->SetUndoAccelerator("\tCtrl+Z");
    commands->SetRedoAccelerator("\tCtrl+Y");

    // No tick is set here. on_update_view works out each one from the panes and the configuration,
    // so ticks stay right when a pane is closed by its own button.
    view_menu = new wxMenu;
    view_menu->AppendCheckItem(ID_SHOW_STATION_LIST, text(Plotwise::frame_show_station_list),
                               text(Plotwise::frame_show_station_list_help));
    view_menu->AppendCheckItem(ID_SHOW_PALETTE, text(Plotwise::frame_show_palette), text(Plotwise::frame_show_palette_help));
    view_menu->AppendCheckItem(ID_SHOW_TODO_LIST, text(Plotwise::frame_show_todo_list),
                               text(Plotwise::frame_show_todo_list_help));
    view_menu->AppendCheckItem(ID_TOGGLE_SUMMARY, text(Plotwise::frame_show_summary), text(Plotwise::frame_show_summary_help));
    view_menu->AppendCheckItem(ID_SHOW_TOOLBAR, text(Plotwise::frame_show_toolbar), text(Plotwise::frame_show_toolbar_help));
    view_menu->AppendCheckItem(ID_SHOW_STATUS_BAR, text(Plotwise::frame_show_status_bar),
                               text(Plotwise::frame_show_status_bar_help));
    view_menu->AppendCheckItem(ID_SHOW_WARNINGS, text(Plotwise::frame_show_warnings), text(Plotwise::frame_show_warnings_help));
    view_menu->AppendCheckItem(ID_SHOW_DEVICE_IMAGES, text(Plotwise::frame_show_device_images),
                               text(Plotwise::frame_show_device_images_help));
    // The items stand for bits of config.layer_mask: background 1, station links 4, activity links
    // 8.
    layers_menu = new wxMenu;
    layers_menu->AppendCheckItem(ID_SHOW_BACKGROUND, text(Plotwise::frame_show_background),
                                 text(Plotwise::frame_show_background_help));
    layers_menu->AppendCheckItem(ID_SHOW_STATION_LINKS, text(Plotwise::frame_show_station_links),
                                 text(Plotwise::frame_show_station_links_help));
    layers_menu->AppendCheckItem(ID_SHOW_ACTIVITY_LINKS, text(Plotwise::frame_show_activity_links),
                                 text(Plotwise::frame_show_activity_links_help));
    view_menu->AppendSubMenu(layers_menu, text(Plotwise::frame_layers), text(Plotwise::frame_layers_help));
    view_menu->AppendSeparator();
    view_menu->Append(ID_RESTORE_DEFAULT_VIEW, text(Plotwise::frame_restore_default_view),
                      text(Plotwise::frame_restore_default_view_help));

    // Kept as a member because on_menu_open compares against it to know when to look at the
    // clipboard.
    options_menu = new wxMenu;
    options_menu->Append(ID_CHANGE_BACKGROUND, text(Plotwise::frame_change_background),
                         text(Plotwise::frame_change_background_help));
    options_menu->Append(ID_PASTE_BACKGROUND, text(Plotwise::frame_paste_background),
                         text(Plotwise::frame_paste_background_help));
    options_menu->Append(ID_CLEAR_BACKGROUND, text(Plotwise::frame_clear_background),
                         text(Plotwise::frame_clear_background_help));

    auto* help = new wxMenu;
    help->Append(ID_HELP_CONTENTS, text(Plotwise::frame_help_contents), text(Plotwise::frame_help_contents_help));
    help->AppendSeparator();
    help->Append(wxID_ABOUT, text(Plotwise::frame_about), text(Plotwise::frame_about_help));

    auto* bar = new wxMenuBar;
    bar->Append(file, text(Plotwise::frame_menu_file));
    bar->Append(edit, text(Plotwise::frame_menu_edit));
    bar->Append(view_menu, text(Plotwise::frame_menu_view));
    bar->Append(options_menu, text(Plotwise::frame_menu_options));
    bar->Append(help, text(Plotwise::frame_menu_help));
    SetMenuBar(bar);
}

void MyFrame::build_toolbar()
{
    toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    auto art = [](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR); };
    auto normal = [&](int id, const wxArtID& picture, uint4 label, uint4 tip) {
        toolbar->AddTool(id, text(label), art(picture), text(tip));
    };
    normal(wxID_NEW, wxART_NEW, Plotwise::frame_new, Plotwise::frame_new_help);
    normal(wxID_OPEN, wxART_FILE_OPEN, Plotwise::frame_open, Plotwise::frame_open_help);
    normal(wxID_SAVE, wxART_FILE_SAVE, Plotwise::frame_save, Plotwise::frame_save_help);
    normal(wxID_SAVEAS, wxART_FILE_SAVE_AS, Plotwise::frame_save_as, Plotwise::frame_save_as_help);
    toolbar->AddSeparator();
    // The code-drawn hand takes the size of a provided picture, so that it lines up with its
    // neighbours when the theme's pictures are not 24 x 24.
    wxSize size = art(wxART_NEW).GetSize();
    // The three mode tools are check items, which do not exclude each other by themselves;
    // on_tool_changed makes sure that at most one is down.
    toolbar->AddTool(ID_HAND_TOOL, text(Plotwise::frame_hand_tool), hand_picture(size), text(Plotwise::frame_hand_tool_tip),
                     wxITEM_CHECK);
    toolbar->AddTool(ID_LINK_TOOL, text(Plotwise::frame_link_tool), art("art_id_connect"),
                     text(Plotwise::frame_link_tool_tip), wxITEM_CHECK);
    toolbar->AddTool(ID_ACTIVITY_TOOL, text(Plotwise::frame_activity_tool), art("art_id_dumbell"),
                     text(Plotwise::frame_activity_tool_tip), wxITEM_CHECK);
    toolbar->AddSeparator();
    normal(wxID_UNDO, wxART_UNDO, Plotwise::frame_undo, Plotwise::frame_undo_tip);
    normal(wxID_REDO, wxART_REDO, Plotwise::frame_redo, Plotwise::frame_redo_tip);
    toolbar->AddSeparator();
    normal(ID_ZOOM_OUT, "art_id_zoom_out", Plotwise::frame_zoom_out, Plotwise::frame_zoom_out_tip);
    normal(ID_ZOOM_IN, "art_id_zoom_in", Plotwise::frame_zoom_in, Plotwise::frame_zoom_in_tip);
    wxArrayString labels;
    for (const Plotwise::ZoomStep& step : Plotwise::zoom_steps())
        labels.Add(step.label);
    // wxTE_PROCESS_ENTER is needed for the box to send wxEVT_TEXT_ENTER; without it a typed zoom
    // would have no effect.
    zoom_box = new wxComboBox(toolbar, ID_ZOOM_BOX, "100%", wxDefaultPosition, wxSize(90, -1), labels,
                              wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "comboBox");
    toolbar->AddControl(zoom_box);
    // Sizes and lays out the tools, so it comes after the last of them and before the bar is given
    // to the manager.
    toolbar->Realize();
    // The name identifies the pane in saved layouts and in GetPane calls. Changing it here alone
    // would break the View menu's toggle and make stored layouts miss the bar. The high layer
    // number puts it outside the other docked panes.
    aui.AddPane(toolbar, wxAuiPaneInfo()
                             .Name("toolbar")
                             .Caption(text(Plotwise::frame_caption_toolbar))
                             .ToolbarPane()
                             .Top()
                             .Layer(10)
                             .Gripper()
                             .CaptionVisible(false)
                             .Resizable(false));
}

void MyFrame::build_panes()
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The canvas lives in a panel of its own, and that panel is the centre pane. It gets the
    // command processor by reference, so commands has to outlive its use there.
    canvas = new MyCanvas(panel, config, *commands, *this);
    canvas->set_zoom_listener([this](double scale) { on_zoom_changed(scale); });
    // Selections on the canvas come back as UpdateSelectionEvent and are handled in receive().
    canvas->set_selection_receiver(this);
    // Runs each time the canvas wants its menu. The clipboard is looked at first, so that the
    // Paste item's state is current when the menu shows; on_menu_open does the same for the
    // Options menu.
    canvas->set_canvas_menu([this] {
        refresh_paste_possible();
        auto* menu = new wxMenu;
        menu->Append(ID_CHANGE_BACKGROUND, text(Plotwise::frame_change_background),
                     text(Plotwise::frame_change_background_help));
        menu->Append(ID_PASTE_BACKGROUND, text(Plotwise::frame_paste_background),
                     text(Plotwise::frame_paste_background_help));
        menu->Append(ID_CLEAR_BACKGROUND, text(Plotwise::frame_clear_background),
                     text(Plotwise::frame_clear_background_help));
        return menu;
    });
    sizer->Add(canvas, 1, wxEXPAND);
    sizer->SetItemMinSize(canvas, 400, 200);
    panel->SetSizer(sizer);
    aui.AddPane(panel, wxAuiPaneInfo().Name("geographic-view").CenterPane().PaneBorder(true).Resizable(true));

    palette_pane = new MyToolPalette(this, wxID_ANY);
    palette_pane->SetName("tool-palette");
    // Borrowed from palette_pane, which owns it; it is used to save the palette's state and to
    // clear its selection.
    palette = palette_pane->get_palette();
    palette->Bind(Tev::Gui::ToolPalette::EVT_TOOL_SELECTED, &MyFrame::on_palette_tool, this);
    palette_pane->set_place_hook([this] {
        // The new station's arrows and Enter then act on it.
        canvas->SetFocus();
        canvas->place_chosen_type();
    });
    aui.AddPane(palette_pane, wxAuiPaneInfo()
                             .Name("tool-palette")
                             .Caption(text(Plotwise::frame_caption_palette))
                             .Left()
                             .BestSize(200, 100)
                             .MinSize(50, 50));

    // Hidden in the default layout; the View menu or a saved layout brings it out.
    station_list = new MyStationList(this, wxID_ANY);
    aui.AddPane(station_list, wxAuiPaneInfo()
                                  .Name("station-list")
                                  .Caption(text(Plotwise::frame_caption_station_list))
                                  .Right()
                                  .Hide()
                                  .BestSize(125, 100)
                                  .MinSize(50, 50));
    todo_list = new PanelTodoList(this);
    // Inserted as a row of its own, which moves the panes already docked on that side instead of
    // sharing their row.
    aui.InsertPane(todo_list,
                   wxAuiPaneInfo()
                       .Name("todo-list")
                       .Caption(text(Plotwise::frame_caption_todo_list))
                       .Right()
                       .BestSize(todo_list->GetBestSize())
                       .MinSize(todo_list->GetMinSize())
                       .MaximizeButton(true),
                   wxAUI_INSERT_ROW);
    station_summary = new PanelStationSummary(this);
    aui.AddPane(station_summary, wxAuiPaneInfo()
                                     .Name("station-summary")
                                     .Caption(text(Plotwise::frame_caption_summary))
                                     .Right()
                                     .MinSize(200, 200)
                                     .FloatingSize(50, 50));
    warnings_panel = new PanelWarnings(this);
    aui.AddPane(warnings_panel, wxAuiPaneInfo()
                                    .Name("warnings-panel")
                                    .Caption(text(Plotwise::frame_caption_warnings))
                                    .Left()
                                    .MinSize(50, 150)
                                    .FloatingSize(50, 50));
    // Comes last because the hooks need the station list, the to-do list and the summary to exist.
    connect_panes();
}

void MyFrame::connect_panes()
{
    // The flag says whether the to-do list should follow. A choice in the station list moves it,
    // while a choice made in the to-do list itself passes false, so its own selection is not moved
    // under the user.
    station_list->set_select_hook(
        [this](const Tev::SharedPtr<Tev::Rezevud::Station>& station) { select_station(station, true); });
    todo_list->set_select_hook([this](Tev::Rezevud::Station* station) { select_station(station, false); });
    SummaryActions actions;
    actions.submit = [this](wxCommand* command) { return commands->submit_checked(command); };
    actions.refusal = [this] { return commands->get_refusal(); };
    actions.report = [this](const wxString& what) { status_bar->SetStatusText(what); };
    // After the link's own event: the dialog runs a loop of its own.
    actions.add_activity = [this](const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& source) {
        // The lambda holds a shared pointer, so the device stays alive until it runs. It may have
        // left the plan by then, which open_add_activity checks.
        CallAfter([this, source] { open_add_activity(source); });
    };
    station_summary->set_actions(std::move(actions));
}

// Brings the views to one station. Each view is compared or tested first, so one that already
// shows the station is not selected again and does not set off another round of reports. A null
// station clears the list and the summary but leaves the canvas and selected_station as they are.
void MyFrame::select_station(const Tev::SharedPtr<Tev::Rezevud::Station>& station, bool tasks)
{
    if (station_list != nullptr && station_list->get_selected_station().get() != station.get())
        station_list->select_station(station);
    if (station_summary != nullptr)
        station_summary->set_station(model, station);
    if (tasks && todo_list != nullptr && station)
        todo_list->select_station_item(*station);
    if (canvas != nullptr && station) {
        // The cast gives null when nothing or something other than a station is selected; both
        // cases lead to selecting the station.
        auto* shape = dynamic_cast<MyStationShape*>(canvas->get_selected_shape().get());
        if (shape == nullptr || shape->get_station().get() != station.get())
            canvas->select_station(*station);
        // The canvas selected it without reporting: the commands act on it.
        shape = dynamic_cast<MyStationShape*>(canvas->get_selected_shape().get());
        // selected_station is set only if the canvas really has the station selected now; a
        // station without a shape there does not become the one that commands act on.
        if (shape != nullptr && shape->get_station().get() == station.get())
            selected_station = station;
    }
}

// Turns a bare pointer into the model's shared one. The pointer is only compared, never
// dereferenced, so one whose station has left the plan matches nothing and changes nothing.
void MyFrame::select_station(const Tev::Rezevud::Station* station, bool tasks)
{
    if (!model)
        return;
    for (const auto& entry : model->get_stations())
        if (entry.get() == station) {
            select_station(entry, tasks);
            return;
        }
}

void MyFrame::restore_layout()
{
    // A layout saved in another language carries that language's captions.
    if (config.set_last_language(Tev::StringLoader::get_current_language()))
        return;
    // Layouts of versions before 1.9 (or without a version) name panes that changed since.
    if (config.internal_layout.length() != 0 && config.palette_config_version.length() != 0 &&
        Tev::VersionNumber(config.palette_config_version.c_str()) >= Tev::VersionNumber("1.9")) {
        wxString saved = Tev::Gui::make_wx_string(config.internal_layout);
        // A text that cannot be loaded may have been applied in part, so the built layout is put
        // back.
        if (!aui.LoadPerspective(saved, true))
            aui.LoadPerspective(default_layout, true);
    }
    // Applied whatever version stored it: the test of the version guards the pane layout only.
    if (config.palette_config.length() != 0)
        palette_pane->set_config(config.palette_config);
}

void MyFrame::update_title() { SetTitle(Tev::Gui::make_wx_string(Plotwise::frame_title(file_name))); }

// While install_model runs, the views are handed the new plan one after another. Repaints asked of
// the frame in that time are dropped, and one is made at the end when all agree.
void MyFrame::Refresh(bool erase_background, const wxRect* rect)
{
    if (!installing)
        wxFrame::Refresh(erase_background, rect);
}

// Replaces the plan in every view. The caller has already asked about unsaved changes, and callers
// clear the changed mark afterwards. The given path becomes the file name as it is; only an empty
// one also drops the stamp and the marker here, while open_model calls keep_file itself.
void MyFrame::install_model(const StrAsc& path, Tev::SharedPtr<Tev::Rezevud::Model> new_model,
                            Plotwise::BackgroundPicture background)
{
    installing = true;
    file_name = path;
    // A new plan has no file: nothing of another's to keep apart from.
    if (path.length() == 0)
        keep_file(path, std::nullopt);
    model = std::move(new_model);
    canvas->set_model(model, std::move(background));
    station_list->set_model(canvas, model);
    // The summary gets the new model with no station, so it does not keep showing one from the old
    // plan.
    station_summary->set_station(model, Tev::SharedPtr<Tev::Rezevud::Station>());
    todo_list->set_model(model);
    warnings_panel->set_model(model);
    // The old commands refer to the plan that was just replaced, so undoing them would act on a
    // plan no longer shown.
    commands->ClearCommands();
    // Without this the Edit menu would still name the last command of the old plan.
    commands->SetMenuStrings();
    update_title();
    // Lowered before Refresh(), which would otherwise be dropped as well.
    installing = false;
    Refresh();
}

void MyFrame::show_error(const wxString& caption, const wxString& sentence, const char* what)
{
    wxMessageDialog box(nullptr, sentence + " " + quoted(what), caption, wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

// Writes to file_name and returns true only if the file was written; query_save relies on that
// before it lets a plan go.
bool MyFrame::save_model()
{
    // The stamp is compared only when it belongs to the file being written. If a.plw was opened
    // and is now saved as b.plw, stamped_file is still a.plw and no question is asked here.
    if (stamped_file == file_name && Plotwise::changed_on_disk(file_stamp, Plotwise::stamp_plan_file(file_name))) {
        switch (ask_over_change()) {
        case OverChange::write:
            break;
        case OverChange::save_as:
            // Asks for a name and comes back into this method. With another name the stamp no
            // longer applies; with the same name the question is put again.
            return save(true);
        case OverChange::cancel:
            return false;
        }
    }
    bool written = false;
    try {
        Shapes::Point origin = canvas->get_origin();
        // The origin and zoom are stored with the plan, so it opens again at the same view.
        Plotwise::write_plan_file(file_name, *model, Plotwise::ViewState{origin.x, origin.y, canvas->get_zoom()},
                                  canvas->get_background_picture());
        written = true;
    } catch (const Plotwise::SaveFailure& e) {
        // The file could not be written: its sentence says where and why.
        wxMessageDialog box(nullptr, Tev::Gui::make_wx_string(e.what()), text(Plotwise::frame_save_exception_caption),
                            wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(box);
    } catch (const std::exception& e) {
        show_error(text(Plotwise::frame_save_exception_caption), text(Plotwise::frame_save_exception), e.what());
    }
    // Only a successful save renews the stamp. Without that, the program's own write would look
    // like a foreign change at the next save.
    if (written) {
        keep_file(file_name, Plotwise::stamp_plan_file(file_name));
        add_recent_file(file_name);
        update_title();
    }
    return written;
}

MyFrame::OverChange MyFrame::ask_over_change()
{
    wxMessageDialog box(nullptr,
                        Tev::Gui::make_wx_string(Plotwise::section("MyFrame").format(Plotwise::frame_changed_on_disk,
                                                                                     {file_name.c_str()})),
                        text(Plotwise::frame_changed_on_disk_caption), wxYES_NO | wxCANCEL | wxICON_WARNING);
    // The Yes and No buttons carry other labels here: Yes overwrites and No leads to Save As.
    box.SetYesNoCancelLabels(text(Plotwise::frame_overwrite), text(Plotwise::frame_save_as_instead),
                             wxID_CANCEL);
    const int answer = Tev::Gui::show_modal(box);
    // Whatever is neither Yes nor No, such as closing the box, counts as Cancel, so nothing is
    // overwritten by accident.
    return answer == wxID_YES ? OverChange::write : answer == wxID_NO ? OverChange::save_as : OverChange::cancel;
}

// Tries to take the marker for the path into next, and asks the user only when another holder has
// the plan. Any other outcome lets the plan open, so a marker that cannot be made does not keep
// anyone from their file. The caller decides what becomes of next.
bool MyFrame::may_open_here_too(const StrAsc& path, Plotwise::PlanMarker& next)
{
    // This window's own plan is no other's.
    if (marker->holds(path))
        return true;
    const Plotwise::PlanMarker::Take taken = next.take(path);
    if (taken.outcome != Plotwise::PlanMarker::Outcome::open_elsewhere)
        return true;
    // A holder of 0 means that it is not known who has the plan, and the message then says
    // "unknown".
    const std::string holder = taken.holder != 0 ? std::to_string(taken.holder) : std::string("unknown");
    wxMessageDialog box(nullptr,
                        Tev::Gui::make_wx_string(Plotwise::section("MyFrame").format(
                            Plotwise::frame_open_elsewhere, {path.c_str(), holder.c_str()})),
                        text(Plotwise::frame_open_elsewhere_caption), wxOK | wxCANCEL | wxICON_WARNING);
    box.SetOKCancelLabels(text(Plotwise::frame_open_here_too), wxID_CANCEL);
    return Tev::Gui::show_modal(box) == wxID_OK;
}

// Makes the stamp and the marker match the plan's file after an open, a save or a new plan. An
// empty path gives the marker up, since a plan without a file has nothing to claim.
void MyFrame::keep_file(const StrAsc& path, Plotwise::PlanStamp stamp)
{
    stamped_file = path;
    file_stamp = std::move(stamp);
    if (path.length() == 0) {
        marker->release();
        return;
    }
    // The summaries' questions start beside the plan.
    Tev::Gui::remember_question_file(Tev::Gui::make_wx_string(path));
    // The marker of a plan saved under a new name; one that another window
    // holds stays its.
    if (!marker->holds(path)) {
        // The new name is tried with a separate marker, and the old one is replaced only if that
        // succeeds. If another window holds the name, the old marker is released too, because this
        // window no longer shows the file it stood for.
        auto next = std::make_unique<Plotwise::PlanMarker>();
        if (next->take(path).outcome == Plotwise::PlanMarker::Outcome::taken)
            marker = std::move(next);
        else
            marker->release();
    }
}

// Everything that can fail on a bad file comes before install_model, so a plan that does not read
// leaves the present one, its marker and its stamp as they were. Callers have already dealt with
// unsaved changes.
void MyFrame::open_model(const StrAsc& path)
{
    // Local until the plan is installed: if the open is refused or fails, it goes with this
    // function and the window's present marker is untouched.
    auto next = std::make_unique<Plotwise::PlanMarker>();
    if (!may_open_here_too(path, *next))
        return;
    try {
        // Stamped before it is read: a change in between makes the next save ask.
        Plotwise::PlanStamp stamp = Plotwise::stamp_plan_file(path);
        // A picture over the configured megapixels does not fail the read; it comes back withheld
        // and is reported below.
        Plotwise::PlanFileContent content =
            Plotwise::read_plan_file(path, Plotwise::PlanReadLimits{Plotwise::max_plan_bytes, config.max_background_megapixels});
        // Decoded now rather than at the first drawing: a picture the
        // library cannot read whole is said with the rest of the plan.
        content.background.image();
        install_model(path, content.model, content.background);
        // Done before keep_file, which then finds the path held and takes no second marker. When
        // the user chose to open a plan that another window holds, next holds nothing, and
        // keep_file releases the marker.
        if (!marker->holds(path))
            marker = std::move(next);
        keep_file(path, std::move(stamp));
        add_recent_file(path);
        // Installing is not an edit, so the plan counts as unchanged until the user does
        // something.
        model->set_changed(false);
        // The plan is open: what it says beside it is no failure to open.
        auto warn = [this](const StrAsc& sentence) {
            wxMessageDialog box(this, Tev::Gui::make_wx_string(sentence), text(Plotwise::frame_plan_opened_caption),
                                wxOK | wxICON_WARNING);
            Tev::Gui::show_modal(box);
        };
        // Complete at this point because image() was called above: it covers a picture refused for
        // its size as well as one found damaged while decoding.
        if (content.background.is_withheld()) {
            const Tev::Pictures::PictureRead& refusal = content.background.refusal();
            if (refusal.outcome == Tev::Pictures::PictureRead::Outcome::too_large)
                warn(Plotwise::section("MyFrame").format(Plotwise::frame_plan_picture_too_large,
                                                         {std::to_string(refusal.width).c_str(),
                                                          std::to_string(refusal.height).c_str(),
                                                          std::to_string(config.max_background_megapixels).c_str()}));
            else
                warn(Plotwise::section("MyFrame").format(
                    Plotwise::frame_plan_picture_not_shown,
                    {Tev::Pictures::refusal_text(refusal, Tev::Pictures::megapixels(config.max_background_megapixels))
                         .c_str()}));
        }
        if (!content.nameless_stations.empty()) {
            // Joined with commas: stations 2 and 5 give "2, 5".
            std::string ids;
            for (uint4 id : content.nameless_stations)
                ids += (ids.empty() ? "" : ", ") + std::to_string(id);
            warn(Plotwise::section("MyFrame").format(Plotwise::frame_nameless_stations, {ids.c_str()}));
        }
        if (content.dropped_activities != 0)
            warn(Plotwise::section("MyFrame").format(Plotwise::frame_dropped_activities,
                                                     {std::to_string(content.dropped_activities).c_str()}));
        if (!content.same_named_stations.empty())
            warn(Plotwise::same_named_stations_text(content.same_named_stations));
        if (!content.repeated_activities.empty())
            warn(Plotwise::repeated_activities_text(content.repeated_activities));
        if (!content.left_out_devices.empty())
            warn(Plotwise::left_out_devices_text(content.left_out_devices));
        if (!content.unreadable_secrets.empty())
            warn(Plotwise::unreadable_secrets_text(content.unreadable_secrets));
    } catch (const std::exception& e) {
        show_error(text(Plotwise::frame_open_failure_caption), text(Plotwise::frame_open_failed), e.what());
    }
}

// Shows the new list first and then stores what the menu holds, so the stored list and the visible
// one agree.
void MyFrame::add_recent_file(const StrAsc& path)
{
    show_recent_files(Plotwise::recent_plans_after_use(recent_file_list(), path, AppConfig::max_recent_files));
    store_recent_files();
}

void MyFrame::show_recent_files(const std::vector<StrAsc>& list)
{
    // Removing the first entry moves the others up, so index 0 is right each time round.
    while (recent_files.GetCount() > 0)
        recent_files.RemoveFileFromHistory(0);
    // AddFileToHistory puts each file on top, so the list is added from its end: a, b, c is added
    // as c, b, a and shows as a, b, c.
    for (auto file = list.rbegin(); file != list.rend(); ++file)
        recent_files.AddFileToHistory(Tev::Gui::make_wx_string(*file));
}

// The menu's history is the only copy of the list; it is read from there, newest first, whenever
// it is needed.
std::vector<StrAsc> MyFrame::recent_file_list() const
{
    std::vector<StrAsc> history;
    for (size_t i = 0; i < recent_files.GetCount(); ++i)
        history.push_back(Tev::Gui::make_str_asc(recent_files.GetHistoryFile(i)));
    return history;
}

void MyFrame::store_recent_files() { config.store_file_history(recent_file_list()); }

// Returns true when the present plan may be let go: it is unchanged, it was saved, or the user
// chose not to save. Cancel and a save that failed or was given up return false, and the caller
// must then leave the plan alone.
bool MyFrame::query_save()
{
    if (!model->is_changed())
        return true;
    // The launcher can hide the window; it is shown so that the question does not appear without
    // the program it is about.
    if (!IsShown())
        Show();
    int answer;
    {
        wxMessageDialog box(nullptr, text(Plotwise::frame_query_save), text(Plotwise::frame_query_save_caption),
                            wxYES_NO | wxCANCEL | wxICON_QUESTION);
        answer = Tev::Gui::show_modal(box);
    }
    if (answer == wxID_YES)
        return save(false);
    return answer == wxID_NO;
}

// Returns false when no name was chosen or the write failed. The extension is compared in lower
// case, so Hill.PLW stays as typed and Hill becomes Hill.plw.
bool MyFrame::save(bool ask_for_name)
{
    if (!ask_for_name && file_name.length() != 0)
        return save_model();
    wxString chosen;
    if (!choose_plan_file(true, chosen))
        return false;
    // Plans are found by their extension; a name typed without one gets it.
    if (!chosen.Lower().EndsWith(".plw"))
        chosen += ".plw";
    file_name = Tev::Gui::make_str_asc(chosen);
    return save_model();
}

bool MyFrame::choose_plan_file(bool save, wxString& path)
{
    // Counts as an open modal dialog even when a service answers instead of a wxWidgets dialog, so
    // on_close turns the launcher down meanwhile.
    ModalDialogCounter counter;
    const wxString folder = Tev::Gui::make_wx_string(Plotwise::plan_dialog_folder(
        recent_file_list(), Tev::Gui::make_str_asc(wxStandardPaths::Get().GetDocumentsDir())));
    // A service that was supplied takes the dialog's place altogether. An empty path from it
    // counts as a cancel, as it does for the dialog below.
    if (services.choose_plan_file)
        return services.choose_plan_file(save, folder, path) && !path.empty();
    wxFileDialog dialog(nullptr, text(save ? Plotwise::frame_choose_new_model_file : Plotwise::frame_choose_model_file),
                        folder, wxString(), "*.plw",
                        save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return false;
    path = dialog.GetPath();
    return !path.empty();
}

void MyFrame::on_new(wxCommandEvent&)
{
    if (!query_save())
        return;
    install_model(StrAsc(), Tev::SharedPtr<Tev::Rezevud::Model>::make());
    model->set_changed(false);
}

void MyFrame::on_open(wxCommandEvent&)
{
    if (!query_save())
        return;
    wxString path;
    if (!choose_plan_file(false, path))
        return;
    open_model(Tev::Gui::make_str_asc(path));
}

void MyFrame::on_recent_file(wxCommandEvent& event)
{
    if (!query_save())
        return;
    size_t index = size_t(event.GetId() - wxID_FILE1);
    if (index >= recent_files.GetCount())
        return;
    wxString path = recent_files.GetHistoryFile(index);
    if (path.empty())
        return;
    open_model(Tev::Gui::make_str_asc(path));
    // Also after a failed load: the entry moves to the top.
    add_recent_file(Tev::Gui::make_str_asc(path));
}

void MyFrame::on_save(wxCommandEvent&) { save(false); }
void MyFrame::on_save_as(wxCommandEvent&) { save(true); }
void MyFrame::on_print(wxCommandEvent&)
{
    // The printout draws the plan at its own zoom and origin and puts the
    // view back: that changes nothing of the plan.
    const bool was_changed = model->is_changed();
    {
        // The file printer writes where the program's file questions start.
        Tev::Gui::PrintFileFolder folder(canvas->get_print_data());
        canvas->print();
    }
    // The mark is only taken back, never set: a plan that had unsaved changes before printing
    // keeps them.
    if (!was_changed)
        model->set_changed(false);
}
// Ends in on_close_window like the window's own close button. The close cannot be vetoed, but a
// Cancel there still returns before Destroy(), so the window stays.
void MyFrame::on_exit(wxCommandEvent&) { Close(true); }

// Only the first of several dropped files is opened, as the window holds one plan. The count is
// tested first, so an empty drop asks nothing.
void MyFrame::on_drop_files(wxDropFilesEvent& event)
{
    if (event.GetNumberOfFiles() < 1 || !query_save())
        return;
    open_model(Tev::Gui::make_str_asc(event.GetFiles()[0]));
}

void MyFrame::on_undo(wxCommandEvent&) { commands->Undo(); }

void MyFrame::on_delete_selection(wxCommandEvent&)
{
    if (!model || canvas == nullptr)
        return;
    // May be null; each cast then gives null too, and only the tool is reset.
    Shapes::ShapeBase* selected = canvas->get_selected_shape().get();
    if (auto* station = dynamic_cast<MyStationShape*>(selected))
        commands->submit_checked(new Command::DeleteStation(model, station->get_station(), canvas));
    else if (auto* link = dynamic_cast<MyStationLink*>(selected))
        commands->submit_checked(new Command::DeleteInterstationLink(model, link->get_link(), canvas));
    else if (auto* activity = dynamic_cast<MyActivityLink*>(selected))
        commands->submit_checked(new Command::DeleteActivity(model, activity->get_activity()));
    // The two calls belong together: the first changes what the canvas does, the second what the
    // toolbar and palette show.
    canvas->set_tool(ID_HAND_TOOL);
    on_tool_changed(ID_HAND_TOOL);
}

void MyFrame::on_edit_properties(wxCommandEvent&)
{
    if (selected_station && canvas != nullptr)
        if (MyStationShape* shape = canvas->find_station_shape(*selected_station))
            shape->edit_properties();
}
void MyFrame::on_add_station_link(wxCommandEvent&)
{
    if (!model)
        return;
    // The selected station is offered as one end of the link and may be null; the other end is
    // left open.
    DlgAddStationLink dialog(nullptr, {config, *commands, model.get()}, model, selected_station, Tev::SharedPtr<Tev::Rezevud::Station>());
    dialog.CentreOnScreen(wxBOTH);
    Tev::Gui::show_modal(dialog);
}

void MyFrame::on_add_peripheral(wxCommandEvent& event)
{
    if (!model || !selected_station)
        return;
    Tev::SharedPtr<Tev::Rezevud::DeviceBase> device;
    try {
        // The menu ids lie in one block, so the difference is the type's index: the first id gives
        // 0. The device is only made here; the dialog receives it together with the command
        // processor.
        device = Plotwise::make_peripheral(*model, *selected_station, uint4(event.GetId() - Plotwise::first_add_peripheral));
    } catch (const std::exception& e) {
        // Said rather than ignored: the menu offered a type nobody makes.
        show_error(wxString::FromUTF8(Plotwise::product_name), wxString(), e.what());
        return;
    }
    DlgAddPeripheral dialog(nullptr, {config, *commands, model.get()}, selected_station, device);
    dialog.CentreOnScreen(wxBOTH);
    Tev::Gui::show_modal(dialog);
}

void MyFrame::on_redo(wxCommandEvent&) { commands->Redo(); }
void MyFrame::on_update_undo(wxUpdateUIEvent& event) { event.Enable(commands->CanUndo()); }
void MyFrame::on_update_redo(wxUpdateUIEvent& event) { event.Enable(commands->CanRedo()); }
// Save is grey while there is nothing to save; Save As has no such handler and stays available.
void MyFrame::on_update_save(wxUpdateUIEvent& event) { event.Enable(model && model->is_changed()); }

void MyFrame::on_about(wxCommandEvent&)
{
    Tev::Gui::AboutBox box(Plotwise::program_title, Tev::VersionNumber("2.15.04"),
                           frame_text(Plotwise::frame_about_notice).c_str(), about_picture(), wxString(), nullptr);
    box.CentreOnScreen();
    Tev::Gui::show_modal(box);
}

void MyFrame::on_help(wxCommandEvent&)
{
    wxMessageDialog box(this, text(Plotwise::frame_help_missing), text(Plotwise::frame_help_missing_caption),
                        wxOK | wxICON_INFORMATION);
    Tev::Gui::show_modal(box);
}

// Layout, palette and recent files go into the configuration before the question, so they are
// recorded even when the user cancels. The window's place is recorded only when the close goes
// through.
void MyFrame::on_close_window(wxCloseEvent& event)
{
    config.set_internal_layout(Tev::Gui::make_str_asc(aui.SavePerspective()));
    std::ostringstream state;
    palette->save_state(state);
    config.palette_config = StrAsc(state.str().c_str());
    config.palette_config_version = Plotwise::product_version;
    store_recent_files();
    config.changed = true;
    if (model->is_changed() && !query_save()) {
        // A vetoed close makes Close() return false, which is how on_close learns that the user
        // cancelled.
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // The window is brought back first, so that the maximized state read next is that of the
    // window itself and not of its icon.
    if (IsIconized())
        Iconize(false);
    config.maximized = IsMaximized();
    // The rectangle of the window when not maximized, so that leaving the maximized state after
    // the next start gives a sensible size.
    const wxRect rect = placement->normal();
    config.frame_x = rect.x;
    config.frame_y = rect.y;
    config.frame_width = rect.width;
    config.frame_height = rect.height;
    // wxWidgets deletes a frame later, when pending events are done, so code that called Close()
    // can still use the frame's members when it returns.
    Destroy();
}

// Maps the menu id to the pane's name, which must match the one given when the pane was added. An
// id that is not listed does nothing.
void MyFrame::on_toggle_pane(wxCommandEvent& event)
{
    const char* name = nullptr;
    switch (event.GetId()) {
    case ID_SHOW_STATION_LIST: name = "station-list"; break;
    case ID_SHOW_PALETTE: name = "tool-palette"; break;
    case ID_SHOW_TODO_LIST: name = "todo-list"; break;
    case ID_TOGGLE_SUMMARY: name = "station-summary"; break;
    case ID_SHOW_TOOLBAR: name = "toolbar"; break;
    case ID_SHOW_WARNINGS: name = "warnings-panel"; break;
    default: return;
    }
    // The summary may have missed selections while hidden, so it gets the canvas's station before
    // it is shown.
    if (event.GetId() == ID_TOGGLE_SUMMARY)
        if (auto* shape = dynamic_cast<MyStationShape*>(canvas->get_selected_shape().get()))
            station_summary->set_station(model, shape->get_station());
    // An unknown name gives back an empty pane description rather than an error, so IsOk() has to
    // be asked before it is changed.
    wxAuiPaneInfo& pane = aui.GetPane(name);
    if (!pane.IsOk())
        return;
    pane.Show(!pane.IsShown());
    // Changes to a pane's description show only after Update().
    aui.Update();
}

// Unlike the menu's toggle this only ever shows the pane, so a second request does not hide it.
void MyFrame::on_show_summary(wxCommandEvent&)
{
    if (selected_station)
        station_summary->set_station(model, selected_station);
    wxAuiPaneInfo& pane = aui.GetPane(station_summary);
    if (!pane.IsOk())
        return;
    pane.Show();
    aui.Update();
}

void MyFrame::on_show_status_bar(wxCommandEvent&)
{
    config.show_status_bar = !status_bar->IsShown();
    config.changed = true;
    status_bar->Show(config.show_status_bar);
    // Showing or hiding the bar does not move the other windows; the size event makes the frame
    // lay them out for the new space.
    SendSizeEvent();
}

void MyFrame::on_palette_tool(Tev::Gui::ToolPalette::ToolSelectedEvent& event)
{
    // The palette can report that no tool is selected; the canvas then keeps the tool it has.
    if (event.get_tool() == nullptr || canvas == nullptr)
        return;
    canvas->set_tool(event.get_tool()->get_id());
    on_tool_changed(event.get_tool()->get_id());
}

// Sets or clears one bit and leaves the others. From mask 7, switching station links off gives 7 &
// ~4 = 3; switching activity links on after that gives 3 | 8 = 11.
void MyFrame::on_layer(wxCommandEvent& event)
{
    uint4 bit = event.GetId() == ID_SHOW_BACKGROUND ? 1 : event.GetId() == ID_SHOW_STATION_LINKS ? 4 : 8;
    config.layer_mask = event.IsChecked() ? (config.layer_mask | bit) : (config.layer_mask & ~bit);
    config.changed = true;
    canvas->set_layer_mask(config.layer_mask);
}

void MyFrame::on_show_device_images(wxCommandEvent& event)
{
    config.set_use_device_images(event.IsChecked() ? 1 : 0);
    canvas->refresh_station_pictures();
}

void MyFrame::on_restore_default_view(wxCommandEvent&)
{
    config.show_status_bar = true;
    // 7 is 1 + 2 + 4, so the background and the station links are shown and the activity links (8)
    // are not. Bit 2 has no menu item in this window.
    config.layer_mask = 7;
    config.use_device_images = 1;
    config.changed = true;
    // The canvas does not follow the configuration by itself: it has to be given the mask and told
    // to refresh the pictures, as the handlers for the single items do.
    canvas->set_layer_mask(7);
    canvas->refresh_station_pictures();
    status_bar->Show(true);
    aui.LoadPerspective(default_layout, true);
    SendSizeEvent();
}

// Called again and again while the window is idle, so it only reads state. The bits tested for the
// layers must match those that on_layer sets.
void MyFrame::on_update_view(wxUpdateUIEvent& event)
{
    auto pane_shown = [&](const char* name) {
        wxAuiPaneInfo& pane = aui.GetPane(name);
        return pane.IsOk() && pane.IsShown();
    };
    switch (event.GetId()) {
    case ID_SHOW_STATION_LIST: event.Check(pane_shown("station-list")); break;
    case ID_SHOW_PALETTE: event.Check(pane_shown("tool-palette")); break;
    case ID_SHOW_TODO_LIST: event.Check(pane_shown("todo-list")); break;
    case ID_TOGGLE_SUMMARY: event.Check(pane_shown("station-summary")); break;
    case ID_SHOW_TOOLBAR: event.Check(pane_shown("toolbar")); break;
    case ID_SHOW_STATUS_BAR: event.Check(status_bar->IsShown()); break;
    case ID_SHOW_WARNINGS: event.Check(pane_shown("warnings-panel")); break;
    case ID_SHOW_DEVICE_IMAGES: event.Check(config.use_device_images != 0); break;
    case ID_SHOW_ACTIVITY_LINKS: event.Check((config.layer_mask & 8) != 0); break;
    case ID_SHOW_BACKGROUND: event.Check((config.layer_mask & 1) != 0); break;
    case ID_SHOW_STATION_LINKS: event.Check((config.layer_mask & 4) != 0); break;
    default: break;
    }
}

void MyFrame::on_tool(wxCommandEvent& event)
{
    // The menu ids, toolbar ids and palette ids are the tool numbers themselves, so no translation
    // is needed.
    canvas->set_tool(event.GetId());
    on_tool_changed(event.GetId());
}

// Keeps one tool visibly current across toolbar and palette. For a device tool the toolbar's three
// are raised and the palette keeps its selection; for one of the three the palette's selection is
// cleared.
void MyFrame::on_tool_changed(int tool)
{
    if (tool != ID_LINK_TOOL && tool != ID_HAND_TOOL && tool != ID_ACTIVITY_TOOL) {
        // A device tool: none of the toolbar's is current.
        for (int id : {ID_LINK_TOOL, ID_HAND_TOOL, ID_ACTIVITY_TOOL})
            toolbar->ToggleTool(id, false);
        toolbar->Refresh();
        return;
    }
    for (int id : {ID_LINK_TOOL, ID_HAND_TOOL, ID_ACTIVITY_TOOL})
        toolbar->ToggleTool(id, id == tool);
    toolbar->Refresh();
    palette->clear_selection();
    // A tool with nothing to act on says why rather than ignoring clicks.
    const auto note = Plotwise::tool_note(tool, model != nullptr ? model->get_stations().size() : 0);
    // Without a note an empty text is set, so the hint of the previous tool does not stay.
    status_bar->SetStatusText(note ? text(*note) : wxString());
}

void MyFrame::show_status(const StrAsc& sentence)
{
    if (GetStatusBar() != nullptr)
        SetStatusText(wxString::FromUTF8(sentence.c_str()));
}

// A text that does not parse leaves the zoom as it is. Either way the hand tool is chosen
// afterwards, through a posted event that runs when this handler has finished.
void MyFrame::on_zoom_choice(wxCommandEvent&)
{
    if (auto scale = Plotwise::parse_zoom_text(std::u16string_view(Tev::Gui::make_str_uni(zoom_box->GetValue()).c_str())))
        canvas->set_zoom(*scale);
    wxCommandEvent hand(wxEVT_MENU, ID_HAND_TOOL);
    wxPostEvent(this, hand);
}

void MyFrame::on_zoom_step(wxCommandEvent& event)
{
    double scale = canvas->get_zoom();
    double next = Plotwise::zoom_step(scale, event.GetId() == ID_ZOOM_IN);
    // An unchanged value means there is no further step in that direction, and the canvas is left
    // alone.
    if (next != scale)
        canvas->set_zoom(next);
    wxCommandEvent hand(wxEVT_MENU, ID_HAND_TOOL);
    wxPostEvent(this, hand);
}

void MyFrame::on_zoom_changed(double scale)
{
    // ChangeValue sends no text event, unlike SetValue, so showing the new zoom cannot be taken
    // for the user typing one.
    if (zoom_box != nullptr)
        zoom_box->ChangeValue(Tev::Gui::make_wx_string(Plotwise::zoom_label(scale)));
}

void MyFrame::on_char_hook(wxKeyEvent& event)
{
    // Ctrl+X is Exit, but a text field with the focus cuts, as text fields do everywhere.
    if (event.GetKeyCode() == 'X' && event.GetModifiers() == wxMOD_CONTROL) {
        // Returning without Skip() uses the key up, so it does not go on to the accelerator that
        // would close the window.
        if (auto* entry = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) {
            entry->Cut();
            return;
        }
        // In a control made of several windows the focus can be on an inner child while the text
        // interface belongs to its parent, so the parent is tried too.
        if (auto* window = wxWindow::FindFocus(); window != nullptr && window->GetParent() != nullptr) {
            if (auto* parent_entry = dynamic_cast<wxTextEntry*>(window->GetParent())) {
                parent_entry->Cut();
                return;
            }
        }
    }
    // With a menu open, Escape is the menu's: it closes it.
    if (event.GetKeyCode() == WXK_ESCAPE && open_menu == nullptr) {
        canvas->set_tool(ID_HAND_TOOL);
        on_tool_changed(ID_HAND_TOOL);
        return;
    }
    // Every other key, Ctrl+X outside a text field included, goes on to the normal handling.
    event.Skip();
}

void MyFrame::on_size(wxSizeEvent& event)
{
    if (canvas != nullptr)
        canvas->update_background();
    // Lets the frame's own size handling run as well, which lays out its children.
    event.Skip();
}

void MyFrame::on_started(Tev::ToolbarCommunicator* communicator)
{
    if (communicator->is_mode_one_or_two())
        config.launcher_server_port = communicator->get_server_port();
}

// The answer tells whether the call changed anything: true if the window was visible before. The
// state is read first, since Hide() would make it false; on_show mirrors this.
bool MyFrame::on_hide(Tev::ToolbarCommunicator*)
{
    bool shown = IsShown();
    Hide();
    return shown;
}

bool MyFrame::on_show(Tev::ToolbarCommunicator*)
{
    bool hidden = !IsShown();
    Show();
    return hidden;
}

bool MyFrame::on_restore(Tev::ToolbarCommunicator*)
{
    Show();
    if (IsIconized())
        Iconize(false);
    Raise();
    return IsActive();
}

// False tells the launcher that the program stays open: a dialog is waiting for an answer, or the
// user cancelled the question about saving.
bool MyFrame::on_close(Tev::ToolbarCommunicator* communicator)
{
    if (is_modal_dialog_open())
        return false;
    // The question about unsaved changes may follow, so the window is made visible first, even if
    // it was hidden or iconized.
    on_restore(communicator);
    if (!Close(false))
        return false;
    // After a "No" to saving, the plan would still count as changed. The frame is not deleted yet
    // at this point, and clearing the mark keeps the question from coming a second time.
    if (model)
        model->set_changed(false);
    return true;
}

void MyFrame::receive(Tev::SharedPtr<Tev::Event>& event)
{
    // The casts rely on the type number alone, so an event's id must belong to exactly the class
    // it is cast to.
    if (event->get_type() == LoadFileEvent::event_id)
        open_model(static_cast<LoadFileEvent&>(*event).path);
    else if (event->get_type() == UpdateSelectionEvent::event_id) {
        ++selection_reports;
        // The two calls below take different overloads: the bare pointer is looked up in the plan
        // first, while a null station goes straight to the views and clears them.
        selected_station = static_cast<UpdateSelectionEvent&>(*event).station;
        // The report may come after its station left the plan: only the
        // plan's stations are shown.
        if (selected_station)
            select_station(selected_station.get(), true);
        else
            select_station(selected_station, true);
    }
}

namespace {

bool station_in_plan(const Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    // The same id is not enough: after an undo or a new plan another object may carry it. Only the
    // object that the model holds now counts.
    return station && model.find_station_or_null(station->get_id()) == station.get();
}

bool device_in_plan(const Tev::Rezevud::Model& model, const Tev::Rezevud::DeviceBase& device)
{
    // A device taken out of its station may still point to it, so the station's own list is
    // searched as well.
    const Tev::Rezevud::Station* station = device.get_station();
    if (station == nullptr || model.find_station_or_null(station->get_id()) != station)
        return false;
    for (const auto& present : station->get_devices())
        if (present.get() == &device)
            return true;
    return false;
}

} // namespace

void MyFrame::on_add_activity(wxCommandEvent&)
{
    // The test for devices is also what makes front() below valid.
    if (!model || !station_in_plan(*model, selected_station) || selected_station->get_devices().empty())
        return;
    // The station's first device that may source one (its first device
    // when none may: then no source is chosen).
    auto source = Plotwise::first_activity_party(*selected_station, true);
    if (!source)
        source = selected_station->get_devices().front();
    open_add_activity(source);
}

void MyFrame::open_add_activity(const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& source)
{
    // A device an undo took away meanwhile is offered no more.
    if (!model || !source || !device_in_plan(*model, *source))
        return;
    // Offers the source and leaves the destination open for the user to choose.
    DlgAddActivity dialog(nullptr, {config, *commands, model.get()}, model, source,
                          Tev::SharedPtr<Tev::Rezevud::DeviceBase>());
    dialog.CentreOnScreen(wxBOTH);
    Tev::Gui::show_modal(dialog);
}

void MyFrame::on_remove_activity(wxCommandEvent&)
{
    if (!model || !station_in_plan(*model, selected_station))
        return;
    auto activities = Plotwise::station_source_activities(*model, *selected_station);
    // An empty list ends here, so the dialog is never shown with nothing to remove.
    if (activities.empty())
        return;
    const wxString title = Tev::Gui::make_wx_string(
        Plotwise::section("MyFrame").format(Plotwise::frame_remove_activities, {selected_station->get_name().c_str()}));
    DlgRemoveActivity dialog(title, std::move(activities), model, *commands);
    dialog.CentreOnScreen(wxBOTH);
    Tev::Gui::show_modal(dialog);
}

void MyFrame::on_rename_station(wxCommandEvent&)
{
    if (!model || canvas == nullptr || !station_in_plan(*model, selected_station))
        return;
    // A shared pointer of its own: events handled while the dialog runs can change
    // selected_station, and the rename must still mean the station it was opened for.
    const auto station = selected_station;
    const Shapes::Point origin = canvas->get_origin();
    // Plan to pixels: take away the origin, then multiply by the zoom. A station at x 120 with the
    // origin at 20 and zoom 0.5 gives 50.
    const wxPoint at = ClientToScreen(wxPoint(int((station->get_x() - origin.x) * canvas->get_zoom()),
                                              int((station->get_y() - origin.y) * canvas->get_zoom())));
    // Kept outside the block, so the dialog is gone before the command changes the plan.
    StrAsc name;
    {
        DlgRenameStation dialog(this, model, station, at);
        dialog.CentreOnParent(wxBOTH);
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
        name = dialog.get_new_name();
    }
    // A station an undo took away meanwhile is renamed no more.
    if (!station_in_plan(*model, station))
        return;
    // False means that the command was refused; the processor keeps the reason for get_refusal().
    if (!commands->submit_checked(new Command::RenameStation(station, name)))
        show_error(wxString::FromUTF8(Plotwise::product_name), wxString(), commands->get_refusal().c_str());
}

void MyFrame::tell_background(const StrAsc& sentence)
{
    wxMessageDialog box(this, Tev::Gui::make_wx_string(sentence), text(Plotwise::frame_background_caption),
                        wxOK | wxICON_WARNING);
    Tev::Gui::show_modal(box);
}

// Changing, pasting and clearing the background all end here, so each of them is one command that
// can be undone.
void MyFrame::submit_background(Plotwise::BackgroundPicture picture)
{
    if (!model || canvas == nullptr)
        return;
    // Fetched before the command runs, while the canvas still has the picture that an undo must
    // bring back.
    Plotwise::BackgroundPicture old_picture = canvas->get_background_picture();
    if (!commands->submit_checked(
            new Command::ChangeBackgroundImage(canvas, model, std::move(old_picture), std::move(picture))))
        show_error(wxString::FromUTF8(Plotwise::product_name), wxString(), commands->get_refusal().c_str());
}

// An empty path means cancelled, whether from a service or from the dialog. After that the
// reader's outcome decides: a picture goes to submit_background, and anything else leads to one
// sentence while the present background stays.
void MyFrame::on_change_background(wxCommandEvent&)
{
    wxString path;
    {
        ModalDialogCounter counter;
        if (services.choose_background_file) {
            // A service that says no may have written something into the path; clearing it makes
            // this a cancel.
            if (!services.choose_background_file(path))
                path.clear();
        } else {
            // BMP and TIFF are refused with a sentence: no well-kept library here reads them.
            path = Tev::Gui::counted_modal([] {
                return wxFileSelector("Select A Background Image File", wxString(), wxString(), wxString(),
                                      "Supported Files|*.png;*.jpg;*.jpeg;*.gif|JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
                                      "GIF Files (*.gif)|*.gif|PNG Files (*.png)|*.png|All Files (*.*)|*.*||");
            });
        }
    }
    if (path.empty())
        return;
    const StrAsc file = Tev::Gui::make_str_asc(path);
    Plotwise::BackgroundRead read = Plotwise::read_background_file(file, config.max_background_megapixels);
    const auto& texts = Plotwise::section("MyFrame");
    const Tev::Pictures::PictureRead& picture = read.picture;
    switch (read.outcome) {
    case Plotwise::BackgroundRead::Outcome::read:
        submit_background(std::move(read.background));
        return;
    case Plotwise::BackgroundRead::Outcome::unreadable:
        tell_background(texts.format(Plotwise::frame_picture_unreadable, {file.c_str()}));
        return;
    case Plotwise::BackgroundRead::Outcome::refused:
        // This refusal has width and height to show against the limit; the others are explained by
        // refusal_text.
        if (picture.outcome == Tev::Pictures::PictureRead::Outcome::too_large)
            tell_background(texts.format(Plotwise::frame_picture_too_large,
                                         {file.c_str(), std::to_string(picture.width).c_str(),
                                          std::to_string(picture.height).c_str(),
                                          std::to_string(config.max_background_megapixels).c_str()}));
        else
            tell_background(texts.format(
                Plotwise::frame_picture_undecodable,
                {file.c_str(),
                 Tev::Pictures::refusal_text(picture, Tev::Pictures::megapixels(config.max_background_megapixels))
                     .c_str()}));
        return;
    }
}

// Caches the answer, so that on_update_paste_background, which runs often, never opens the
// clipboard. If the clipboard cannot be opened, pasting counts as not possible.
void MyFrame::refresh_paste_possible()
{
    paste_possible = false;
    if (wxTheClipboard->Open()) {
        paste_possible = wxTheClipboard->IsSupported(wxDF_BITMAP);
        wxTheClipboard->Close();
    }
}

void MyFrame::on_menu_open(wxMenuEvent& event)
{
    if (event.GetMenu() == options_menu)
        refresh_paste_possible();
    // A menu of the bar, not a submenu of one (a pop-up takes its keys
    // itself).
    if (!event.IsPopup() && event.GetMenu() != nullptr && event.GetMenu()->GetParent() == nullptr)
        open_menu = event.GetMenu();
    event.Skip();
}

void MyFrame::on_menu_close(wxMenuEvent& event)
{
    // Closing another menu, such as a submenu, leaves the mark in place; otherwise Escape would
    // reach the canvas while the main menu is still open.
    if (event.GetMenu() == open_menu)
        open_menu = nullptr;
    event.Skip();
}

void MyFrame::on_update_paste_background(wxUpdateUIEvent& event) { event.Enable(paste_possible); }

void MyFrame::on_paste_background(wxCommandEvent&)
{
    // The clipboard's picture as the PNG bytes it comes as, read by the
    // picture reader like a file's, and kept as they are.
    std::string bytes;
    bool got = false;
    if (wxTheClipboard->Open()) {
        // A plain data object is used in place of a bitmap object so that the bytes arrive without
        // being decoded.
        wxCustomDataObject data{wxDataFormat(wxDF_BITMAP)};
        got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
        // Copied with its length, because picture data contains zero bytes and a C string would
        // end at the first.
        if (got)
            bytes.assign(static_cast<const char*>(data.GetData()), data.GetSize());
        // Closed before anything is decoded or any box is shown, so other programs do not wait for
        // the clipboard meanwhile.
        wxTheClipboard->Close();
    }
    // A picture gone from the clipboard since the menu opened gives nothing.
    if (!got || bytes.empty()) {
        // Corrects the cached answer, so the menu item turns grey at the next update.
        paste_possible = false;
        return;
    }
    Plotwise::BackgroundRead read = Plotwise::read_background_bytes(std::move(bytes), config.max_background_megapixels);
    const Tev::Pictures::PictureRead& picture = read.picture;
    if (read.outcome == Plotwise::BackgroundRead::Outcome::read) {
        submit_background(std::move(read.background));
        return;
    }
    const auto& texts = Plotwise::section("MyFrame");
    // No file name is given in these sentences, since a pasted picture has none; otherwise the
    // refusals are told apart as for a file.
    if (picture.outcome == Tev::Pictures::PictureRead::Outcome::too_large)
        tell_background(texts.format(Plotwise::frame_pasted_picture_too_large,
                                     {std::to_string(picture.width).c_str(), std::to_string(picture.height).c_str(),
                                      std::to_string(config.max_background_megapixels).c_str()}));
    else
        tell_background(texts.format(
            Plotwise::frame_pasted_picture_refused,
            {Tev::Pictures::refusal_text(picture, Tev::Pictures::megapixels(config.max_background_megapixels)).c_str()}));
}

// An empty picture is submitted like any other, so clearing can be undone too.
void MyFrame::on_clear_background(wxCommandEvent&) { submit_background(Plotwise::BackgroundPicture()); }

void MyFrame::on_maximize(wxMaximizeEvent& event)
{
    // One re-layout for the maximized size; notices arriving before it ran
    // ask for no other.
    if (!maximize_layout_pending) {
        // Raised before the call is queued and lowered only after the size event, so notices that
        // the re-layout itself causes are ignored too.
        maximize_layout_pending = true;
        // Runs after the events now pending, when the window has its maximized size.
        CallAfter([this] {
            ++maximize_layouts;
            aui.Update();
            SendSizeEvent();
            maximize_layout_pending = false;
        });
    }
    event.Skip();
}
