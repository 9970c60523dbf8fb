// Strandview's string sections: its own ("MyApp" and "MyFrame" of project
// "strandview" 2.24) and the widget library's "Status Bar" (project
// "redorur", 2.39 in Strandview), with the one call that registers them at
// start-up. The log-on dialog's texts are the shared "Login Dialogue"
// (gui/login_strings.h).
#pragma once

#include "foundation/local_strings.h"

#include <string>

namespace Strandview {

inline constexpr const char* strings_project = "strandview";
inline constexpr const char* strings_version = "2.24";
inline constexpr const char* widget_strings_version = "2.39";

enum AppText : uint4 {
    app_socket_error = 1,
    app_startup_failure = 2,
    app_error = 3,
    app_library_error = 4,
    app_library_note = 5,
    app_library_caption = 6,
    app_command_line_error = 7,
};

enum FrameText : uint4 {
    frame_select_server = 1,
    frame_select_server_help = 2,
    frame_print = 3,
    frame_print_help = 4,
    frame_exit = 5,
    frame_exit_help = 6,
    frame_show_list = 7,
    frame_show_list_help = 8,
    frame_show_log = 9,
    frame_show_log_help = 10,
    frame_show_metrics = 11,
    frame_show_metrics_help = 12,
    frame_show_toolbar = 13,
    frame_show_toolbar_help = 14,
    frame_show_status = 15,
    frame_show_status_help = 16,
    frame_unlock = 17,
    frame_unlock_help = 18,
    frame_help = 21,
    frame_help_help = 22,
    frame_about = 23,
    frame_about_help = 24,
    frame_menu_file = 25,
    frame_menu_view = 26,
    frame_menu_network = 27,
    frame_menu_help = 28,
    frame_network_label = 29,
    frame_check_list = 30,
    frame_check_log = 31,
    frame_check_metrics = 32,
    frame_sort_by_name = 33,
    frame_log_caption = 34,
    frame_save_log = 35,
    frame_clear_log = 36,
    frame_pause = 37,
    frame_save_log_title = 38,
    frame_restore_view = 39,
    frame_restore_view_help = 40,
    frame_nodes_caption = 41,
    frame_zoom_in = 43,
    frame_zoom_in_help = 44,
    frame_zoom_out = 45,
    frame_zoom_out_help = 46,
};

enum StatusText : uint4 {
    status_connecting = 1,
    status_unknown = 2,
    status_connected = 3,
    status_disconnected = 4,
    status_silent = 5,
};

// The graph canvas's texts ("MyCanvas"): 25 and 40 to 43 are registered
// and written with the string files but shown by nothing.
enum CanvasText : uint4 {
    canvas_error_create_work_dir1 = 1,
    canvas_error_create_work_dir2 = 2,
    canvas_error_create_work_dir3 = 3,
    canvas_show_settings = 4,
    canvas_ping_node = 5,
    canvas_verify_routing_table = 6,
    canvas_reset_node = 7,
    canvas_change_pelgram_address = 8,
    canvas_search_for_neighbours = 9,
    canvas_broadcast_reset = 10,
    canvas_unlock_pos = 11,
    canvas_links_enum_not_supported = 12,
    canvas_version_conflict = 13,
    canvas_log_link_deleted = 14,
    canvas_log_link_to = 15,
    canvas_link_static = 16,
    canvas_link_dynamic = 17,
    canvas_log_link_added = 18,
    canvas_router = 19,
    canvas_leaf = 20,
    canvas_with = 21,
    canvas_from = 22,
    canvas_log_link_changed = 23,
    canvas_units_msec = 24,
    canvas_log_link_filtered = 25,
    canvas_routers_enum_not_supported = 26,
    canvas_title = 27,
    canvas_log_logon_timed_out = 59,
    canvas_log_server_silent = 60,
    canvas_logon_failed = 61,
    canvas_following_server = 62,
    canvas_log_link_back = 64,
    canvas_log_tracking_failed = 65,
    canvas_tracker_failure_0 = 66,   // 66 to 72: the tracker's failure codes 0 to 6
    canvas_log_node_unwatched = 73,
    canvas_log_nodes_unwatched = 74,
    canvas_log_and_more = 75,
    canvas_unwatched_0 = 76,         // 76 to 81: the tracker's unwatched reasons 0 to 5
    canvas_log_link_lost_retry = 82,
    canvas_log_link_lost_dialog = 83,
    canvas_log_server_quiet = 84,
    canvas_log_server_answers = 85,
    canvas_log_first_picture = 86,
    canvas_laying_out_node = 87,
    canvas_laying_out_nodes = 88,
    canvas_find_typed = 89,
    canvas_find_typed_none = 90,
    canvas_tracker_failure_refused = 91,   // the tracker's failure code 7
};

// The ping dialog's texts ("PingDialog"): 13 is registered and shown by
// nothing.
enum PingDialogText : uint4 {
    ping_title = 1,
    ping_packet_size_caption = 2,
    ping_count_caption = 3,
    ping_stopped_manually_caption = 4,
    ping_delay_caption = 5,
    ping_units_msec = 6,
    ping_units_sec = 7,
    ping_units_min = 8,
    ping_maintain_conn_caption = 9,
    ping_start_caption = 10,
    ping_stop_caption = 11,
    ping_messages_caption = 12,
    ping_pinging_title = 13,
    ping_originator = 14,
    ping_from_server = 15,
};

// The neighbour search dialog's texts ("NodeFinderDialog"): 15 to 17 are
// registered and shown by nothing.
enum NodeFinderText : uint4 {
    finder_title = 1,
    finder_select_port = 2,
    finder_start_caption = 3,
    finder_stop_caption = 4,
    finder_messages_caption = 5,
    finder_search_failed = 6,
    finder_search_stopped = 7,
    finder_search_started = 8,
    finder_error_conn_failed = 9,
    finder_error_invalid_login = 10,
    finder_error_invalid_device_name = 11,
    finder_error_comms_disabled = 12,
    finder_error_link_failed = 13,
    finder_error_other_pending = 14,
    finder_error_permissions = 15,
    finder_error_unsupported = 16,
    finder_error_unknown = 17,
    finder_continuing = 18,
    finder_on = 19,
};

// The sections (each registered by its first call or register_strings).
const Tev::LocalStringLoader& app_strings();
const Tev::LocalStringLoader& frame_strings();
const Tev::LocalStringLoader& status_strings();
const Tev::LocalStringLoader& canvas_strings();
const Tev::LocalStringLoader& ping_strings();
const Tev::LocalStringLoader& node_finder_strings();

// A text of a section as UTF-8.
std::string section_text(const Tev::LocalStringLoader& section, uint4 id);

// Registers Strandview's sections and the shared library's (under
// Strandview's version); later calls do nothing.
void register_strings();

// The label of a connection state (0 connecting, 1 connected, 2 not
// connected, 3 silent, any other unknown) and the pane's text with the server's.
StrAsc connection_label(int4 state);
StrAsc connection_text(int4 state, const StrAsc& server_text);

} // namespace Strandview
