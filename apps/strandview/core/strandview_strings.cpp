#include "apps/strandview/core/strandview_strings.h"

#include "foundation/veyratools_strings.h"
#include "foundation/widget_strings.h"

namespace Strandview {

namespace {

using Row = Tev::LocalStringLoader::EnglishRow;

const Row app_table[] = {
    {app_socket_error, "Socket initialization error = ", nullptr},
    {app_startup_failure, "strandview Startup Failure", nullptr},
    {app_error, "Strandview Error", nullptr},
    {app_library_error, "There was a critical error reading the settings library:\n\n", nullptr},
    {app_library_note, "Pelgram settings will not be displayed.", nullptr},
    {app_library_caption, "Pelgram Settings Library Read Error", nullptr},
    {app_command_line_error, "Command Line parsing error", nullptr},
    {0, nullptr, nullptr},
};

const Row frame_table[] = {
    {frame_select_server, "&Select Server...", "Menu Item to change the server connection"},
    {frame_select_server_help, "Change server connection", "Help for the menu item to change the server connection"},
    {frame_print, "&Print...", "Menu item for printing"},
    {frame_print_help, "Print the graph representation", nullptr},
    {frame_exit, "E&xit", nullptr},
    {frame_exit_help, "Exit this program", nullptr},
    {frame_show_list, "Show List &View", nullptr},
    {frame_show_list_help, "Show a list of all nodes", nullptr},
    {frame_show_log, "Show &Log", nullptr},
    {frame_show_log_help, "Show a log of events", nullptr},
    {frame_show_metrics, "Show &Hop Metrics", nullptr},
    {frame_show_metrics_help, "Show link response times", nullptr},
    {frame_show_toolbar, "Show &Tool Bar", nullptr},
    {frame_show_toolbar_help, "Show the Strandview tool bar", nullptr},
    {frame_show_status, "Show &Status Bar", nullptr},
    {frame_show_status_help, "Show the Strandview status bar", nullptr},
    {frame_unlock, "Unlock All Positions", nullptr},
    {frame_unlock_help, "Unlock any nodes that have had their position locked", nullptr},
    {frame_help, "Strandview &Help", nullptr},
    {frame_help_help, "Display the help", nullptr},
    {frame_about, "&About Strandview", nullptr},
    {frame_about_help, "Display the about box", nullptr},
    {frame_menu_file, "&File", nullptr},
    {frame_menu_view, "&View", nullptr},
    {frame_menu_network, "&Pelgram Network", nullptr},
    {frame_menu_help, "&Help", nullptr},
    {frame_network_label, "Pelgram Network", nullptr},
    {frame_check_list, "Show List View", nullptr},
    {frame_check_log, "Show Log", nullptr},
    {frame_check_metrics, "Show Hop Metrics", nullptr},
    {frame_sort_by_name, "Sort by name", nullptr},
    {frame_log_caption, "Log Messages", nullptr},
    {frame_save_log, "Save Log", nullptr},
    {frame_clear_log, "Clear Log", nullptr},
    {frame_pause, "Pause", nullptr},
    {frame_save_log_title, "Save Log File", nullptr},
    {frame_restore_view, "Restore Default View", nullptr},
    {frame_restore_view_help, "Restores the default view of all the tool bars and windows", nullptr},
    {frame_nodes_caption, "Pelgram Nodes", nullptr},
    {frame_zoom_in, "Zoom &In", nullptr},
    {frame_zoom_in_help, "Zoom In", nullptr},
    {frame_zoom_out, "Zoom &Out", nullptr},
    {frame_zoom_out_help, "Zoom Out", nullptr},
    {0, nullptr, nullptr},
};

const Row status_table[] = {
    {status_connecting, "Connecting:", nullptr},
    {status_unknown, "Unknown:", nullptr},
    {status_connected, "Connected:", nullptr},
    {status_disconnected, "Disconnected:", nullptr},
    {0, nullptr, nullptr},
};


} // namespace

const Tev::LocalStringLoader& app_strings()
{
    static auto* section = new Tev::LocalStringLoader(strings_project, strings_version, "MyApp", app_table);
    return *section;
}

const Tev::LocalStringLoader& frame_strings()
{
    static auto* section = new Tev::LocalStringLoader(strings_project, strings_version, "MyFrame", frame_table);
    return *section;
}

const Tev::LocalStringLoader& status_strings()
{
    static auto* section = new Tev::LocalStringLoader(Tev::WidgetStrings::project, widget_strings_version, "Status Bar", status_table);
    return *section;
}


void register_strings()
{
    Tev::Veyratools::register_sections(Tev::Veyratools::Deliverable::strandview);
    app_strings();
    frame_strings();
    status_strings();
}

StrAsc connection_label(int4 state)
{
    switch (state) {
    case 0: return status_strings().get_string(status_connecting);
    case 1: return status_strings().get_string(status_connected);
    case 2: return status_strings().get_string(status_disconnected);
    default: return status_strings().get_string(status_unknown);
    }
}

StrAsc connection_text(int4 state, const StrAsc& server_text)
{
    StrAsc text = connection_label(state);
    text += " ";
    text += server_text;
    return text;
}

} // namespace Strandview
