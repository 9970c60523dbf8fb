/*
 * Runs the main window: a left column to choose a device type and its connection, and a notebook
 * with the pages of that type. Most paths meet in current_type: a click, a search, a posted event
 * or a language switch sets or re-reads it, and show_device_type then loads the stored settings
 * and rebuilds the pages. The controls hold the connection being edited, and methods copy it to
 * the configuration or into a PathConnection. Work that deletes pages is often posted, because the
 * page or key handler asking for it may still be running. Idle handlers keep the menu hints
 * current and save changed settings. Closing may take several passes, since a session, a link or
 * the update dialog has to end first.
 */
#include "apps/tunevo/shell/main_frame.h"

#include "gui/modal.h"
#include "gui/page_events.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/shell/core/connection_rules.h"
#include "apps/tunevo/shell/core/palette_captions.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/loopback_dialog.h"
#include "apps/tunevo/shell/program_icon.h"
#include "foundation/local_strings.h"
#include "foundation/registry_manager.h"
#include "foundation/string_files.h"
#include "foundation/trace.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/labels.h"
#include "gui/quit_key.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"
#include "gui/tool_palette.h"
#include "gui/window_placement.h"
#include "gui/wx_string.h"
#include "pictures/toolkit_images.h"
#include "tunevo/summary/config_summary.h"

#include <wx/clipbrd.h>
#include <wx/filesys.h>
#include <wx/html/htmprint.h>
#include <wx/iconbndl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <sstream>

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Gui::MyCheckBox;
using Tev::Gui::show_find_face;
using Tev::Gui::MyChoice;
using Tev::Gui::MySpinCtrl;
using Tev::Gui::ToolPalette::Palette;
using Tev::Gui::ToolPalette::Tool;
using Tev::Gui::ToolPalette::ToolSelectedEvent;

using Tev::Gui::MyStaticText;
using Tev::Gui::MyTextCtrl;

namespace {

// The rates fill_baud_rates can offer, in the order shown. select_baud_rate can add others to the
// list.
const uint4 baud_rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// An event of the frame that names a model or a page.
class FrameEvent : public Tev::Event {
public:
    FrameEvent(uint4 type, Tev::EventReceiver* receiver) : Event(type, receiver) {}
    // Set for event_setup_device. A name is carried, not the type itself: switch_device_type looks
    // it up when the event arrives, and a model gone from the catalogue by then is ignored.
    StrUni model;
    // Set for event_delete_pages: the page to keep, or null to delete them all. delete_pages only
    // compares the address, so a page destroyed before the event arrives does no harm.
    wxWindow* page = nullptr;
};

// Exact comparison, with letter case. The lengths are compared first and bound the views, so the
// texts need not end at the first null character.
bool same_text(const StrUni& a, const StrUni& b)
{
    return a.length() == b.length() &&
           std::u16string_view(a.c_str(), a.length()) == std::u16string_view(b.c_str(), b.length());
}

bool contains_no_case(const wxString& text, const wxString& part)
{
    // Both sides are lowered, so "kv9" finds "KV9 Series".
    return text.Lower().Find(part.Lower()) != wxNOT_FOUND;
}

// A type is listed when the search text is empty or found in its description
// or model name, in any letter case.
bool search_matches(const Device& type, const wxString& filter)
{
    return filter.empty() || contains_no_case(make_wx_string(type.get_description()), filter) ||
           contains_no_case(make_wx_string(type.get_model_name()), filter);
}

// The width a box sizer takes with every item it holds shown, hidden ones
// too: a sizer measures only what is shown, so a column measured while a row
// is hidden is too narrow for it once it shows.
int width_with_all_shown(const wxSizer& sizer)
{
    // Walks the items itself and calls itself for nested sizers. Widths add up in a horizontal
    // sizer; elsewhere the widest counts. A 150 pixel label with a border of 10 left and right
    // counts 170. The sizer's own minimum is not read, so a width set from an earlier result does
    // not feed back and the column can become narrower again.
    const auto* box = dynamic_cast<const wxBoxSizer*>(&sizer);
    const bool across = box != nullptr && box->GetOrientation() == wxHORIZONTAL;
    int width = 0;
    for (const wxSizerItem* item : sizer.GetChildren()) {
        int own = 0;
        if (item->IsWindow())
            own = item->GetWindow()->GetEffectiveMinSize().x;
        else if (item->IsSizer())
            own = width_with_all_shown(*item->GetSizer());
        else if (item->IsSpacer())
            own = item->GetSpacer().x;
        if (item->GetFlag() & wxLEFT)
            own += item->GetBorder();
        if (item->GetFlag() & wxRIGHT)
            own += item->GetBorder();
        width = across ? width + own : std::max(width, own);
    }
    return width;
}

// The keys of the File menu's items, shown beside their texts: Alt+M is the
// frame's accelerator, Ctrl+Q the program's quit key.
wxString file_item_label(int id, uint4 text)
{
    // The part after the tab is the key of the item. Setting a label without it would drop the
    // key, so create_menus and set_texts both take File labels from here. Ids without a key get
    // the plain text.
    wxString label = frame_text(text);
    if (id == MyFrame::id_offline_mode)
        label += "\tAlt+M";
    else if (id == MyFrame::id_exit)
        label += "\tCtrl+Q";
    return label;
}

} // namespace

namespace {

// Where the frame opens: its saved place moved onto a display, else centred
// on the primary one (no configuration: the toolkit's default).
wxRect opening_place(const Tev::SharedPtr<AppConfig>& config)
{
    // The base class is constructed with this place before the constructor's body can refuse a
    // null configuration, so null has to be survived here.
    if (!config)
        return wxRect(wxDefaultPosition, wxSize(500, 350));
    // frame_place_read tells a stored place from mere defaults. A stored place may lie on a
    // display that is no longer attached, hence the check against the displays.
    return config->frame_place_read
               ? Tev::Gui::placed_on_displays(
                     wxRect(config->frame_x, config->frame_y, config->frame_width, config->frame_height))
               : Tev::Gui::centred_on_primary_display(wxSize(config->frame_width, config->frame_height));
}

} // namespace

