/*
 * Holds the planner's English texts in tables and gives them out by section and id, through
 * loaders that are built for the product's name and version. The first call that needs a section
 * builds them all, and they live until the process ends. Callers then find a section by its name,
 * or by its own function where two sections share one name, and ask it for a text or have it fill
 * in placeholders. The functions at the end turn lists of devices, stations or activities into one
 * finished message each.
 */
#include "apps/plotwise/core/plotwise_texts.h"

#include "apps/plotwise/core/frame_rules.h"
#include "foundation/protected_text.h"

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace Plotwise {

namespace {

using Row = Tev::LocalStringLoader::EnglishRow;

// A row is an id, the English text and a note, null where there is none. The table is handed on as
// a bare pointer without a length, so the closing row of zero and nulls is what marks its end: a
// new row goes before it, and no text may have the id 0.
const Row app_table[] = {
    {app_command_line_error, "Command Line parsing error", nullptr},
    {app_startup_failure, "Plotwise Startup Failure", nullptr},
    {app_socket_error, "Socket initialization error = ", "socket_init_error"},
    {app_error, "Plotwise Error", nullptr},
    {app_library_error, "There was a critical error reading the settings library:", nullptr},
    {app_library_error_end, "Pelgram settings will not be displayed.", nullptr},
    {app_library_error_caption, "Pelgram Settings Library Read Error", nullptr},
    {0, nullptr, nullptr},
};

// The main window's texts: menus, tool tips, captions and messages. An "&" stands before the
// letter that serves as a menu item's access key, which is why tool tips repeat the label without
// it. Placeholders are numbered, so a sentence may use them in any order: the text for
// frame_activity_nothing_new names %2% before %1%. The notes say what each number stands for; code
// that formats a message must pass its arguments in that order, and a changed text must keep the
// numbers' meaning.
const Row frame_table[] = {
    {frame_menu_file, "&File", nullptr},
    {frame_new, "&New", nullptr},
    {frame_new_help, "Create a new empty model", nullptr},
    {frame_open, "&Open...", nullptr},
    {frame_open_help, "Open a model file", nullptr},
    {frame_save, "&Save", nullptr},
    {frame_save_help, "Save changes to this model", nullptr},
    {frame_save_as, "Save &As...", nullptr},
    {frame_save_as_help, "Save this model using a different name", nullptr},
    {frame_print, "&Print...", nullptr},
    {frame_print_help, "Print the network", nullptr},
    {frame_exit, "E&xit", nullptr},
    {frame_exit_help, "Exit this program", nullptr},
    {frame_menu_edit, "&Edit", nullptr},
    {frame_undo, "Undo", nullptr},
    {frame_redo, "Redo", nullptr},
    {frame_menu_view, "&View", nullptr},
    {frame_show_station_list, "Show Station &List", nullptr},
    {frame_show_station_list_help, "Show the list of stations in this model ", nullptr},
    {frame_show_palette, "Show &Device Palette", nullptr},
    {frame_show_palette_help, "Show the device palette", nullptr},
    {frame_show_todo_list, "Show Device &Configuration List", nullptr},
    {frame_show_todo_list_help, "Show the list of device configuration options", nullptr},
    {frame_show_summary, "Show Station &Summary", nullptr},
    {frame_show_summary_help, "Show a summary window for the selected station.", nullptr},
    {frame_show_toolbar, "Show &Tool Bar", nullptr},
    {frame_show_toolbar_help, "Show the Plotwise Tool Bar", nullptr},
    {frame_show_status_bar, "Show Status &Bar", nullptr},
    {frame_show_status_bar_help, "Show the Plotwise Status Bar", nullptr},
    {frame_show_warnings, "Show Warnings", nullptr},
    {frame_show_warnings_help, "Show the panel the lists network wanings.", nullptr},
    {frame_show_device_images, "Show Device &Images", nullptr},
    {frame_show_device_images_help, "Toggle between showing device specific images or a generic station image", nullptr},
    {frame_layers, "Layers", nullptr},
    {frame_layers_help, "Control whether layers are shown.", nullptr},
    {frame_restore_default_view, "Restore Default &View", nullptr},
    {frame_restore_default_view_help, "Restores the default view of all the tool bars and windows", nullptr},
    {frame_show_background, "Show Background", nullptr},
    {frame_show_background_help, "Toggle whether the background image should be displayed.", nullptr},
    {frame_show_station_links, "Show Station Links", nullptr},
    {frame_show_station_links_help, "Toggle whether links between stations should be displayed.", nullptr},
    {frame_show_activity_links, "Show Activity Links", nullptr},
    {frame_show_activity_links_help, "Toggle whether activity links should be displayed.", nullptr},
    {frame_menu_options, "&Options", nullptr},
    {frame_change_background, "Change Background &Image", nullptr},
    {frame_change_background_help, "Select the background image file to be used for the background", nullptr},
    {frame_paste_background, "&Paste the background Image", nullptr},
    {frame_paste_background_help, "Paste the background image from the clipboard", nullptr},
    {frame_clear_background, "&Clear the Background Image", nullptr},
    {frame_clear_background_help, "Clear the background image", nullptr},
    {frame_menu_help, "&Help", nullptr},
    {frame_help_contents, "Plotwise &Help", nullptr},
    {frame_help_contents_help, "Display the help", nullptr},
    {frame_about, "&About Plotwise", nullptr},
    {frame_about_help, "Display the about box", nullptr},
    {frame_hand_tool, "&Hand Tool", nullptr},
    {frame_hand_tool_tip, "Hand Tool", nullptr},
    {frame_link_tool, "&Link Tool", nullptr},
    {frame_link_tool_tip, "Link Tool", nullptr},
    {frame_activity_tool, "&Activity Tool", nullptr},
    {frame_activity_tool_tip, "Activity Tool", nullptr},
    {frame_undo_tip, "Undo the last modification", nullptr},
    {frame_redo_tip, "Redo the last modification", nullptr},
    {frame_zoom_out, "Zoom &Out", nullptr},
    {frame_zoom_out_tip, "Zoom Out", nullptr},
    {frame_zoom_in, "Zoom &In", nullptr},
    {frame_zoom_in_tip, "Zoom In", nullptr},
    {frame_caption_toolbar, "Tool Bar", nullptr},
    {frame_caption_palette, "Device Palette", nullptr},
    {frame_caption_station_list, "Station List", nullptr},
    {frame_caption_todo_list, "Configure Devices", nullptr},
    {frame_caption_summary, "Station Summary", nullptr},
    {frame_caption_warnings, "Network Warnings", nullptr},
    {frame_query_save, "The model has changed.  Do you want to save it?", nullptr},
    {frame_query_save_caption, "Confirm Model Save", nullptr},
    {frame_choose_model_file, "Choose a Model File", nullptr},
    {frame_choose_new_model_file, "Choose a New Model File", nullptr},
    {frame_save_exception_caption, "Plan Not Saved", nullptr},
    {frame_save_exception, "An exception occurred while saving the model:", nullptr},
    {frame_open_failure_caption, "File Open Failure", nullptr},
    {frame_open_failed, "Open failed: ", nullptr},
    {frame_failed_to_open, "Failed to open model file", nullptr},
    {frame_properties_device, "Properties for Device: %1%", "%1% is the station name"},
    {frame_properties_station, "Properties for Station: %1%", "%1% is the station name"},
    {frame_remove_activities, "Remove Station Activities for %1%", "%1% is the station name"},
    {frame_help_missing, "The help for Plotwise is not installed on this computer.", nullptr},
    {frame_help_missing_caption, "Plotwise Help", nullptr},
    {frame_about_notice, "Plans networks of field data loggers.", nullptr},
    {frame_dropped_activities,
     "%1% activities of this plan refer to device types this program does not know; saving the plan drops them.",
     "%1% is a number"},
    {frame_rename_station, "Rename Station", nullptr},
    {frame_rename_station_prompt, "Enter the new station name:", nullptr},
    {frame_unreadable_secrets,
     "The passwords and keys of %1% were stored under a key for stored passwords other than this "
     "installation's and cannot be read here. They are kept as they are and saved unchanged; type them again "
     "to replace them.",
     "%1% lists the devices as station:device, separated by commas"},
    {frame_link_tool_needs_stations, "The link tool joins two stations, and the plan has fewer than two.", nullptr},
    {frame_activity_tool_needs_stations,
     "The activity tool joins devices of two stations, and the plan has fewer than two.", nullptr},
    {frame_picture_unreadable, "The file %1% cannot be read. The background is unchanged.", "%1% is the file's path"},
    {frame_picture_too_large,
     "The picture in %1% is %2% by %3% pixels, more than the %4% megapixels a background may have. The background "
     "is unchanged.",
     "%1% is the file's path, %2% and %3% numbers of pixels, %4% a number"},
    {frame_picture_undecodable,
     "The file %1% holds no picture this program can show: %2%. The background is unchanged.",
     "%1% is the file's path, %2% why (\"it is cut short or damaged, ...\")"},
    {frame_pasted_picture_too_large,
     "The picture on the clipboard is %1% by %2% pixels, more than the %3% megapixels a background may have. The "
     "background is unchanged.",
     "%1% and %2% are numbers of pixels, %3% a number"},
    {frame_background_caption, "Background Image", nullptr},
    {frame_left_out_devices,
     "%1% could not be read from this plan and were left out, with their links and activities; saving the plan "
     "drops them.",
     "%1% lists the devices as station:device, separated by commas"},
    {frame_rename_empty, "A station needs a name.", nullptr},
    {frame_rename_characters, "A station name cannot hold any of / \" ^ : * ? < > | \\", nullptr},
    {frame_rename_blank_end, "A station name cannot begin or end with a blank.", nullptr},
    {frame_rename_own_name, "The station is named so already.", nullptr},
    {frame_rename_in_use, "Another station of the plan has this name.", nullptr},
    {frame_rename_device_refuses, "A device of the station cannot take this name.", nullptr},
    {frame_link_no_free_port, "%1% has no free port for a link.", "%1% is the station name"},
    {frame_link_already_linked, "%1% and %2% are already linked.", "%1% and %2% are station names"},
    {frame_link_cannot_link, "%1% and %2% have no ports that can be linked.", "%1% and %2% are station names"},
    {frame_activity_no_source, "%1% has no device that can start an activity.", "%1% is the station name"},
    {frame_activity_no_target, "%1% has no device that can take an activity.", "%1% is the station name"},
    {frame_drop_refused, "%1% cannot take a %2%: it has no free port for one.",
     "%1% is the station name, %2% the device type's model"},
    {frame_cannot_stand_alone, "A %1% cannot stand as a station: drop it on a station that takes it.",
     "%1% is the device type's model"},
    {frame_plan_picture_too_large,
     "The background picture of this plan is %1% by %2% pixels, more than the %3% megapixels a background may have, "
     "so the plan opens without it. Saving the plan keeps the picture in the file as it is; Clear the Background "
     "Image drops it.",
     "%1% and %2% are numbers of pixels, %3% a number"},
    {frame_nameless_stations,
     "Stations of this plan have no name (the attribute \"name\" of their element \"station\" is missing or "
     "empty); their ids: %1%. They open without one, and their tasks read so: give each a name with Rename (F2).",
     "%1% lists the stations' ids, separated by commas"},
    {frame_same_named_stations,
     "Stations of this plan share a name, letter case aside: %1%. The server's network map takes such names for one "
     "device, so an export would put them together: give each its own name with Rename (F2).",
     "%1% lists the names, each group separated by a semicolon"},
    {frame_repeated_activities,
     "This plan holds an activity more than once between the same two devices: %1%. Two devices take one activity "
     "of a kind, so the export writes the first one's settings alone (one schedule for a logger): delete the others.",
     "%1% lists each activity as its source, its title and how often it is held"},
    {frame_open_elsewhere_caption, "Plan Open Elsewhere", nullptr},
    {frame_open_elsewhere,
     "The plan %1% is open in another Plotwise window (process %2%). Saving it in both windows replaces the other "
     "window's changes; each window asks before it saves over a change that the other saved. Open it here as well?",
     "%1% is the plan's path, %2% a process number or \"unknown\""},
    {frame_open_here_too, "&Open Here Too", nullptr},
    {frame_changed_on_disk_caption, "Plan Changed on Disk", nullptr},
    {frame_changed_on_disk,
     "The plan file %1% has changed on disk since this window opened or saved it: another Plotwise window or "
     "another program saved it. Saving now replaces those changes with this window's plan.",
     "%1% is the plan's path"},
    {frame_overwrite, "&Overwrite", nullptr},
    {frame_save_as_instead, "Save &As...", nullptr},
    {frame_plan_picture_not_shown,
     "The background picture of this plan is not shown: %1%. Saving the plan keeps the picture in the file as it is; "
     "Clear the Background Image drops it.",
     "%1% is why (\"it is cut short or damaged, ...\")"},
    {frame_pasted_picture_refused,
     "The picture on the clipboard cannot be the background: %1%. The background is unchanged.",
     "%1% is why (\"it is cut short or damaged, ...\")"},
    {frame_plan_opened_caption, "Plan Opened", nullptr},
    {frame_activity_nothing_new, "There is no new activity %2% can start towards %1%.",
     "%1% is the station the activity would go to, %2% the station it would come from"},
    {0, nullptr, nullptr},
};

// The buttons every dialog of the planner shares.
const Row common_table[] = {
    {1, "&Ok", nullptr},
    {2, "&Cancel", nullptr},
    {7, "&Apply", nullptr},
    {0, nullptr, nullptr},
};

// Ids count within one section only: 1 and 2 are explanations of buttons here, while in
// common_table they are the labels "&Ok" and "&Cancel". An id therefore says nothing without its
// section.
const Row properties_dialogue_table[] = {
    {1, "Click this button to apply any changes made in any of the property sheets", nullptr},
    {2, "Click this button to cancel any changes made to any of the property sheets", nullptr},
    {3, "Browsing for Wi-Fi networks is not available in this program.", nullptr},
    {0, nullptr, nullptr},
};

// Sections whose only text is the description of one undoable command.
struct CommandSection {
    // The section's name, matched letter for letter when looked up. The list of names keeps this
    // pointer, so it must point to text that lasts as long as the process, as a literal does.
    const char* name;
    // Becomes the text with id 1 of the section. The row made from it holds this pointer and no
    // copy, so it too must be a literal or last as long.
    const char* text;
};
// One entry is one section, so a new command needs a line here and nothing else in this table's
// use. The names follow two patterns, "Command::AddStation" and "Add Activity Command", and must
// stay exactly as the callers spell them. With the arguments North, radio, South and modem, "Add
// link between %1%:%2% and %3%:%4%" reads "Add link between North:radio and South:modem".
const CommandSection command_sections[] = {
    {"Add Activity Command", "Add Activity"},
    {"Command::AddStation", "Add %1%"},
    {"Command::AddStationLink", "Add link between %1%:%2% and %3%:%4%"},
    {"Command::AddStationPeripheral", "Add %1% to %2%"},
    {"Command::ChangeBackgroundImage", "Change Background Image"},
    {"Delete Activity Command", "Delete Activity"},
    {"Command::DeleteDevice", "Delete %1%:%2%"},
    {"Command::DeleteInterstationLink", "Delete link between %1%:%2% and %3%:%4%"},
    {"Command::DeleteStation", "Delete %1%"},
    {"Command::MoveAttachmentPoint", "Move Attachment Point"},
    {"Command::MoveDevice", "Move %1%"},
    {"Command::RenameStation", "Rename %1% to %2%"},
    {"Command::SetProperties", "Set Properties"},
};

// The second text has no placeholder, unlike the properties titles of station_shape_table:
// formatting it cannot put a name in, so a name has to be joined on after it.
const Row summary_table[] = {
    {1, "No summary available", nullptr},
    {2, "Properties for", nullptr},
    {0, nullptr, nullptr},
};

const Row todo_table[] = {
    {1, "&Hide Completed", nullptr},
    {0, nullptr, nullptr},
};

// Only the titles and labels of this dialog: it has no button texts, which are found in the
// "common" section.
const Row add_activity_table[] = {
    {1, "Add Device Activity", nullptr},
    {2, "Source Device:", nullptr},
    {3, "Target Device:", nullptr},
    {4, "Activity Properties", nullptr},
    {0, nullptr, nullptr},
};

// This section brings its own "&Ok" and "&Cancel" under 2 and 3, whereas "common" has them under 1
// and 2. Mixing the two up would label a button wrongly: id 2 is Ok here and Cancel there. Text 7
// takes four arguments; logger, port A, radio and port B give "logger(port A) connected to
// radio(port B)".
const Row add_peripheral_table[] = {
    {1, "Add Peripheral to Station", nullptr},
    {2, "&Ok", nullptr},
    {3, "&Cancel", nullptr},
    {4, "Show all possible links", nullptr},
    {5, "Peripheral Properties", nullptr},
    {6, "Add peripheral of type \"%1%\" to station \"%2%\"", nullptr},
    {7, "%1%(%2%) connected to %3%(%4%)", nullptr},
    {8, "Details for %1%(%2%)", nullptr},
    {0, nullptr, nullptr},
};

// The ids leap from 1 to 4. A text is asked for by its id and not by its place in the table, so
// the gap does no harm, and renumbering the rows would break the callers. Texts 8 and 9 are the
// wording of 1 and 6 for a link between devices instead of stations.
const Row add_station_link_table[] = {
    {1, "Add Link Between Stations", nullptr},
    {4, "to", nullptr},
    {5, "&Show all possible links", nullptr},
    {6, "Station Link Properties", nullptr},
    {7, "Details for %1%(%2%)", nullptr},
    {8, "Add Link Between Devices", nullptr},
    {9, "Device Link Properties", nullptr},
    {0, nullptr, nullptr},
};

// Has the same shape and id as station_link_table but is a section of its own, "MyActivityLink",
// so the two texts stay apart although both are number 1.
const Row activity_link_table[] = {
    {1, "Delete this Activity", nullptr},
    {0, nullptr, nullptr},
};

// The canvas shows only its new station's properties title for now.
const Row canvas_table[] = {
    {7, "New Station Properties", nullptr},
    {0, nullptr, nullptr},
};

// Registered as "MyDeviceLink", not under a name like this table's: that is the name to pass to
// section().
const Row station_link_table[] = {
    {1, "Delete this Link", nullptr},
    {0, nullptr, nullptr},
};

// The station list shows only its root's label.
const Row station_list_table[] = {
    {1, "Add Peripheral...", nullptr},
    {6, "Stations", nullptr},
    {0, nullptr, nullptr},
};

// Shares its section name with station_list_table, but the ids differ in meaning: 6 is "Edit
// Properties ..." here and "Stations" there. Looking the name up gives the other table, so these
// texts are reached through station_shape_section() alone.
const Row station_shape_table[] = {
    {1, "Add Peripheral", nullptr},
    {2, "Link to Other...", nullptr},
    {3, "Rename ...", nullptr},
    {4, "Delete", nullptr},
    {5, "Show Summary", nullptr},
    {6, "Edit Properties ...", nullptr},
    {7, "Add Activity ...", nullptr},
    {8, "Remove Activity ...", nullptr},
    {9, "Properties for Station: %1%", nullptr},
    {10, "Properties for Device: %1%", nullptr},
    {0, nullptr, nullptr},
};

// Owns the loaders and the tables made at run time, and finds the loaders by name. Everything is
// filled in once, by sections(), and only read afterwards.
struct Sections {
    // The names in the order of registration, a shared one as often as it was added: 27 entries,
    // of which "MyDeviceShape" takes two.
    std::vector<const char*> names;
    // Held through pointers so that a loader keeps its address while the vector grows; by_name and
    // the two members below point at the loaders themselves.
    std::vector<std::unique_ptr<Tev::LocalStringLoader>> made;
    // The first section of each name.
    std::map<std::string, const Tev::LocalStringLoader*> by_name;
    // The two-row tables of the command sections, kept here because, unlike the other tables, they
    // are not static: their loaders were given pointers into them.
    std::vector<std::unique_ptr<Row[]>> tables;
    // Both of these are called "MyDeviceShape", which by_name can resolve to one of them only, so
    // each is remembered apart. They are null until sections() has added them.
    const Tev::LocalStringLoader* station_list = nullptr;
    const Tev::LocalStringLoader* station_shape = nullptr;

    // Makes the loader and records it under its name. The returned pointer serves the callers that
    // must keep hold of a section whose name is not unique; the others ignore it.
    const Tev::LocalStringLoader* add(const char* name, const Row* table)
    {
        names.push_back(name);
        made.push_back(std::make_unique<Tev::LocalStringLoader>(product_name, product_version, name, table));
        // emplace leaves an existing entry alone, so the first section added under a name keeps it
        // and a later one never takes its place.
        by_name.emplace(name, made.back().get());
        return made.back().get();
    }
};

// The initializer of the static runs once, on the first call, and other threads calling meanwhile
// wait for it to finish. Should it throw, nothing counts as built and the next call starts anew.
// Later calls just return the same object.
Sections& sections()
{
    // Built on first use and never destroyed, like every process-wide list.
    static Sections* made = [] {
        // A plain new without a matching delete: texts may still be asked for while other static
        // objects are destroyed at exit.
        auto* all = new Sections;
        for (const CommandSection& command : command_sections) {
            // Two rows, the text and the closing row; the second cannot be left out, as the loader
            // is told no length.
            auto table = std::make_unique<Row[]>(2);
            table[0] = {1, command.text, nullptr};
            table[1] = {0, nullptr, nullptr};
            all->add(command.name, table.get());
            // Moved only after the loader has the address. The other way round, table.get() would
            // give null; the array itself stays where it is when its owner is moved.
            all->tables.push_back(std::move(table));
        }
        all->add("common", common_table);
        all->add("Properties Dialogue", properties_dialogue_table);
        all->add("Add Activity Dialog", add_activity_table);
        all->add("DlgAddPeripheral", add_peripheral_table);
        all->add("DlgAddStationLink", add_station_link_table);
        all->add("MyActivityLink", activity_link_table);
        all->add("MyApp", app_table);
        all->add("MyCanvas", canvas_table);
        all->add("MyFrame", frame_table);
        all->add("MyDeviceLink", station_link_table);
        // The list's section must be added before the shape's: whichever comes first is what
        // section("MyDeviceShape") returns. Swapping the two lines would silently give callers by
        // name the other texts.
        all->station_list = all->add("MyDeviceShape", station_list_table);
        all->station_shape = all->add("MyDeviceShape", station_shape_table);
        all->add("PanelStationSummary", summary_table);
        all->add("Todo List", todo_table);
        return all;
    }();
    return *made;
}

} // namespace

// The result is dropped on purpose: the call is made for its effect, that the loaders of all
// sections exist from then on. Calling it again does nothing more.
void register_texts() { sections(); }

// The name must not be null, since a string is made of it for the search. The reference stays
// valid until the process ends, so callers may keep it.
const Tev::LocalStringLoader& section(const char* name)
{
    auto& all = sections().by_name;
    auto found = all.find(name);
    // A name that is not registered is a mistake in the program, not in its input; throwing with
    // the name shows it at once where an empty text would go unnoticed.
    if (found == all.end())
        throw std::invalid_argument(std::string("no string section ") + name);
    return *found->second;
}

// These two go past the search by name, which cannot tell the sections apart, and use the pointers
// kept when they were added.
const Tev::LocalStringLoader& station_list_section() { return *sections().station_list; }
const Tev::LocalStringLoader& station_shape_section() { return *sections().station_shape; }

// A copy of the list, which the caller may sort or change; the names it points to are literals and
// outlive it. A caller that wants each name once must allow for the repeated one.
std::vector<const char*> section_names() { return sections().names; }

namespace {

// Items in their given order with the separator between them: "A" and "B" with ", " give "A, B".
// No items give an empty text.
StrAsc joined(const std::vector<StrAsc>& items, const char* separator)
{
    StrAsc text;
    for (const StrAsc& item : items) {
        // Asks whether anything has been written yet, not whether this is the first item, so empty
        // items at the start leave no separator behind: an empty item and "B" give just "B".
        if (text.length() != 0)
            text += separator;
        text += item;
    }
    return text;
}

} // namespace

// The devices come ready as "station:device"; North:logger and Mast:radio give a message beginning
// "North:logger, Mast:radio could not be read". It is meant for a list with something in it, as an
// empty one would leave the sentence without its subject.
StrAsc left_out_devices_text(const std::vector<StrAsc>& devices)
{
    const StrAsc names = joined(devices, ", ");
    return section("MyFrame").format(frame_left_out_devices, {names.c_str()});
}

// Takes the groups as read_model_entry gathers them and quotes each name, so that blanks and
// differences of letter case can be seen. The groups {Pump, PUMP} and {Mast, mast, MAST} give
// "Pump" and "PUMP"; "Mast", "mast" and "MAST".
StrAsc same_named_stations_text(const std::vector<std::vector<StrAsc>>& groups)
{
    StrAsc names;
    for (const auto& group : groups) {
        // Written before a group and only when something precedes it, so the list neither begins
        // nor ends with a semicolon.
        if (names.length() != 0)
            names += "; ";
        for (std::size_t i = 0; i < group.size(); ++i) {
            // The test for the first name has to come first: in a group of one, that name is also
            // the last, and would otherwise get an " and " before it.
            names += i == 0 ? "" : i + 1 == group.size() ? " and " : ", ";
            names += "\"";
            names += group[i];
            names += "\"";
        }
    }
    return section("MyFrame").format(frame_same_named_stations, {names.c_str()});
}

// A semicolon parts the entries because each is a phrase with colons of its own, such as
// "North:logger: title (2 times)".
StrAsc repeated_activities_text(const std::vector<StrAsc>& activities)
{
    const StrAsc listed = joined(activities, "; ");
    return section("MyFrame").format(frame_repeated_activities, {listed.c_str()});
}

// Names the devices first and then, only if protected texts cannot be handled here at all, adds
// the reason in a paragraph of its own. When they can, the message stands alone.
StrAsc unreadable_secrets_text(const std::vector<StrAsc>& devices)
{
    const StrAsc names = joined(devices, ", ");
    // Filled in before the reason is added, so a percent sign in the reason is never taken for a
    // placeholder.
    StrAsc text = section("MyFrame").format(frame_unreadable_secrets, {names.c_str()});
    StrAsc reason;
    // The reason is handed in to be filled and is used only on a false answer.
    if (!Tev::ProtectedText::available(&reason)) {
        text += "\n\n";
        text += reason;
    }
    return text;
}

// Shorthands for the two sections whose ids have names. The id must come from the matching table,
// app_table here and frame_table below, because the number alone does not tell which section it
// belongs to.
const StrAsc& app_text(uint4 id) { return section("MyApp").get_string(id); }
const StrAsc& frame_text(uint4 id) { return section("MyFrame").get_string(id); }

} // namespace Plotwise
