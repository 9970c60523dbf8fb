// The planner's string sections of its own windows, dialogs, shapes and
// commands (project "Plotwise", text version "2.15"), registered by one
// explicit call at program start, so that "write-strings" writes them all;
// the sections of the plan model come with rezevud/. Two sections share the
// name "MyDeviceShape" (the station list's and the station shape's), each
// with texts of its own.
#pragma once

#include "foundation/local_strings.h"

#include <vector>

namespace Plotwise {

// Registers every section of this list once; later calls do nothing.
void register_texts();

// The section's text (its translation when one is loaded).
const StrAsc& app_text(uint4 id);
const StrAsc& frame_text(uint4 id);
// The section of that name made by register_texts (std::invalid_argument
// for another name); for "MyDeviceShape" the station list's, the first made.
const Tev::LocalStringLoader& section(const char* name);
// The two sections named "MyDeviceShape".
const Tev::LocalStringLoader& station_list_section();
const Tev::LocalStringLoader& station_shape_section();
// The names of the sections register_texts makes, in the order made.
std::vector<const char*> section_names();

// What opening a plan says of the devices whose secrets it could not read
// (Tev::Rezevud::PlanRead::unreadable_secrets): the frame's text naming
// them, and, when no stored-secret key is set up, the key's own message.
StrAsc unreadable_secrets_text(const std::vector<StrAsc>& devices);
// The frame's note on the devices a plan's read left out.
StrAsc left_out_devices_text(const std::vector<StrAsc>& devices);
// The frame's notes on the names that stations of a plan share (each group
// the names as written), and on its activities held more than once (each
// the activity's source, title and count, PlanFileContent).
StrAsc same_named_stations_text(const std::vector<std::vector<StrAsc>>& groups);
StrAsc repeated_activities_text(const std::vector<StrAsc>& activities);

// Texts of the section "MyApp".
enum AppText : uint4 {
    app_command_line_error = 1,
    app_startup_failure = 2,
    app_socket_error = 3,
    app_error = 4,
    app_library_error = 5,
    app_library_error_end = 6,
    app_library_error_caption = 7,
};

// Texts of the section "MyFrame".
enum FrameText : uint4 {
    frame_menu_file = 1,
    frame_new,
    frame_new_help,
    frame_open,
    frame_open_help,
    frame_save,
    frame_save_help,
    frame_save_as,
    frame_save_as_help,
    frame_print,
    frame_print_help,
    frame_exit,
    frame_exit_help,
    frame_menu_edit,
    frame_undo,
    frame_redo,
    frame_menu_view,
    frame_show_station_list,
    frame_show_station_list_help,
    frame_show_palette,
    frame_show_palette_help,
    frame_show_todo_list,
    frame_show_todo_list_help,
    frame_show_summary,
    frame_show_summary_help,
    frame_show_toolbar,
    frame_show_toolbar_help,
    frame_show_status_bar,
    frame_show_status_bar_help,
    frame_show_warnings,
    frame_show_warnings_help,
    frame_show_device_images,
    frame_show_device_images_help,
    frame_layers,
    frame_layers_help,
    frame_restore_default_view,
    frame_restore_default_view_help,
    frame_show_background,
    frame_show_background_help,
    frame_show_station_links,
    frame_show_station_links_help,
    frame_show_activity_links,
    frame_show_activity_links_help,
    frame_menu_options,
    frame_change_background,
    frame_change_background_help,
    frame_paste_background,
    frame_paste_background_help,
    frame_clear_background,
    frame_clear_background_help,
    frame_menu_help,
    frame_help_contents,
    frame_help_contents_help,
    frame_about,
    frame_about_help,
    frame_hand_tool,
    frame_hand_tool_tip,
    frame_link_tool,
    frame_link_tool_tip,
    frame_activity_tool,
    frame_activity_tool_tip,
    frame_undo_tip,
    frame_redo_tip,
    frame_zoom_out,
    frame_zoom_out_tip,
    // 66 is not used.
    frame_zoom_in = 67,
    frame_zoom_in_tip,
    frame_caption_toolbar,
    frame_caption_palette,
    frame_caption_station_list,
    frame_caption_todo_list,
    frame_caption_summary,
    frame_caption_warnings,
    frame_query_save,
    frame_query_save_caption,
    frame_choose_model_file,
    frame_choose_new_model_file,
    frame_save_exception_caption,
    frame_save_exception,
    frame_open_failure_caption,
    frame_open_failed,
    frame_failed_to_open,
    frame_properties_device,
    frame_properties_station,
    frame_remove_activities,
    frame_help_missing,
    frame_help_missing_caption,
    frame_about_notice,
    frame_dropped_activities,
    // The rename-station dialog's.
    frame_rename_station,
    frame_rename_station_prompt,
    frame_unreadable_secrets,
    // The status bar's notes on a tool that cannot act yet.
    frame_link_tool_needs_stations,
    frame_activity_tool_needs_stations,
    // What the background commands say of a picture they cannot show.
    frame_picture_unreadable,
    frame_picture_too_large,
    frame_picture_undecodable,
    frame_pasted_picture_too_large,
    frame_background_caption,
    // The devices of a plan that did not load.
    frame_left_out_devices,
    // Why the rename dialog's OK is greyed.
    frame_rename_empty,
    frame_rename_characters,
    frame_rename_blank_end,
    frame_rename_own_name,
    frame_rename_in_use,
    frame_rename_device_refuses,
    // Why the link tool refused a press or a release.
    frame_link_no_free_port,
    frame_link_already_linked,
    frame_link_cannot_link,
    frame_activity_no_source,
    frame_activity_no_target,
    // Why a device tool placed nothing.
    frame_drop_refused,
    frame_cannot_stand_alone,
    // What opening a plan says of its picture too large and its stations
    // without a name.
    frame_plan_picture_too_large,
    frame_nameless_stations,
    // A plan open in another window, and a save over a file changed on disk.
    frame_open_elsewhere_caption,
    frame_open_elsewhere,
    frame_open_here_too,
    frame_changed_on_disk_caption,
    frame_changed_on_disk,
    frame_overwrite,
    frame_save_as_instead,
    // Why a plan's picture, or the clipboard's, is not shown.
    frame_plan_picture_not_shown,
    frame_pasted_picture_refused,
    // What opening a plan says beside the plan it opened.
    frame_plan_opened_caption,
    // Why the activity tool refused a target the source has nothing for.
    frame_activity_nothing_new,
    // A plan whose stations share a name, or that holds an activity twice.
    frame_same_named_stations,
    frame_repeated_activities,
};

} // namespace Plotwise
