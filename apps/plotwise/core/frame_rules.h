// The planner's window rules without the toolkit: the zoom steps with the
// zoom box's text (what is typed, the step in or out, the label shown), the
// main window's title, which plan file start-up opens, where the server
// engine library is looked for, and the identifiers the main window derives
// from device type codes and event names.
#pragma once

#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace Plotwise {

inline constexpr const char* program_title = "Plotwise 2.15";
inline constexpr const char* product_name = "Plotwise";
inline constexpr const char* product_version = "2.15";

// One step of the zoom box.
struct ZoomStep {
    double scale;
    const char* label;
};

// The zoom steps in ascending order: 25 % to 6400 %.
const std::vector<ZoomStep>& zoom_steps();

// The scale that the zoom box's text asks for: the text up to its last "%"
// read as a whole decimal number (leading blanks allowed) and divided by
// 100. Nothing for text that is not wholly one finite number ("25x", "inf",
// "nan", "", "%").
std::optional<double> parse_zoom_text(std::u16string_view text);
std::optional<double> parse_zoom_text(std::string_view text);

// The next step above (in) or below (out) the scale; the scale itself when
// there is none.
double zoom_step(double scale, bool zoom_in);

// The zoom box's text for a scale: the scale times 100 rounded to a whole
// number, then "%" (0.333 → "33%").
StrAsc zoom_label(double scale);

// "Plotwise 2.15 - [New Model]" for an empty file name, else
// "Plotwise 2.15 - [<file name>]".
StrAsc frame_title(const StrAsc& file_name);

// What start-up does once the frame stands.
struct StartupChoice {
    enum Kind { nothing, open_file, getting_started };
    Kind kind = nothing;
    StrAsc file;   // for open_file
};
// The first command-line argument after the program, else the most recent
// file, else (only when no configuration file was read) the getting-started
// page, else nothing.
StartupChoice choose_startup(const std::vector<StrAsc>& arguments, const std::vector<StrAsc>& recent_files,
                             bool no_config_file_read);

// The folder the plan file dialogs (Open, Save As) start in, by the
// suite's rule (gui/core/file_question_rules.h): the folder of the plan last
// opened or saved (the first of the recent files) while it is a folder, else
// the documents folder; never the process's own folder.
StrAsc plan_dialog_folder(const std::vector<StrAsc>& recent_files, const StrAsc& documents_folder);

// The server engine library to load: the debug library inside the folder
// (Tunevo's "AppDir") when that file exists there, else the bare release
// name, which the loader looks for along its search path. An empty folder
// names no folder at all (never the file system's root).
StrAsc server_library_name(const StrAsc& app_dir);
inline constexpr const char* server_library_release = "ruzarovo3.dll";
inline constexpr const char* server_library_debug = "ruzarovo3d.dll";

// Command identifiers derived from device type codes: a palette tool places
// a device of type (id - first_device_tool); a station menu item adds a
// peripheral of type (id - first_add_peripheral). Both need the code in 1 to
// 121.
inline constexpr int first_device_tool = 6025;
inline constexpr int first_add_peripheral = 6147;
inline constexpr int last_add_peripheral = 6269;
inline constexpr bool type_code_fits(uint4 type_code) { return type_code >= 1 && first_device_tool + type_code < first_add_peripheral; }

// The toolbar's tools, as the frame's commands name them.
inline constexpr int link_tool_id = 6022;
inline constexpr int hand_tool_id = 6023;
inline constexpr int activity_tool_id = 6024;

// What the status bar says once a tool is chosen: the link and the activity
// tool each join two stations, so in a plan of fewer than two they cannot
// act yet and say so (the text's id in the frame's section); any other
// tool, or enough stations, clears the bar (nothing).
std::optional<uint4> tool_note(int tool, std::size_t stations);

// The posted events' type identifiers (the frame's LoadFileEvent, the canvas's
// UpdateSelectionEvent): the CRC-32 of their names.
inline constexpr uint4 load_file_event_id = Tev::Event::register_type("LoadFileEvent");
inline constexpr uint4 update_selection_event_id = Tev::Event::register_type("UpdateSelectionEvent");
inline constexpr uint4 delay_read_app_info_event_id = Tev::Event::register_type("delay_read_app_info_event_id");

} // namespace Plotwise
