#include "apps/strandview/core/strandview_strings.h"

#include "apps/strandview/core/settings_dialog_rules.h"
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
    {status_silent, "Silent:", nullptr},
    {0, nullptr, nullptr},
};

const Row canvas_table[] = {
    {1, "Unable to create working directory \"", "error_create_work_dir1"},
    {2, "\" because: ", "error_create_work_dir2"},
    {3, "Directory Creation Error", "error_create_work_dir3"},
    {4, "Edit Settings", "context_show_settings"},
    {5, "Ping Node", "context_ping_node"},
    {6, "Verify Routing Table", "context_verify_routing_table"},
    {7, "Reset Node", "context_reset_node"},
    {8, "Change Pelgram Address", "context_change_pelgram_address"},
    {9, "Search For Neighbors", "context_search_for_neighbours"},
    {10, "Broadcast Reset", "context_broadcast_reset"},
    {11, "Unlock Position", "context_unlock_pos"},
    {12, "Pelgram Links Enumerate Transaction is not supported by the current server.", "error_links_enum_not_supported"},
    {13, "Version Conflict", "error_version_conflict"},
    {14, "link deleted from ", "log_link_deleted"},
    {15, " to ", "log_link_to"},
    {16, "static ", "link_static"},
    {17, "dynamic ", "link_dynamic"},
    {18, "link added from ", "log_link_added"},
    {19, "router)", "router"},
    {20, "leaf)", "leaf"},
    {21, " with ", "with"},
    {22, " from ", nullptr},
    {23, "link changed from ", "log_link_changed"},
    {24, " msec", "units_msec"},
    {25, "link filtered out from ", "log_link_filtered"},
    {26, "Pelgram Routers Enumerate Transaction not supported by current server.", "routers_enum_not_supported"},
    {27, "Strandview - ", "title"},
    {28, "Total Route Time (", "log_total_router_time"},
    {29, "Failed to start broadcast reset: ", "log_broadcast_reset_failed"},
    {30, "Failed to start broadcast reset: Transaction already pending", "log_broadcast_pending"},
    {31, "Broadcast reset succeeded", "broadcast_reset_succeeded"},
    {32, "Broadcast reset failed: invalid logon", "reset_error_invalid_login"},
    {33, "Broadcast reset failed: invalid router id", "reset_error_invalid_router"},
    {34, "Broadcast reset failed: server permissions denied", "reset_error_permission_denied"},
    {35, "Broadcast reset failed: server session failed", "reset_error_session_failed"},
    {36, "Broadcast reset failed: communication failed", "reset_error_comm_failed"},
    {37, "Broadcast reset failed: unsupported", "reset_error_unsupported"},
    {38, "Broadcast reset failed: invalid pelgram address", "reset_error_invalid_pelgram_address"},
    {39, "Broadcast reset failed: unknown", "reset_error_unknown"},
    {40, "----- FILTER LINKS: ", "log_filter"},
    {41, "Show Static Links", "log_filter_static"},
    {42, "Show Dynamic Links", "log_filter_dynamic"},
    {43, "Show All Links", "log_filter_all"},
    {44, "Change Server Address...", "change_server_address"},
    {45, "Enter new server Pelgram Address", "enter_new_server_address"},
    {46, "Setting creating failed", "setting_create_failed"},
    {47, "Failed to set server address: ", "failed_to_set_server_address"},
    {48, "Change server address succeeded", "change_address_success"},
    {49, "Change server address failed: session failed", "change_error_session_failed"},
    {50, "Change server address failed: invalid logon", "change_error_invalid_logon"},
    {51, "Change server address failed: server security blocked", "change_error_server_security"},
    {52, "Change server address failed: unsupported transaction", "change_error_unsupported"},
    {53, "Change server address failed: unsupported setting", "change_error_bad_setting"},
    {54, "Change server address failed: invalid value", "change_error_bad_value"},
    {55, "Change server address failed: read only", "change_error_read_only"},
    {56, "Change server address failed: network locked", "change_error_network_locked"},
    {57, "Change server address failed: unknown failure", "change_error_unknown"},
    {58, "Change server address failed: invalid device name", "change_error_invalid_device_name"},
    {59, "The server did not answer the log-on in time", "log_logon_timed_out"},
    {60, "The server has stopped answering: its connection was ended", "log_server_silent"},
    {61, "Could not log on to ", "logon_failed"},
    {62, "Following ", "following_server"},
    {64, "The connection to the server is back: ", "log_link_back"},
    {65, "Router %1% could not be followed (%2%); it is tried again in %3% s", "log_tracking_failed"},
    {66, "unrecognised failure", "tracker_failure_unknown"},
    {67, "the links enumeration lost its server session", "tracker_failure_links_session"},
    {68, "the log-on was refused", "tracker_failure_logon"},
    {69, "not enough access on the server", "tracker_failure_security"},
    {70, "the server has no such router", "tracker_failure_no_router"},
    {71, "the session with the server was lost", "tracker_failure_session"},
    {72, "the server does not support it", "tracker_failure_unsupported"},
    {73, "%1% node is not watched for changes (%2%): %3%. It stays in the graph; its changes show when "
         "the node list is next read, every 3 s", "log_node_unwatched"},
    {74, "%1% nodes are not watched for changes (%2%): %3%. They stay in the graph; their changes show when "
         "the node list is next read, every 3 s", "log_nodes_unwatched"},
    {75, " and %1% more", "log_and_more"},
    {76, "at most %1% nodes are watched at once, so that the server's sessions suffice", "unwatched_limit"},
    {77, "the server refused a session to watch with (a server limits its sessions)", "unwatched_session"},
    {78, "the server refused the log-on", "unwatched_logon"},
    {79, "not enough access on the server", "unwatched_security"},
    {80, "the server does not know the device", "unwatched_no_device"},
    {81, "unrecognised failure", "unwatched_unknown"},
    {82, "The connection to %1% was lost; it is tried again in %2% s", "log_link_lost_retry"},
    {83, "The connection to %1% was lost; it is tried again once you log on (the log-on dialog, or Select "
         "Server in the File menu)", "log_link_lost_dialog"},
    {84, "The server %1% is silent: nothing has come from it for %2% s", "log_server_quiet"},
    {85, "The server %1% answers again, after %2% s of silence", "log_server_answers"},
    {86, "Router %1%: %2% nodes and %3% links (%4% static, %5% dynamic), as the network is first read",
     "log_first_picture"},
    {87, "Laying out %1% node...", "laying_out_node"},
    {88, "Laying out %1% nodes...", "laying_out_nodes"},
    {89, "Find: %1%", "find_typed"},
    {90, "Find: %1% (no node's address or name begins so)", "find_typed_none"},
    {91, "the server refused a session: all it has are in use", "tracker_failure_refused"},
    {0, nullptr, nullptr},
};