// The order of the body matters: translations before any control takes its text, the library
// before the types are synced, the controls before the rates and the palette are filled, and the
// handlers last. Services that are given replace the defaults for the catalogue, library, timer
// and engine library.
MyFrame::MyFrame(const Tev::SharedPtr<AppConfig>& config_, const FrameServices& services)
    // Made at its place: GTK tells a window manager the place a window asks
    // for only when the window is made there; one set later, before it is
    // shown, is not asked for, and the manager puts it where it likes.
    : wxFrame(nullptr, wxID_ANY, frame_text(FrameText::title), opening_place(config_).GetPosition(),
              wxSize(500, 350), wxDEFAULT_FRAME_STYLE, "frame"),
      config(config_),
      catalogue(services.catalogue != nullptr ? services.catalogue : &device_types()),
      on_destroyed(services.on_destroyed)
{
    if (!config)
        throw Tev::SharedPtrException<AppConfig>();

    // The translations of the user's language, and the languages offered.
    StrAsc languages_folder = Tev::StringLoader::get_installed_languages();
    // Must come before create_menus and create_controls, whose texts are fetched once as the items
    // are made.
    if (languages_folder.length() != 0)
        Tev::StringLoader::load_language(languages_folder, Tev::StringLoader::get_language_id());
    Tev::StringLoader::list_languages(languages, "tunevo", AppConfig::product_version, languages_folder, false);

    join_toolbar();

    // A library handed in is shared with whoever gave it; otherwise the frame opens its own from
    // the configured folder.
    if (services.library.valid())
        library = services.library.get();
    else
        library.bind(new Tev::Tunevo::LibraryManager(config->library_dir));
    sync_device_types();
    timer = services.timer;
    // Needs the timer set just before: without one start_update_check returns and no check is made
    // in this run.
    start_update_check();
    // Posted, so that the message box opens from the event loop and not in the middle of
    // construction.
    if (!library->get_read_errors().empty())
        (new FrameEvent(event_library_errors, this))->post();

    // Must exist before a type is shown, because show_device_type passes it to the pages it
    // creates.
    server.bind(new Server(config,
                           services.engine_library.length() != 0 ? services.engine_library
                                                                 : Veyra::Win32::VeyralibLoader::default_library_file()));
    set_frame_icon();
    create_menus();
    create_controls();
    // The full range, until show_device_type narrows it to what the chosen type supports.
    fill_baud_rates(1200, 115200);
    // Fills the list and posts an event for the last model used, so its pages are made after the
    // constructor has finished.
    fill_device_palette(true);
    layout_controls();

    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, WXK_TAB, id_next_page},
        {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_TAB, id_previous_page},
        {wxACCEL_ALT, 'D', id_disconnect_key},
        {wxACCEL_ALT, 'C', id_connect_key},
        {wxACCEL_NORMAL, WXK_F5, id_refresh_pages},
        {wxACCEL_ALT, 'M', id_offline_mode},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    // Ctrl+Q is File > Exit wherever the focus is (a page may keep every key).
    Tev::Gui::bind_quit_key(this, [this] {
        // Sent as the menu command itself, so the key takes the same path as the menu item,
        // through on_exit.
        wxCommandEvent exit(wxEVT_MENU, id_exit);
        ProcessWindowEvent(exit);
    });

    search->SetFocus();
    Bind(wxEVT_CLOSE_WINDOW, &MyFrame::on_close_window, this);
    Bind(Tev::Gui::ToolPalette::EVT_TOOL_SELECTED, &MyFrame::on_tool_selected, this, id_palette);
    Bind(wxEVT_TEXT, &MyFrame::on_search_text, this, id_search);
    // Clearing the field sends a text event, so on_search_text refills the list without further
    // work here.
    Bind(wxEVT_SEARCHCTRL_CANCEL_BTN, [this](wxCommandEvent&) { search->Clear(); }, id_search);
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { pick_search_match(); }, id_search);
    Bind(wxEVT_SEARCHCTRL_SEARCH_BTN, [this](wxCommandEvent&) { pick_search_match(); }, id_search);
    Bind(wxEVT_TOGGLEBUTTON, &MyFrame::on_direct, this, id_direct);
    Bind(wxEVT_TOGGLEBUTTON, &MyFrame::on_ip, this, id_ip);
    Bind(wxEVT_CHECKBOX, &MyFrame::on_specify_address, this, id_specify_address);
    Bind(wxEVT_TEXT, &MyFrame::on_port_check, this, id_port);
    Bind(wxEVT_MENU, &MyFrame::on_exit, this, id_exit);
    Bind(wxEVT_MENU, &MyFrame::on_own_address, this, id_own_address);
    Bind(wxEVT_MENU, &MyFrame::on_show_categories, this, id_show_categories);
    Bind(wxEVT_MENU, &MyFrame::on_store_logs, this, id_store_logs);
    Bind(wxEVT_MENU, &MyFrame::on_about, this, id_about);
    Bind(wxEVT_MENU, &MyFrame::on_printer_setup, this, id_printer_setup);
    Bind(wxEVT_MENU, &MyFrame::on_print, this, id_print);
    Bind(wxEVT_MENU, &MyFrame::on_print, this, id_print_preview);
    Bind(wxEVT_MENU, &MyFrame::on_language, this, id_language_first, id_language_last);
    // Binds an id range: id_previous_page must not be greater than id_next_page, and other ids
    // must not be placed between them. The two connect keys below are bound the same way.
    Bind(wxEVT_MENU, &MyFrame::on_page_step, this, id_previous_page, id_next_page);
    Bind(wxEVT_MENU, &MyFrame::on_refresh_pages, this, id_refresh_pages);
    Bind(wxEVT_BUTTON, &MyFrame::on_connect, this, id_connect);
    Bind(wxEVT_MENU, &MyFrame::on_connect, this, id_connect);
    // The keys act as the button does once the key is handled: the pages a
    // disconnect deletes may hold the key's own window. Alt+D only ever
    // disconnects.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // Taken out of the event now, because the event no longer exists when the deferred call
        // runs. The state is tested in that call, so it is the one at that moment.
        const bool connects = event.GetId() == id_connect_key;
        CallAfter([this, connects] {
            if (!connects && state == state_idle)
                return;
            wxCommandEvent pressed(wxEVT_BUTTON, id_connect);
            on_connect(pressed);
        });
    }, id_connect_key, id_disconnect_key);
    Bind(wxEVT_BUTTON, &MyFrame::on_search_address, this, id_search_address);
    for (int id : {int(id_back_up), int(id_data_recovery)})
        Bind(wxEVT_MENU, &MyFrame::on_backup_menu, this, id);
    Bind(wxEVT_MENU, &MyFrame::on_restore_logger, this, id_restore);
    Bind(wxEVT_MENU, &MyFrame::on_offline_mode, this, id_offline_mode);
    Bind(wxEVT_MENU, &MyFrame::on_serial_port_test, this, id_serial_port_test);
    Bind(wxEVT_MENU, &MyFrame::on_browse_config, this, id_browse_config);
    Bind(wxEVT_MENU, &MyFrame::on_check_updates, this, id_check_updates);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &MyFrame::on_page_changed, this, id_notebook);
    // Idle time comes before a menu is opened, so the hints beside greyed items are up to date by
    // then.
    Bind(wxEVT_IDLE, &MyFrame::label_backup_items, this);
    // Settings are written as they change: a crash or a kill loses none.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // Handlers bound later are called first, so without Skip label_backup_items, bound just
        // above, would not get idle events.
        event.Skip();
        config->save_changes();
    });
    // Only items that depend on the frame's state are asked for here. Print and Print Preview
    // follow the current page and are set in on_page_changed.
    for (int id : {int(id_back_up), int(id_restore), int(id_data_recovery), int(id_offline_mode), int(id_own_address),
                   int(id_show_categories), int(id_store_logs)})
        Bind(wxEVT_UPDATE_UI, &MyFrame::on_update_menu, this, id);
}

MyFrame::~MyFrame()
{
    // The update check holds a callback into this frame, so it goes before anything that callback
    // would use.
    update_check.reset();
    release_facilitator();
    // Pages first: a page may ask its device type to forget it.
    if (notebook != nullptr)
        notebook->DeleteAllPages();
    // After the pages and before the list is emptied: a session must not outlive the frame, and
    // the types are still reachable here.
    for (const auto& type : *catalogue)
        type->end_session();
    catalogue->clear();
    current_type.clear();
    // The frame owns the printer through a plain pointer. It goes after the pages, which are
    // handed it with each print event.
    delete printer;
    printer = nullptr;
    toolbar.clear();
    toolbar_router.clear();
    // Comes last, when the catalogue is empty and the toolbar is left, so the receiver may take
    // the frame's work as done.
    if (on_destroyed)
        on_destroyed();
}

// The toolbar is optional. With no port in the environment the frame works without it in silence;
// a value that names no port, or a failed join, is reported on stderr and start-up goes on.
void MyFrame::join_toolbar()
{
    uint2 port = 0;
    if (!Tev::toolbar_port_from_environment(port)) {
        wxString given;
        if (wxGetEnv("ToolbarPort", &given))
            std::fprintf(stderr, "Tunevo: ToolbarPort \"%s\" names no port; working without the launcher toolbar.\n",
                         given.utf8_str().data());
        return;
    }
    try {
        toolbar.bind(new Tev::ToolbarCommunicator);
        toolbar_router = Tev::join_toolbar(*toolbar, this, AppConfig::product_name, port);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tunevo: the launcher toolbar at port %u could not be joined: %s\n", unsigned(port),
                     e.what());
        // If the join fails the communicator exists already. Both handles are emptied, so that
        // code testing one of them does not meet half a connection.
        toolbar.clear();
        toolbar_router.clear();
    }
}

void MyFrame::set_frame_icon()
{
    // Emptied first, so that a reason left here belongs to this attempt.
    icon_problem.clear();
    if (config->customisation && config->customisation->has_attr(u"icon")) {
        const std::string location = config->customisation->get_attr_str(u"icon").to_utf8().c_str();
        // Keeps the toolkit from showing its own error messages while the file is opened and read;
        // the reason goes into icon_problem instead.
        wxLogNull quiet;
        wxFileSystem files;
        std::unique_ptr<wxFSFile> file(files.OpenFile(wxString::FromUTF8(location)));
        // The icon's bytes meet the picture reader, under the bound of icons.
        Tev::Pictures::PictureRead read;
        // The answer for a file that does not open. A stream that does open replaces it with the
        // reader's own result.
        read.outcome = Tev::Pictures::PictureRead::Outcome::unreadable;
        read.fault = "it cannot be opened";
        if (file && file->GetStream() != nullptr)
            read = Tev::Pictures::read_picture_stream(*file->GetStream(), Tev::Pictures::max_icon_pixels);
        if (read.is_read()) {
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(Tev::Pictures::to_image(read.picture)));
            wxIconBundle bundle;
            bundle.AddIcon(icon);
            SetIcons(bundle);
            return;
        }
        // A customisation icon that cannot be shown leaves the program's own, and says why.
        icon_problem = "The customisation's icon \"" + location + "\" is not shown: " +
                       Tev::Pictures::refusal_text(read, Tev::Pictures::max_icon_pixels) + ". Tunevo shows its own.";
    }
    wxIcon icon;
    icon.CopyFromBitmap(program_icon());
    SetIcon(icon);
}

// The menus go in as File, Language (if made), Backup, Options, Help. set_texts relabels them by
// position and relies on this order. The bar owns the menus and the frame owns the bar, so nothing
// is deleted here.
void MyFrame::create_menus()
{
    menu_bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(id_browse_config, frame_text(FrameText::browse_config));
    file->Append(id_printer_setup, frame_text(FrameText::printer_setup));
    file->Append(id_print, frame_text(FrameText::print));
    file->Append(id_print_preview, frame_text(FrameText::print_preview));
    file->AppendSeparator();
    file->Append(id_offline_mode, file_item_label(id_offline_mode, FrameText::offline_mode_item));
    file->AppendSeparator();
    file->Append(id_exit, file_item_label(id_exit, FrameText::exit_app), frame_text(FrameText::exit_help));
    menu_bar->Append(file, frame_text(FrameText::file_menu));

    // With one language or none there is no choice to offer. language_menu then stays null, which
    // set_texts checks for.
    if (languages.size() > 1) {
        language_menu = new wxMenu;
        uint4 current = Tev::StringLoader::get_current_language();
        // Without a current language the item of language 1033 gets the check mark, if it is among
        // those offered.
        if (current == 0)
            current = 1033;
        // The id encodes the index: languages[i] has id_language_first + i, and on_language
        // subtracts to get i back. Languages beyond id_language_last get no item, as their ids
        // would run into others.
        for (std::size_t i = 0; i < languages.size() && id_language_first + int(i) <= id_language_last; ++i) {
            language_menu->AppendCheckItem(id_language_first + int(i),
                                           make_wx_string(Tev::StringLoader::get_language_name(languages[i])));
            language_menu->Check(id_language_first + int(i), languages[i] == current);
        }
        menu_bar->Append(language_menu, frame_text(FrameText::language_menu));
    }

    auto* backup = new wxMenu;
    backup->Append(id_back_up, frame_text(FrameText::back_up_logger));
    backup->Append(id_restore, frame_text(FrameText::restore_logger));
    backup->Append(id_data_recovery, frame_text(FrameText::data_recovery));
    menu_bar->Append(backup, frame_text(FrameText::backup_menu));

    auto* options = new wxMenu;
    options->Append(id_own_address, frame_text(FrameText::pelgram_address_item));
    options->AppendCheckItem(id_show_categories, frame_text(FrameText::show_categories));
    options->AppendCheckItem(id_store_logs, frame_text(FrameText::store_logs));
    menu_bar->Append(options, frame_text(FrameText::options_menu));

    auto* help = new wxMenu;
    help->Append(id_check_updates, frame_text(FrameText::check_updates), frame_text(FrameText::check_updates_help));
    help->Append(id_about, frame_text(FrameText::about), frame_text(FrameText::about_help));
    help->Append(id_serial_port_test, frame_text(FrameText::serial_port_test),
                 frame_text(FrameText::serial_port_test_help));
    menu_bar->Append(help, frame_text(FrameText::help_menu));
    SetMenuBar(menu_bar);
}

void MyFrame::create_controls()
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    printer = new wxHtmlEasyPrinting(frame_text(FrameText::printout), this);
    printer->SetStandardFonts(8);
    printer->GetPageSetupData()->GetPrintData().SetOrientation(wxPORTRAIT);

    // Made in the order the keyboard visits them: the left column from top to
    // bottom, then the pages.
    device_type_label = new wxStaticText(panel, wxID_ANY, frame_text(FrameText::device_type));
    // wxTE_PROCESS_ENTER makes Enter arrive as a text event, which picks a match. Without it Enter
    // would press the default button, Connect.
    search = new wxSearchCtrl(panel, id_search, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    search->ShowCancelButton(true);
    // Key events do not travel up to the parent window, so this handler and those of the palette
    // are bound on the controls themselves.
    search->Bind(wxEVT_KEY_DOWN, &MyFrame::on_search_key, this);
    palette = new Palette(panel, id_palette, 5);
    palette->Bind(wxEVT_KEY_DOWN, &MyFrame::on_palette_key, this);
    palette->Bind(wxEVT_CONTEXT_MENU, &MyFrame::on_palette_menu, this);
    connection_type_label = new wxStaticText(panel, wxID_ANY, frame_text(FrameText::connection_type));
    wxFont bold = connection_type_label->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    bold.SetPointSize(bold.GetPointSize() + 2);
    connection_type_label->SetFont(bold);
    direct_button = new wxToggleButton(panel, id_direct, frame_text(FrameText::direct));
    direct_button->SetValue(true);
    ip_button = new wxToggleButton(panel, id_ip, frame_text(FrameText::ip));
    port_label = new MyStaticText(panel, wxID_ANY, frame_text(FrameText::communication_port),
                                  frame_text(FrameText::port_tip));
    port_selector = new Tev::Gui::Connect::SerialPortSelector(panel, id_port, wxString(), wxDefaultPosition,
                                                              wxDefaultSize, true);
    port_selector->library = library;
    tcp_password_label =
        new MyStaticText(panel, wxID_ANY, frame_text(FrameText::tcp_password), frame_text(FrameText::tcp_password_tip));
    tcp_password_field = new wxTextCtrl(panel, id_tcp_password, wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxTE_PASSWORD, wxDefaultValidator, "text");
    encryption_key_label = new MyStaticText(panel, wxID_ANY, frame_text(FrameText::encryption_key),
                                            frame_text(FrameText::encryption_key_tip));
    encryption_key_field =
        new wxTextCtrl(panel, id_encryption_key, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    baud_label = new MyStaticText(panel, wxID_ANY, frame_text(FrameText::baud_rate), frame_text(FrameText::baud_rate_tip));
    baud_choice = new MyChoice(panel, id_baud_rate);
    specify_address = new MyCheckBox(panel, id_specify_address, frame_text(FrameText::specify_pelgram_address));
    specify_address->SetName("MyCheckBox");
    specify_address->SetToolTip(frame_text(FrameText::specify_address_tip));
    address_label = new wxStaticText(panel, wxID_ANY, frame_text(FrameText::pelgram_address));
    // 1 to 4094 is the range show_device_type accepts from the configuration and the one
    // on_own_address allows.
    address_spin = new MySpinCtrl(panel, id_pelgram_address, 1, 4094, 1);
    search_address_button =
        new wxButton(panel, id_search_address, wxS("?"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    show_find_face(search_address_button);
    search_address_button->SetToolTip(frame_text(FrameText::search_tip));
    connect_button = new wxButton(panel, id_connect, frame_text(FrameText::connect));
    // Enter in a plain field of the panel presses this button.
    connect_button->SetDefault();
    connect_button->SetToolTip(frame_text(FrameText::connect_operation));
    notebook = new wxNotebook(panel, id_notebook, wxDefaultPosition, wxDefaultSize, 0, "notebook");
}

// Stacks the left column and puts the notebook beside it. Rows that apply only to some types or
// modes are added too; update_connection_controls shows or hides them later.
void MyFrame::layout_controls()
{
    wxWindow* panel = notebook->GetParent();
    left_sizer = new wxBoxSizer(wxVERTICAL);
    left_sizer->Add(device_type_label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    left_sizer->AddSpacer(3);
    left_sizer->Add(search, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    left_sizer->AddSpacer(2);
    // The only item of the column with a proportion, so the palette takes spare height and gives
    // it up first when the window is low.
    left_sizer->Add(palette, 1, wxEXPAND);
    left_sizer->AddSpacer(10);
    left_sizer->Add(connection_type_label, 0, wxALIGN_CENTRE_HORIZONTAL);
    left_sizer->AddSpacer(3);
    auto* toggles = new wxBoxSizer(wxHORIZONTAL);
    toggles->Add(direct_button, 1);
    toggles->Add(ip_button, 1);
    left_sizer->Add(toggles, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    left_sizer->AddSpacer(10);
    // A row is a label, a gap of 3 and the field with 10 below it. The gap is an item of its own
    // and stays when label and field are hidden.
    auto add_row = [&](wxWindow* label, wxWindow* field) {
        left_sizer->Add(label, 0, wxLEFT | wxRIGHT, 10);
        left_sizer->AddSpacer(3);
        left_sizer->Add(field, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    };
    add_row(port_label, port_selector);
    add_row(tcp_password_label, tcp_password_field);
    add_row(encryption_key_label, encryption_key_field);
    left_sizer->Add(baud_label, 0, wxLEFT | wxRIGHT, 10);
    left_sizer->AddSpacer(3);
    left_sizer->Add(baud_choice, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    left_sizer->AddSpacer(3);
    left_sizer->Add(specify_address, 0, wxLEFT | wxRIGHT, 10);
    left_sizer->AddSpacer(5);
    address_row = new wxBoxSizer(wxHORIZONTAL);
    address_row->AddSpacer(15);
    address_row->Add(address_label, 0, wxTOP, 4);
    address_row->AddSpacer(2);
    address_row->Add(address_spin, 0, wxBOTTOM, 10);
    // The theme's find picture makes a wider button than a symbol does.
    address_row->AddSpacer(2);
    address_row->Add(search_address_button, 0, wxALIGN_CENTRE_VERTICAL | wxBOTTOM, 10);
    left_sizer->Add(address_row, 0, wxLEFT | wxRIGHT, 10);
    left_sizer->Add(connect_button, 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, 10);

    // Set before the first layout, so the column starts as wide as its widest state.
    // fit_left_column repeats it whenever texts or rows change.
    left_sizer->SetMinSize(wxSize(width_with_all_shown(*left_sizer), -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left_sizer, 0, wxEXPAND);
    row->Add(notebook, 1, wxEXPAND);
    panel->SetSizer(row);
    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(panel, 1, wxEXPAND);
    SetSizer(frame_sizer);
    // Small enough for a 1024 by 600 screen: the palette gives up the height.
    SetMinSize(wxSize(1024, 600));
    // A working size for the first layout. show_placed gives the window its real place and size.
    SetSize(wxSize(1024, 768));
    Layout();
}

// A customisation's own title wins over the translated one. show_device_type applies the result
// each time a type is shown.
wxString MyFrame::title_text() const
{
    if (config->customisation && config->customisation->has_attr(u"title"))
        return make_wx_string(config->customisation->get_attr_str(u"title"));
    return frame_text(FrameText::title);
}

// Brings the catalogue in line with the library. Call it after each change of library and refill
// the palette afterwards, because the rows there were made from the types as they were.
void MyFrame::sync_device_types()
{
    if (!library)
        throw Tev::SharedPtrException<Tev::Tunevo::LibraryManager>();
    catalogue->sync(*library, config->factory, make_generic_device);
}

// Both limits are inclusive. The selected rate is kept if the new range still holds it: with 9600
// selected, a range of 1200 to 19200 keeps it. With 115200 selected the same range leaves nothing
// selected, and save_connection_settings then stores 0.
void MyFrame::fill_baud_rates(uint4 min_rate, uint4 max_rate)
{
    wxString selected = baud_choice->GetStringSelection();
    baud_choice->Clear();
    for (uint4 rate : baud_rates)
        if (rate >= min_rate && rate <= max_rate)
            baud_choice->Append(wxString::Format("%u", rate));
    if (!selected.empty())
        baud_choice->SetStringSelection(selected);
}

// Reads the rates back from the control, so one that select_baud_rate added is included. An entry
// that is not a number is left out.
std::vector<uint4> MyFrame::get_baud_rates()
{
    std::vector<uint4> rates;
    for (unsigned int i = 0; i < baud_choice->GetCount(); ++i) {
        unsigned long rate = 0;
        if (baud_choice->GetString(i).ToULong(&rate))
            rates.push_back(uint4(rate));
    }
    return rates;
}

// A rate missing from the list is appended at the end, out of numeric order, so that what is in
// use can be shown. It stays until fill_baud_rates next rebuilds the list.
void MyFrame::select_baud_rate(uint4 rate, bool enable)
{
    wxString text = wxString::Format("%u", rate);
    int at = baud_choice->FindString(text);
    if (at == wxNOT_FOUND)
        at = baud_choice->Append(text);
    baud_choice->SetSelection(at);
    baud_choice->Enable(enable);
}

// Rebuilds the list from the catalogue and the search text. With select_last it also restores
// which categories are open and has the last model set up again; a refill while the user types
// passes false and leaves the chosen type alone.
void MyFrame::fill_device_palette(bool select_last)
{
    wxString filter = search->GetValue();
    palette->remove_all_categories();
    // The tools are gone with the categories, so the handle and the kept captions are dropped too.
    // update_favourites then builds its category anew, before the others, which puts Favorites at
    // the top.
    favourites_category.clear();
    favourites.clear();
    update_favourites(false);

    const bool categories = config->view_categories;
    for (const auto& type : *catalogue) {
        // Emptied before the tests below, so a type that is not listed ends up without a tool.
        // on_search_text takes that as hidden by the search.
        type->set_palette_tool(Device::tool_handle());
        if (!type->is_included(config->customisation))
            continue;
        wxString description = make_wx_string(type->get_description());
        wxString model = make_wx_string(type->get_model_name());
        if (!search_matches(*type, filter))
            continue;
        // Without categories all types go under the single heading "Devices".
        wxString category = categories ? make_wx_string(type->get_category()) : frame_text(FrameText::devices);
        type->set_palette_tool(palette->add_tool(-1, model, description, wxBitmap(), category, category, 0));
        // Posted and not done here, since the list is still being filled and the pages need a
        // complete frame. Names are compared exactly.
        if (select_last && same_text(type->get_model_name(), StrUni(config->last_model, true))) {
            auto* event = new FrameEvent(event_setup_device, this);
            event->model = type->get_model_name();
            event->post();
        }
    }
    // The saved state names categories and can only be applied once they exist. On a first run
    // with nothing saved, the categories start closed.
    if (select_last) {
        if (config->palette_config.length() != 0)
            palette->restore_state(config->palette_config);
        else if (categories)
            palette->close_all_categories();
    }
    palette->Refresh();
}

// Rebuilds Favorites from the models connected to lately. That list only decides which types
// belong here; the rows follow the order of the catalogue. It does nothing when categories are
// off. Pass refresh as false when the caller redraws the palette itself.
void MyFrame::update_favourites(bool refresh)
{
    if (!config->view_categories)
        return;
    // The recent models as they stand in the catalogue, with the search
    // applied as to the other categories.
    std::list<StrUni> recent_models = config->get_recent_models(10);
    const wxString filter = search->GetValue();
    std::vector<Tev::SharedPtr<Device>> listed;
    std::vector<Tev::Tunevo::FavouriteType> listed_facts;
    std::list<StrUni> recent;
    for (const auto& type : *catalogue) {
        // Of two types of one name, only the one connected as (older files
        // name no category: both).
        const auto record = config->models.find(type->get_model_name().to_utf8());
        // Empty both for a model without a record and for a record that names no category. Either
        // way the category does not limit the choice below.
        const StrAsc connected_as = record == config->models.end() ? StrAsc() : record->second.last_connect_category;
        // A category that no type of the model carries now (one renamed
        // since) names none of them: the model's types are all listed.
        const bool carried = std::any_of(catalogue->begin(), catalogue->end(), [&](const auto& other) {
            return same_text(other->get_model_name(), type->get_model_name()) &&
                   other->get_category().to_utf8() == connected_as;
        });
        // The name must be among the recent ones, and the category must match where one is known
        // and still in use. If a model exists in categories A and B and was last connected as B,
        // only the type in B is listed.
        const bool is_recent =
            std::any_of(recent_models.begin(), recent_models.end(),
                        [&](const StrUni& name) { return same_text(name, type->get_model_name()); }) &&
            (connected_as.length() == 0 || !carried || connected_as == type->get_category().to_utf8());
        if (!is_recent || !type->is_included(config->customisation) || !search_matches(*type, filter)) {
            // Its handle is emptied, or on_tool_selected and show_device_type could take it for a
            // listed favourite.
            type->set_favourites_tool(Device::tool_handle());
            continue;
        }
        // listed and listed_facts grow together: captions[i] below is used as the caption of
        // listed[i].
        listed.push_back(type);
        listed_facts.push_back({type->get_model_name(), type->get_category(), type->get_description()});
    }
    const std::vector<StrUni> captions = Tev::Tunevo::favourite_captions(listed_facts);
    recent.assign(captions.begin(), captions.end());
    if (!favourites_category) {
        favourites_category = palette->add_category(-1, frame_text(FrameText::favourites),
                                                    frame_text(FrameText::favourites), -1);
        favourites.clear();
        // A new category is filled even when the list matches the one kept.
        favourites.push_back(StrUni());
    }
    bool same = recent.size() == favourites.size() &&
                std::equal(recent.begin(), recent.end(), favourites.begin(), same_text);
    // When the captions are the same in the same order, the rows and the types' handles of them
    // stay, which spares a rebuild. Otherwise the rows are made again and each listed type gets
    // the handle of its new one.
    if (!same) {
        favourites_category->clear_tools();
        favourites.assign(recent.begin(), recent.end());
        for (std::size_t i = 0; i < listed.size(); ++i)
            listed[i]->set_favourites_tool(favourites_category->add_tool(
                -1, wxBitmap(), make_wx_string(captions[i]), make_wx_string(listed[i]->get_description())));
    }
    if (refresh)
        palette->Refresh();
}

// A type can stand in the list twice, in its category and in Favorites, so both handles are
// compared. The row is selected already, hence false to show_device_type. A tool that belongs to
// no type changes nothing.
void MyFrame::on_tool_selected(ToolSelectedEvent& event)
{
    auto* tool = event.get_tool();
    for (const auto& type : *catalogue) {
        if (type->get_palette_tool().get_rep() == tool || type->get_favourites_tool().get_rep() == tool) {
            current_type = type;
            show_device_type(false);
            config->last_model = current_type->get_model_name().to_utf8();
            config->changed = true;
            palette->Refresh();
            return;
        }
    }
}

void MyFrame::on_search_text(wxCommandEvent&)
{
    // False, because the last model must not be set up again with each letter typed.
    fill_device_palette(false);
    // The pages on the right are the type chosen in the list: one the search
    // hides is left (its pages go and Connect waits for a choice), one it
    // still lists stays chosen there. The search is off while connected.
    if (!current_type || state != state_idle)
        return;
    // The row in Favorites is preferred when there is one. The refill made new rows, so the
    // selection has to be set again.
    const auto& tool = current_type->get_favourites_tool() ? current_type->get_favourites_tool()
                                                           : current_type->get_palette_tool();
    if (tool) {
        palette->select_tool(tool.get_rep(), false);
        palette->Refresh();
        return;
    }
    // Pages go before the session ends, as in the destructor, because they may still use their
    // type. Connect is enabled again when show_device_type shows a type that can be configured.
    delete_pages();
    current_type->end_session();
    current_type.clear();
    connect_button->Disable();
}

namespace {

// Categories without tools are passed over. With favourites present the result is the first of
// them, since that category is added first. Null means the search matches nothing.
Tool* first_listed_tool(const Palette& palette)
{
    for (const auto& category : palette.get_categories())
        if (!category->get_tools().empty())
            return category->get_tools().front().get_rep();
    return nullptr;
}

} // namespace

void MyFrame::on_search_key(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Other keys, and Down with a modifier, go on to the text field; without Skip typing there
    // would stop working.
    if ((code != WXK_DOWN && code != WXK_NUMPAD_DOWN) || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    // Down goes on into the list, at the first match when none is chosen.
    if (palette->get_current_tool() == nullptr)
        if (Tool* first = first_listed_tool(*palette))
            palette->select_tool(first, true);
    focus_palette();
}

void MyFrame::on_palette_menu(wxContextMenuEvent& event)
{
    // From the keyboard the menu is the chosen row's.
    Tool* tool = event.GetPosition() == wxDefaultPosition
                     ? palette->get_current_tool()
                     : palette->tool_at(palette->ScreenToClient(event.GetPosition()));
    // The menu is offered on Favorites rows alone; empty space and rows of other categories get
    // none.
    if (tool == nullptr || !favourites_category || tool->get_category() != favourites_category.get_rep())
        return;
    wxMenu menu;
    menu.Append(id_remove_favourite, frame_text(FrameText::remove_favourite));
    // Dismissing the menu returns another value, so nothing is removed.
    if (palette->GetPopupMenuSelectionFromUser(menu) == id_remove_favourite)
        remove_favourite(tool);
}

// Forgets the model's connection in the configuration and lets update_favourites drop the row. A
// tool that is no type's favourite is ignored.
void MyFrame::remove_favourite(Tool* tool)
{
    for (const auto& type : *catalogue) {
        if (type->get_favourites_tool().get_rep() != tool)
            continue;
        // Asked before the refill, which destroys the row. After it the pointer must not be
        // followed.
        const bool chosen = palette->get_current_tool() == tool;
        config->forget_connection(type->get_model_name().to_utf8());
        // Refilled: the tool is gone, and with it the type's handle of it.
        update_favourites(true);
        // The type stays current and its pages stay open, so the selection moves to its row in the
        // ordinary category, if the search leaves one there.
        if (chosen && type == current_type && type->get_palette_tool())
            palette->select_tool(type->get_palette_tool().get_rep(), false);
        return;
    }
}

void MyFrame::on_palette_key(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if ((code == WXK_DELETE || code == WXK_NUMPAD_DELETE) && !event.HasAnyModifiers() && favourites_category) {
        Tool* chosen = palette->get_current_tool();
        if (chosen != nullptr && chosen->get_category() == favourites_category.get_rep()) {
            remove_favourite(chosen);
            return;
        }
    }
    const bool enter = (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers();
    // Blanks count as empty. The trimming works on a copy, so the field keeps what was typed.
    const bool no_port = port_selector->get_text()->GetValue().Trim().Trim(false).empty();
    // Enter moves to the port field only when a type is chosen, nothing is connected and no port
    // is given. In other cases the key keeps its usual effect.
    if (!enter || !current_type || state != state_idle || !no_port) {
        event.Skip();
        return;
    }
    // The type is chosen already (the list's keys choose as they move).
    port_selector->get_text()->SetFocus();
}

void MyFrame::focus_palette()
{
    // Once the chosen type's pages are in, which may take the focus.
    palette->SetFocus();
    CallAfter([this] { palette->SetFocus(); });
}

// The chosen row is taken if there is one, otherwise the first match. With nothing listed the bell
// sounds and the focus stays in the search field.
void MyFrame::pick_search_match()
{
    Tool* chosen = palette->get_current_tool();
    if (chosen == nullptr)
        chosen = first_listed_tool(*palette);
    if (chosen == nullptr) {
        wxBell();
        return;
    }
    palette->select_tool(chosen, true);
    focus_palette();
}

// Says at once whether the model is known, but switches later. The caller may sit on one of the
// pages that the switch deletes, so it must be able to return first.
bool MyFrame::select_device_type(const StrUni& model)
{
    if (!catalogue->find_model(model))
        return false;
    CallAfter([this, model] { switch_device_type(model); });
    return true;
}

void MyFrame::switch_device_type(const StrUni& model)
{
    // Looked up again, as the catalogue may have changed since the call was queued. An unknown
    // model leaves the current type and its pages as they are.
    auto found = catalogue->find_model(model);
    if (!found)
        return;
    current_type = found;
    show_device_type(true);
}

void MyFrame::delete_pages(wxWindow* keep)
{
    bool deleted = false;
    // Runs from the end, because deleting a page moves the later ones down. With three pages and
    // the middle one kept, index 2 goes, 1 is passed over and 0 goes. The test before the
    // decrement ends the loop at 0 without an unsigned wrap.
    for (std::size_t i = notebook->GetPageCount(); i-- > 0;) {
        if (notebook->GetPage(i) == keep)
            continue;
        notebook->DeletePage(i);
        deleted = true;
    }
    if (deleted)
        notebook->Refresh();
}

// An empty text leaves the field as it is. To empty the field call set_port directly, as
// choose_connection does.
void MyFrame::set_port_text(const StrAsc& text)
{
    if (text.length() != 0)
        port_selector->set_port(make_wx_string(text), false);
}

void MyFrame::set_ip_mode(bool ip)
{
    // The two toggles act as one choice, so both are set together. They come before the selector:
    // if its change sends a text notice, on_port_check finds the toggle equal and does not start
    // another switch.
    direct_button->SetValue(!ip);
    ip_button->SetValue(ip);
    port_selector->set_check_state(ip);
}

// Loads the stored connection of the current type into the controls and replaces the pages.
// Without a type it only sets the title. Pass true when the choice did not come from a click in
// the palette, so that the row gets marked.
void MyFrame::show_device_type(bool select_in_palette)
{
    SetTitle(title_text());
    if (!current_type)
        return;
    // The old pages go before anything of the new type is set up, since they belong to the type
    // shown before.
    delete_pages();
    if (select_in_palette) {
        const auto& tool = current_type->get_favourites_tool() ? current_type->get_favourites_tool()
                                                               : current_type->get_palette_tool();
        palette->select_tool(tool.get_rep(), false);
    }
    StrAsc model = current_type->get_model_name().to_utf8();
    if (!(config->last_model == model)) {
        config->last_model = model;
        config->changed = true;
    }
    const auto& record = config->model_record(model);
    // A type offered on serial ports only opens on its serial port, whatever
    // an older version stored.
    if (record.use_tcp && current_type->supports_network_config()) {
        set_ip_mode(true);
        set_port_text(record.ip_address);
    } else {
        set_ip_mode(false);
        // Without a port of its own the type takes the one in the field,
        // never an address left there.
        if (record.com_port.length() != 0 && !Tev::Tunevo::is_network_address(record.com_port.c_str()))
            set_port_text(record.com_port);
        else if (Tev::Tunevo::is_network_address(make_str_asc(port_selector->get_port()).c_str()))
            port_selector->set_port(wxString(), false);
    }
    // Outside 1 to 4094 means that no address was specified: get_pelgram_address gives 0 when the
    // box is off, and 0 read back here turns the box off again.
    if (record.pelgram_address >= 1 && record.pelgram_address <= 4094) {
        specify_address->SetValue(true);
        address_spin->set_value(record.pelgram_address);
    } else {
        specify_address->SetValue(false);
        address_spin->set_value(1);
    }
    update_connection_controls();
    // Narrows the list to the rates of this type; a rate selected before survives if it lies
    // within them.
    fill_baud_rates(current_type->get_min_baud_rate(), current_type->get_max_baud_rate());
    update_connection_controls();
    // A type without a configuration protocol can be looked at but not connected to.
    connect_button->Enable(current_type->has_config_protocol());
    // The new pages are made last, when the controls already show this type, and are sized right
    // afterwards.
    current_type->create_offline_panels(notebook, *this, server.get_rep());
    size_pages();
    notebook->Refresh();
}

void MyFrame::size_pages()
{
    // Pages are made at the toolkit's default size; laid out so small, their
    // scrolled parts get less than their scroll bars need (GTK's critical
    // "gtk_box_gadget_distribute" errors) before the notebook sizes them.
    const wxSize area = notebook->GetClientSize();
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
        wxWindow* page = notebook->GetPage(i);
        // Only pages still far too small are resized. In an area of 800 by 600 a page of 200 by
        // 150 is, while one of 780 by 580 is left alone.
        if (page->GetSize().x < area.x / 2 || page->GetSize().y < area.y / 2) {
            page->SetSize(area);
            page->Layout();
        }
    }
}

// Shows, hides and labels the connection rows for the current type and mode. It throws without a
// type, so callers check first. It also refills the password and key from the configuration,
// overwriting what was typed, so it must not run on each keystroke.
void MyFrame::update_connection_controls()
{
    if (!current_type)
        throw Tev::SharedPtrException<Device>();
    const bool network = current_type->supports_network_config();
    ip_button->Enable(network);
    // A type without network configuration is forced back to serial before the mode is read below.
    if (!network)
        set_ip_mode(false);
    const bool ip = ip_button->GetValue();
    port_selector->set_check_state(ip);
    port_label->SetLabel(frame_text(ip ? FrameText::server_address : FrameText::communication_port));
    port_label->set_tip(frame_text(ip ? FrameText::address_tip : FrameText::port_tip));
    baud_label->Show(!ip);
    baud_choice->Show(!ip);
    tcp_password_label->Show(ip);
    tcp_password_field->Show(ip);
    StrAsc model = current_type->get_model_name().to_utf8();
    port_selector->library = library;
    if (network) {
        const auto& desc = current_type->get_desc();
        port_selector->enable_check(true);
        // Types without a description fall back to fixed values for the search of the network.
        port_selector->discovery_port = desc ? desc->get_discovery_udp_port() : 6785;
        port_selector->device_type = desc ? desc->get_device_type() : 0xFFFF;
        tcp_password_label->SetLabel(make_wx_string(current_type->get_network_password_title()));
        // ChangeValue sends no text event, so filling the field does not look like typing.
        tcp_password_field->ChangeValue(make_wx_string(config->get_tcp_password(model)));
    } else {
        port_selector->enable_check(false);
    }
    const bool encryption = current_type->supports_pelgram_encryption();
    encryption_key_label->Show(encryption);
    encryption_key_field->Show(encryption);
    if (encryption)
        encryption_key_field->ChangeValue(make_wx_string(config->get_pelgram_encryption_key(model)));
    const bool pelgram = current_type->is_pelgram_config();
    specify_address->Show(pelgram);
    // The address fields need both a type that uses such an address and the box switched on.
    const bool address_shown = pelgram && specify_address->GetValue();
    address_label->Show(address_shown);
    address_spin->Show(address_shown);
    search_address_button->Show(address_shown);
    port_selector->Enable(true);
    tcp_password_field->Enable(true);
    // Rows may have come or gone, so the column has to be laid out again.
    fit_left_column();
    Refresh();
}

void MyFrame::on_direct(wxCommandEvent&) { choose_connection(false); }

void MyFrame::on_ip(wxCommandEvent&) { choose_connection(true); }

// Switches between serial and network and loads the port stored for that mode. Without a type only
// the toggles and the selector change.
void MyFrame::choose_connection(bool ip)
{
    set_ip_mode(ip);
    if (!current_type)
        return;
    StrAsc model = current_type->get_model_name().to_utf8();
    StrAsc stored = ip ? config->get_ip_address(model) : config->get_com_port(model);
    // A network address stored as the serial port is dropped, and the field is then emptied so the
    // user has to choose a port.
    if (!ip && Tev::Tunevo::is_network_address(stored.c_str()))
        stored = StrAsc();
    port_selector->set_port(make_wx_string(stored), false);
    update_connection_controls();
}

// The selector's own "Use IP Connection" box (its change comes as a text
// notice) moves the toggles with it. The typed text itself changes nothing
// here: the stored password and key must not replace what the user typed.
void MyFrame::on_port_check(wxCommandEvent& event)
{
    // The notice goes on to other handlers; this one only watches the check box.
    event.Skip();
    const bool ip = port_selector->get_check_state();
    // Acts only when the box and the toggle differ, so plain typing ends here.
    if (ip != ip_button->GetValue())
        choose_connection(ip);
}


void MyFrame::on_specify_address(wxCommandEvent&)
{
    if (current_type)
        update_connection_controls();
}

// Stores what the controls show under the current model. The port goes to the IP address or to the
// serial port according to the mode, and the other one keeps its stored value. The network
// password is stored only in IP mode.
void MyFrame::save_connection_settings()
{
    if (!current_type)
        throw Tev::SharedPtrException<Device>();
    StrAsc model = current_type->get_model_name().to_utf8();
    unsigned long rate = 0;
    // 0 stands for no rate selected.
    if (!baud_choice->GetStringSelection().ToULong(&rate))
        rate = 0;
    config->set_baud_rate(static_cast<uint4>(rate), model);
    const bool ip = port_selector->get_check_state();
    config->set_use_tcp(ip, model);
    if (ip) {
        config->set_ip_address(make_str_asc(port_selector->get_port()), model);
        config->set_tcp_password(make_str_asc(tcp_password_field->GetValue()), model);
    } else {
        // An address is no serial port: the stored port stays.
        const StrAsc port = make_str_asc(port_selector->get_port());
        if (!Tev::Tunevo::is_network_address(port.c_str()))
            config->set_com_port(port, model);
    }
    config->set_pelgram_encryption_key(make_str_asc(encryption_key_field->GetValue()), model);
    config->set_pelgram_address(get_pelgram_address(), model);
}

// Gathers the connection from the controls as they stand, saved or not. Without a selected rate
// baud_rate keeps the default of PathConnection.
PathConnection MyFrame::connection_value()
{
    if (!current_type)
        throw Tev::SharedPtrException<Device>();
    PathConnection connection;
    unsigned long rate = 0;
    if (baud_choice->GetStringSelection().ToULong(&rate) && rate != 0)
        connection.baud_rate = static_cast<uint4>(rate);
    connection.port = make_str_asc(port_selector->get_port());
    // An address is no serial port: the serial path takes the stored port,
    // which save_connection_settings leaves as it was.
    if (!uses_ip_connection() && Tev::Tunevo::is_network_address(connection.port.c_str()))
        connection.port = config->get_com_port(current_type->get_model_name().to_utf8());
    connection.tcp_password = get_tcp_password();
    connection.encryption_key = get_encryption_key();
    connection.encrypted = device_supports_encryption();
    return connection;
}

// The port field holds a serial port or an address, never both. If the path needs the other kind
// than the one shown, the saved port is taken: for a path over IP while the field shows a serial
// port, that is the saved address.
PathConnection MyFrame::path_connection(const std::vector<uint4>& codes)
{
    PathConnection connection = connection_value();
    if (PathConnection::over_ip(codes) != uses_ip_connection())
        connection.port = PathConnection::saved(*config, codes).port;
    return connection;
}

// 0 means that no address is specified. The number in the hidden field is then not used.
uint2 MyFrame::get_pelgram_address() const
{
    return specify_address->GetValue() ? static_cast<uint2>(address_spin->get_value()) : 0;
}

// Ignored while the box is off, so an address that is found does not turn the option on by itself.
void MyFrame::set_pelgram_address(uint2 address)
{
    if (specify_address->GetValue())
        address_spin->set_value(address);
}

// The Connect button is left out on purpose of the list, since it serves as Disconnect while a
// connection stands.
void MyFrame::disable_connection_controls()
{
    // The selector's IP box goes with the selector; unchecking it (as a type
    // without network configuration does) would turn an IP connection being
    // made into a serial one.
    for (wxWindow* w : std::initializer_list<wxWindow*>{search, palette, port_selector, direct_button, ip_button,
                                                        baud_choice, tcp_password_field, encryption_key_field,
                                                        specify_address, address_spin, search_address_button})
        w->Disable();
}

void MyFrame::enable_connection_controls()
{
    for (wxWindow* w : std::initializer_list<wxWindow*>{search, palette, port_selector, direct_button, baud_choice,
                                                        tcp_password_field, encryption_key_field, specify_address,
                                                        address_spin, search_address_button, connect_button})
        w->Enable();
    if (current_type) {
        // The IP button is not in the list above because it depends on the type: enabling it for a
        // type with serial ports only would offer a mode that cannot be used.
        ip_button->Enable(current_type->supports_network_config());
        port_selector->enable_check(current_type->supports_network_config());
        // The toggle kept the mode while the controls were off, so the selector's box is set from
        // it.
        port_selector->set_check_state(ip_button->GetValue());
    }
}

bool MyFrame::uses_ip_connection() { return port_selector->get_check_state(); }

StrAsc MyFrame::get_serial_port() { return make_str_asc(port_selector->get_port()); }

void MyFrame::set_serial_port(const StrAsc& port) { port_selector->set_port(make_wx_string(port), false); }

// Empty in serial mode, even if the hidden field still holds a password.
StrAsc MyFrame::get_tcp_password()
{
    return port_selector->get_check_state() ? make_str_asc(tcp_password_field->GetValue()) : StrAsc();
}

// Empty for a type without such a key, whatever an earlier type left in the hidden field.
StrAsc MyFrame::get_encryption_key()
{
    return current_type && current_type->supports_pelgram_encryption() ? make_str_asc(encryption_key_field->GetValue())
                                                                       : StrAsc();
}

// Asks supports_encryption, whereas the key field is shown by supports_pelgram_encryption; the two
// answers are separate.
bool MyFrame::device_supports_encryption() { return current_type && current_type->supports_encryption(); }

// For callers that may run inside a page: the pages are deleted when the event is received, after
// the caller has returned. Null keeps none.
void MyFrame::post_delete_pages(wxWindow* keep)
{
    auto* event = new FrameEvent(event_delete_pages, this);
    event->page = keep;
    event->post();
}

// A page that is not in the notebook is ignored, so a second request for the same page does
// nothing.
void MyFrame::delete_page(wxWindow* page)
{
    const int at = notebook->FindPage(page);
    if (at == wxNOT_FOUND)
        return;
    notebook->DeletePage(std::size_t(at));
    notebook->Refresh();
}

void MyFrame::select_page(wxWindow* page)
{
    int at = notebook->FindPage(page);
    if (at == wxNOT_FOUND)
        return;
    notebook->SetSelection(at);
    notebook->Refresh();
}

void MyFrame::receive(Tev::SharedPtr<Tev::Event>& event)
{
    // Null for events that are not of the frame's own class, so the cases that read its fields
    // test it first.
    auto* frame_event = dynamic_cast<FrameEvent*>(event.get_rep());
    switch (event->get_type()) {
    case event_delete_pages:
        if (frame_event != nullptr)
            delete_pages(frame_event->page);
        break;
    case event_setup_device:
        if (frame_event != nullptr)
            switch_device_type(frame_event->model);
        // At start the search takes the keys once the last type's pages are
        // in (they take the focus): Enter then picks a type, not Connect.
        if (std::exchange(focus_search_at_start, false))
            CallAfter([this] { search->SetFocus(); });
        break;
    case event_library_errors: {
        wxString text;
        // One message for all read errors, a line for each.
        for (const auto& error : library->get_read_errors())
            text << make_wx_string(error) << "\n";
        wxMessageDialog box(this, text, frame_text(FrameText::library_errors), wxOK | wxICON_ERROR | wxCENTRE);
        Tev::Gui::show_modal(box);
        break;
    }
    default:
        // Types not handled here belong to the connection.
        receive_connection_event(event);
        break;
    }
}

void MyFrame::on_one_shot_fired(uint4) {}

// Not forced, so on_close_window may refuse the close or put it off until a session has ended.
void MyFrame::on_exit(wxCommandEvent&) { Close(false); }

void MyFrame::on_own_address(wxCommandEvent&)
{
    Tev::Gui::IntEntryDialog dialog(this, frame_text(FrameText::pelgram_address_title),
                          frame_text(FrameText::pelgram_address_prompt), config->own_pelgram_address, 1, 4094);
    dialog.CentreOnParent();
    if (Tev::Gui::show_modal(dialog) == wxID_OK) {
        // The dialog allows 1 to 4094, so the value fits the narrower type. Setting changed marks
        // the configuration for the save in the idle handler.
        config->own_pelgram_address = static_cast<uint2>(dialog.value);
        config->changed = true;
    }
}

void MyFrame::on_show_categories(wxCommandEvent&)
{
    config->view_categories = !config->view_categories;
    config->changed = true;
    // The rows move to other headings, so the whole list is rebuilt, and the last model is set up
    // again.
    fill_device_palette(true);
}

void MyFrame::on_store_logs(wxCommandEvent&)
{
    config->store_logs = !config->store_logs;
    config->changed = true;
}

void MyFrame::on_about(wxCommandEvent&)
{
    if (!server)
        throw Tev::SharedPtrException<Server>();
    wxString further;
    // The mapper may be absent; the box then shows no further text.
    if (server->get_network_mapper())
        further = make_wx_string(server->get_network_mapper()->get_server_name());
    std::string title = "Tunevo";
    wxBitmap picture = program_icon();
    if (config->customisation && config->customisation->has_attr(u"title")) {
        title = config->customisation->get_attr_str(u"title").to_utf8().c_str();
        // With a customised title the box shows the frame's own icon in place of the program's. If
        // no icon of 128 pixels is there, the nearest larger one serves.
        wxIcon icon = GetIcons().GetIcon(wxSize(128, 128), wxIconBundle::FALLBACK_NEAREST_LARGER);
        if (icon.IsOk())
            picture.CopyFromIcon(icon);
    }
    Tev::Gui::AboutBox box(title, Tev::VersionNumber("2.25.00.20"), "Copyright Quorrel. All rights reserved.",
                           picture, further, this);
    box.CentreOnParent();
    Tev::Gui::show_modal(box);
}

void MyFrame::on_serial_port_test(wxCommandEvent&)
{
    LoopbackDialog dialog(this, frame_text(FrameText::serial_port_test_title));
    dialog.CentreOnParent();
    Tev::Gui::show_modal(dialog);
}

// The saved place may lie on a display that is gone, so it is moved onto one that exists.
wxRect MyFrame::get_browser_rect()
{
    return Tev::Gui::placed_on_displays(
        wxRect(config->browser_x, config->browser_y, config->browser_width, config->browser_height));
}

void MyFrame::on_browse_config(wxCommandEvent&)
{
    const wxRect saved = get_browser_rect();
    // Opens the folder browsed last, or the working folder when none is stored.
    const StrAsc folder = config->browser_path.length() != 0 ? config->browser_path : config->work_dir;
    PanelSettingsEditor2::DlgConfigBrowser browser(this, frame_text(FrameText::config_browser), library,
                                                   PanelSettingsEditor2::DlgConfigBrowser::browse_mode, printer,
                                                   folder, saved.GetPosition(), saved.GetSize());
    browser.CentreOnParent();
    {
        Tev::Gui::show_modal(browser);
    }
    // Read while the dialog object still exists. Place, size and folder are stored however the
    // dialog was ended.
    const wxRect left = browser.GetRect();
    config->browser_x = left.x;
    config->browser_y = left.y;
    config->browser_width = left.width;
    config->browser_height = left.height;
    config->browser_path = browser.get_directory();
    config->changed = true;
}

void MyFrame::on_printer_setup(wxCommandEvent&)
{
    // Counted as an open dialog, so that a close that can be refused is refused while it shows.
    Tev::Gui::counted_modal([&] { printer->PageSetup(); });
}

// The frame does not print anything itself. It sends the current page an event with the printer,
// of the print or the preview kind according to the menu item.
void MyFrame::on_print(wxCommandEvent& event)
{
    wxWindow* page = notebook->GetCurrentPage();
    if (page == nullptr)
        return;
    TevPrintEvent print(event.GetId() == id_print ? EVT_TEV_PRINT : EVT_TEV_PRINT_PREVIEW, printer);
    // The page may open dialogs of its own, so the whole handling counts as one until this object
    // goes out of scope.
    ModalDialogCounter counter;
    page->GetEventHandler()->ProcessEvent(print);
}

void MyFrame::on_language(wxCommandEvent& event)
{
    std::size_t index = static_cast<std::size_t>(event.GetId() - id_language_first);
    // The id range may be longer than the list, so the index is checked.
    if (index < languages.size())
        switch_language(languages[index]);
}

// The order matters: the new strings are loaded first, then the library is opened from the folder
// for that language, the types are synced, and the list, pages and labels are made from the
// result.
void MyFrame::switch_language(uint4 language)
{
    // Check items do not exclude one another, so each is set and just the chosen one stays marked.
    for (std::size_t i = 0; i < languages.size(); ++i)
        language_menu->Check(id_language_first + int(i), languages[i] == language);
    // Stored in the user's registry settings, apart from the configuration.
    Tev::write_registry_uint4(language, "Language", Tev::HKEY_CURRENT_USER);
    StrAsc folder = Tev::StringLoader::get_installed_languages();
    Tev::StringLoader::load_language(folder, language);
    config->update_library_dir();
    library.bind(new Tev::Tunevo::LibraryManager(config->library_dir));
    sync_device_types();
    fill_device_palette(false);
    // The pages were made with the old texts and types, so they are built again.
    show_device_type(true);
    set_texts();
}

// Fetches each fixed text again after a language switch. A control or menu item added to the frame
// needs an entry here as well as where it is made.
void MyFrame::set_texts()
{
    connection_type_label->SetLabel(frame_text(FrameText::connection_type));
    direct_button->SetLabel(frame_text(FrameText::direct));
    ip_button->SetLabel(frame_text(FrameText::ip));
    tcp_password_label->SetLabel(current_type ? make_wx_string(current_type->get_network_password_title())
                                              : frame_text(FrameText::tcp_password));
    tcp_password_label->set_tip(frame_text(FrameText::tcp_password_tip));
    encryption_key_label->SetLabel(frame_text(FrameText::encryption_key));
    encryption_key_label->set_tip(frame_text(FrameText::encryption_key_tip));
    address_label->SetLabel(frame_text(FrameText::pelgram_address));
    specify_address->SetLabel(frame_text(FrameText::specify_pelgram_address));
    specify_address->SetToolTip(frame_text(FrameText::specify_address_tip));
    search_address_button->SetToolTip(frame_text(FrameText::search_tip));
    device_type_label->SetLabel(frame_text(FrameText::device_type));
    baud_label->SetLabel(frame_text(FrameText::baud_rate));
    baud_label->set_tip(frame_text(FrameText::baud_rate_tip));
    // The button serves both ways, so its label depends on the state and not only on the language.
    connect_button->SetLabel(frame_text(state == state_idle ? FrameText::connect : FrameText::disconnect));
    const bool ip = ip_button->GetValue();
    port_label->SetLabel(frame_text(ip ? FrameText::server_address : FrameText::communication_port));
    port_label->set_tip(frame_text(ip ? FrameText::address_tip : FrameText::port_tip));

    // The same order as in create_menus, as the titles are set by position.
    const uint4 menu_titles[] = {FrameText::file_menu, FrameText::language_menu, FrameText::backup_menu,
                                 FrameText::options_menu, FrameText::help_menu};
    std::size_t position = 0;
    for (uint4 title : menu_titles) {
        // A missing Language menu is passed over without counting a position: Backup is then at 1
        // and not at 2. Counting it would put each later title on the wrong menu.
        if (title == FrameText::language_menu && language_menu == nullptr)
            continue;
        menu_bar->SetMenuLabel(position++, frame_text(title));
    }
    const std::pair<int, uint4> items[] = {
        {id_browse_config, FrameText::browse_config}, {id_printer_setup, FrameText::printer_setup},
        {id_print, FrameText::print},                 {id_print_preview, FrameText::print_preview},
        {id_offline_mode, FrameText::offline_mode_item}, {id_exit, FrameText::exit_app},
        {id_back_up, FrameText::back_up_logger},      {id_restore, FrameText::restore_logger},
        {id_data_recovery, FrameText::data_recovery}, {id_own_address, FrameText::pelgram_address_item},
        {id_show_categories, FrameText::show_categories}, {id_store_logs, FrameText::store_logs},
        {id_check_updates, FrameText::check_updates}, {id_about, FrameText::about},
        {id_serial_port_test, FrameText::serial_port_test},
    };
    // This sets the plain labels. The hints beside greyed Backup and Off-line Mode items come back
    // with the next idle event, through label_backup_items.
    for (const auto& [id, text] : items)
        menu_bar->SetLabel(id, file_item_label(id, text));
    menu_bar->SetHelpString(id_exit, frame_text(FrameText::exit_help));
    menu_bar->SetHelpString(id_about, frame_text(FrameText::about_help));
    label_new_version_menu();
    fit_left_column();
}

void MyFrame::fit_left_column()
{
    // As wide as the widest state needs, so that no state cuts a control off
    // and the column does not jump as rows come and go; the whole panel is
    // laid out again, since the column's width is the panel's to give.
    left_sizer->SetMinSize(wxSize(width_with_all_shown(*left_sizer), -1));
    notebook->GetParent()->Layout();
}

// Offers the step to the current page first, and turns the notebook only if the page declines. A
// page with tabs of its own can so use the same keys.
void MyFrame::on_page_step(wxCommandEvent& event)
{
    const bool forward = event.GetId() == id_next_page;
    // A command the page does not handle travels up to the frame and enters this method again. The
    // flag, cleared meanwhile, tells that inner call to decline; without it the two would call
    // each other without end. Each direction has its own flag.
    bool& armed = forward ? step_forward_armed : step_back_armed;
    if (!armed) {
        // The command came back up from the page: the page did not take it.
        event.Skip();
        return;
    }
    wxWindow* page = notebook->GetCurrentPage();
    if (page != nullptr) {
        armed = false;
        wxCommandEvent step(wxEVT_MENU, event.GetId());
        bool handled = page->GetEventHandler()->ProcessEvent(step);
        armed = true;
        if (handled)
            return;
    }
    const int count = static_cast<int>(notebook->GetPageCount());
    if (count == 0)
        return;
    int at = notebook->GetSelection();
    // Wraps at both ends. With three pages, forward from 2 gives 3 % 3 = 0, and back from 0 gives
    // (0 + 3 - 1) % 3 = 2.
    at = forward ? (at + 1) % count : (at + count - 1) % count;
    notebook->SetSelection(at);
}

void MyFrame::on_refresh_pages(wxCommandEvent&)
{
    // Sent to all pages, including those not in view. A page that does not handle the event is
    // simply left as it is.
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
        wxCommandEvent refresh(EVT_PAGE_REFRESH);
        notebook->GetPage(i)->GetEventHandler()->ProcessEvent(refresh);
    }
}

void MyFrame::on_page_changed(wxBookCtrlEvent& event)
{
    event.Skip();
    wxWindow* page = notebook->GetCurrentPage();
    bool prints = false, previews = false;
    if (page != nullptr) {
        // An event with a null printer is a question: a page that can print handles it, one that
        // cannot lets it pass. A page's handler must therefore test the printer before it prints.
        TevPrintEvent ask_print(EVT_TEV_PRINT, nullptr);
        prints = page->GetEventHandler()->ProcessEvent(ask_print);
        TevPrintEvent ask_preview(EVT_TEV_PRINT_PREVIEW, nullptr);
        previews = page->GetEventHandler()->ProcessEvent(ask_preview);
    }
    // Without a page both answers are still false, so the items are greyed and on_print has a page
    // to work with when it is called from the menu.
    menu_bar->Enable(id_print, prints);
    menu_bar->Enable(id_print_preview, previews);
    if (page != nullptr) {
        TevTabChangeEvent changed(EVT_TEV_TAB_CHANGED);
        page->GetEventHandler()->ProcessEvent(changed);
    }
}

// Collects what the menu rules need, so that the labels and the enabled state are decided from the
// same facts.
Tev::Tunevo::MenuFacts MyFrame::menu_facts() const
{
    Tev::Tunevo::MenuFacts facts;
    facts.state = state;
    facts.has_type = bool(current_type);
    facts.has_session = current_type && current_type->get_connect_session();
    const Tev::SharedPtr<Device> type = current_type;
    // The two functions are called only if a rule needs their answer. They hold their own
    // reference to the type, so they do not depend on the frame, but they follow it without a
    // test: has_type must be checked before.
    facts.supports_backup = [type] { return type->supports_logger_backup(); };
    facts.has_summaries = [type] { return type->has_default_summaries(); };
    facts.offers_backup = type && type->offers_logger_backup();
    return facts;
}

namespace {

// A Backup item's text, with what it waits for while it is off.
wxString backup_item_label(uint4 text, Tev::Tunevo::BackupNeed need)
{
    using Tev::Tunevo::BackupNeed;
    // A hint is added after the text: "Restore Datalogger... (connect to the datalogger first)".
    // With nothing to wait for the text stays plain.
    wxString label = frame_text(text);
    switch (need) {
    case BackupNeed::nothing:
        break;
    case BackupNeed::logger_type:
        label << " " << frame_text(FrameText::backup_needs_logger);
        break;
    case BackupNeed::connection:
        label << " " << frame_text(FrameText::backup_needs_connection);
        break;
    case BackupNeed::settings_read:
        label << " " << frame_text(FrameText::backup_needs_settings);
        break;
    }
    return label;
}

// The Off-line Mode item's text, with what it waits for while it is off
// (before its key).
wxString offline_item_label(Tev::Tunevo::OfflineNeed need)
{
    using Tev::Tunevo::OfflineNeed;
    wxString label = frame_text(FrameText::offline_mode_item);
    switch (need) {
    case OfflineNeed::nothing:
        break;
    case OfflineNeed::device_type:
        label << " " << frame_text(FrameText::offline_needs_type);
        break;
    case OfflineNeed::disconnection:
        label << " " << frame_text(FrameText::offline_needs_disconnection);
        break;
    case OfflineNeed::saved_settings:
        label << " " << frame_text(FrameText::offline_needs_settings);
        break;
    }
    // The key comes last, since what follows the tab is read as the key: "Off-line &Mode
    // (disconnect first)", a tab, then "Alt+M".
    return label + "\tAlt+M";
}

} // namespace

void MyFrame::label_backup_items(wxIdleEvent& event)
{
    event.Skip();
    // Before the menu opens, not as it opens: the desktop sizes a menu to
    // the texts it had when it was shown.
    const Tev::Tunevo::BackupNeed need = backup_need(menu_facts());
    const std::pair<int, uint4> items[] = {{id_back_up, FrameText::back_up_logger},
                                           {id_restore, FrameText::restore_logger},
                                           {id_data_recovery, FrameText::data_recovery}};
    for (const auto& [id, text] : items) {
        // Idle events come often, so a label is set only when it differs from the one shown.
        const wxString label = backup_item_label(text, need);
        if (menu_bar->GetLabel(id) != label)
            menu_bar->SetLabel(id, label);
    }
    const wxString offline = offline_item_label(offline_need(menu_facts()));
    if (menu_bar->GetLabel(id_offline_mode) != offline)
        menu_bar->SetLabel(id_offline_mode, offline);
}

// Called by the toolkit for each bound item. The check marks are set from the configuration here
// as well, so they follow the stored flag even when something other than a click changed it.
void MyFrame::on_update_menu(wxUpdateUIEvent& event)
{
    using Tev::Tunevo::StateMenuItem;
    const Tev::Tunevo::MenuFacts facts = menu_facts();
    switch (event.GetId()) {
    case id_back_up:
        event.Enable(menu_item_enabled(StateMenuItem::back_up, facts));
        break;
    case id_restore:
        event.Enable(menu_item_enabled(StateMenuItem::restore, facts));
        break;
    case id_data_recovery:
        event.Enable(menu_item_enabled(StateMenuItem::data_recovery, facts));
        break;
    case id_offline_mode:
        event.Enable(menu_item_enabled(StateMenuItem::offline_mode, facts));
        break;
    case id_own_address:
        event.Enable(menu_item_enabled(StateMenuItem::own_address, facts));
        break;
    case id_show_categories:
        event.Enable(menu_item_enabled(StateMenuItem::show_categories, facts));
        event.Check(config->view_categories);
        break;
    case id_store_logs:
        event.Enable(menu_item_enabled(StateMenuItem::store_logs, facts));
        event.Check(config->store_logs);
        break;
    default:
        break;
    }
}

// Decides whether the window may go now. A close that can be refused may be vetoed and asked for
// again later, when a session or link has ended; a forced one passes these questions but still
// waits for the update dialog. Only the last part stores the window's state and destroys it.
void MyFrame::on_close_window(wxCloseEvent& event)
{
    if (event.CanVeto() && is_modal_dialog_open()) {
        event.Veto();
        return;
    }
    // The update dialog runs on the stack of its command, inside this
    // window: it ends first, and the close follows once it has returned.
    if (update_dialog != nullptr) {
        // on_check_updates reads these two flags after its dialog has returned and closes the
        // frame again, forced or not as this close was.
        close_after_updates = true;
        force_after_updates = !event.CanVeto();
        update_dialog->EndModal(wxID_CANCEL);
        // A forced close cannot be vetoed, but returning without Destroy keeps the window alive in
        // that case too.
        if (event.CanVeto())
            event.Veto();
        return;
    }
    if (event.CanVeto()) {
        // With no type there is nothing to confirm.
        const auto step = current_type ? current_type->confirm_disconnect() : Tev::Tunevo::DisconnectStep::now;
        if (step != Tev::Tunevo::DisconnectStep::now) {
            // A close the user cancelled is forgotten: only a session being
            // saved or cancelled for it closes the frame at its end.
            close_pending =
                step == Tev::Tunevo::DisconnectStep::at_session_end && current_type->query_disconnect_clients();
            event.Veto();
            return;
        }
        // The server takes the link down first; its report closes the frame
        // again, and then it holds no link.
        if (server && server->holds_path()) {
            close_pending = true;
            server->close_link();
            server->start_path({}, {}, this);
            event.Veto();
            return;
        }
    }
    // A connection that may end at once ends before the frame goes.
    if (state != state_idle && !close_pending)
        show_comm_error(StrAsc(), {}, false);
    // Read before the window is restored and hidden, which may change the answer.
    const bool maximised = IsMaximized();
    // The normal place, which a window manager gives back only later when
    // asked to un-maximize.
    const wxRect placed = placement ? placement->normal() : GetRect();
    if (IsIconized())
        Iconize(false);
    Hide();
    config->frame_x = placed.x;
    config->frame_y = placed.y;
    config->frame_width = placed.width;
    config->frame_height = placed.height;
    config->maximised = maximised;
    // Flushing leaves copied data on the clipboard after the program has ended.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
    // The open and closed categories are kept as text; fill_device_palette restores them when it
    // is called with true.
    std::ostringstream state_text;
    palette->save_state(state_text);
    config->palette_config = StrAsc(state_text.str().c_str());
    config->changed = true;
    // The frame is not deleted at once: the toolkit does so after pending events are handled, so
    // this handler can return.
    Destroy();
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

bool MyFrame::on_restore(Tev::ToolbarCommunicator*) { return bring_to_front(); }

// A request from the toolbar is refused while a dialog is open. Otherwise the close is forced, so
// on_close_window asks no questions about a running session.
bool MyFrame::on_close(Tev::ToolbarCommunicator*)
{
    if (is_modal_dialog_open())
        return false;
    return Close(true);
}

// To be called once the frame is built. It replaces the working size from layout_controls with the
// stored place and creates placement, from which on_close_window takes the normal place of a
// maximised window.
void MyFrame::show_placed()
{
    const wxRect placed = opening_place(config);
    SetSize(placed);

    placement = std::make_unique<Tev::Gui::FramePlacement>(*this, placed);
    placement->show(config->maximised, true);
}

// A hidden or minimised window is brought back before it is raised. The desktop may refuse to give
// it the focus; the user's attention is then requested instead, and the result says whether the
// window is active.
bool MyFrame::bring_to_front()
{
    Show();
    if (IsIconized())
        Iconize(false);
    Raise();
    if (!IsActive())
        RequestUserAttention();
    SetFocus();
    return IsActive();
}