const Row ping_table[] = {
    {ping_title, "Ping Setup - Node ", nullptr},
    {ping_packet_size_caption, "Packet Size (bytes)", nullptr},
    {ping_count_caption, "Ping Count", nullptr},
    {ping_stopped_manually_caption, "Ping until stopped manually", nullptr},
    {ping_delay_caption, "Ping Delay", nullptr},
    {ping_units_msec, "milli-seconds", nullptr},
    {ping_units_sec, "seconds", nullptr},
    {ping_units_min, "minutes", nullptr},
    {ping_maintain_conn_caption, "Maintain node connection", nullptr},
    {ping_start_caption, "Start", nullptr},
    {ping_stop_caption, "Stop", nullptr},
    {ping_messages_caption, "Ping Messages", nullptr},
    {ping_pinging_title, "Pinging - Node ", nullptr},
    {ping_originator, "Coming From:", nullptr},
    {ping_from_server, "server", nullptr},
    {0, nullptr, nullptr},
};

const Row node_finder_table[] = {
    {finder_title, "Search For Neighbors", nullptr},
    {finder_select_port, "\n    Select a port to search on:", nullptr},
    {finder_start_caption, "Start", nullptr},
    {finder_stop_caption, "Stop", nullptr},
    {finder_messages_caption, "Search Messages", nullptr},
    {finder_search_failed, "Search For Neighbors Failed on ", nullptr},
    {finder_search_stopped, "Search For Neighbors Stopped on ", nullptr},
    {finder_search_started, "Search For Neighbors Started on ", nullptr},
    {finder_error_conn_failed, "Connection Failed", nullptr},
    {finder_error_invalid_login, "Invalid Logon", nullptr},
    {finder_error_invalid_device_name, "invalid device name", nullptr},
    {finder_error_comms_disabled, "Communication Disabled", nullptr},
    {finder_error_link_failed, "Link Failed", nullptr},
    {finder_error_other_pending, "Other Transaction Pending", nullptr},
    {finder_error_permissions, "Invalid server permissions", nullptr},
    {finder_error_unsupported, "Unsupported Transaction", nullptr},
    {finder_error_unknown, "Unknown", nullptr},
    {finder_continuing, "... continuing search for neighbors ", nullptr},
    {finder_on, "on ", nullptr},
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

const Tev::LocalStringLoader& canvas_strings()
{
    static auto* section = new Tev::LocalStringLoader(strings_project, strings_version, "MyCanvas", canvas_table);
    return *section;
}

const Tev::LocalStringLoader& ping_strings()
{
    static auto* section = new Tev::LocalStringLoader(strings_project, strings_version, "PingDialog", ping_table);
    return *section;
}

const Tev::LocalStringLoader& node_finder_strings()
{
    static auto* section =
        new Tev::LocalStringLoader(strings_project, strings_version, "NodeFinderDialog", node_finder_table);
    return *section;
}

void register_strings()
{
    Tev::Veyratools::register_sections(Tev::Veyratools::Deliverable::strandview);
    app_strings();
    frame_strings();
    status_strings();
    canvas_strings();
    ping_strings();
    node_finder_strings();
    settings_dialog_strings();
}

std::string section_text(const Tev::LocalStringLoader& section, uint4 id)
{
    const StrAsc& text = section.get_string(id);
    return std::string(text.c_str(), text.length());
}

StrAsc connection_label(int4 state)
{
    switch (state) {
    case 0: return status_strings().get_string(status_connecting);
    case 1: return status_strings().get_string(status_connected);
    case 2: return status_strings().get_string(status_disconnected);
    case 3: return status_strings().get_string(status_silent);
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
