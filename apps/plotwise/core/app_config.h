// AppConfig: what the planner remembers between runs (main window placement
// and docking layout, view switches, recently used plan files, the tool
// palette's state, the live device-setup dialog's placement and entries, the
// language last in use) and the working directory other parts read.
//
// The file is "<work_dir>sys\inifiles\Plotwise.xml" (root "Plotwise"). It is
// read once when the object is built; the first value that is missing or
// does not read ends the reading: what was read before stays, the rest keeps
// its defaults, and the object is marked changed so the file is rewritten at
// exit. The unread file is first copied to "Plotwise.xml.bad" beside it, so
// the values behind the bad one are not lost for good. It is written (whole,
// when changed) by the destructor, through a temporary file renamed over the
// old one, mode 0600 since it holds protected secrets; a write that fails is
// written to the trace and leaves the old file whole.
//
// The local password and the Pelgram key are written as protected text. A
// stored value that is not an even run of hexadecimal digits reads as empty;
// without the stored-secret key a protected value read is kept as it stands
// and written back unchanged, never in the clear.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <vector>

namespace Tev::Xml {
class Element;
}

class AppConfig {
public:
    static constexpr const char* file_name = "Plotwise.xml";
    static constexpr unsigned max_recent_files = 9;

    // The working directory: the given one, else the registry store's
    // "WorkDir" of Plotwise 2.15, else the maker's default folder
    // "c:\Quorrel\Plotwise"; then creates the configuration folder and loads.
    explicit AppConfig(const StrAsc& working_directory = StrAsc());
    // Saves when changed.
    virtual ~AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // Never throws; see above. Why the last load stopped is in load_error.
    void load();
    // False (and traced) when nothing was written; changed stays then.
    bool save();

    void set_internal_layout(const StrAsc& value);
    void set_use_device_images(int4 value);
    void set_show_pan_btns(bool value);
    void set_show_nav_window(bool value);
    // True (and remembered, marking a change) when the language differs
    // from the one last saved.
    bool set_last_language(uint4 language_id);

    // The remembered plan files that are not empty and exist, in order.
    std::vector<StrAsc> load_file_history() const;
    // Replaces the remembered list with the history's first nine non-empty
    // entries; marks no change (the frame does when it closes).
    void store_file_history(const std::vector<StrAsc>& history);

    const StrAsc& get_load_error() const { return load_error; }

    // The values; other parts write some directly and then set changed.
    StrAsc work_dir;      // ends in a separator
    StrAsc config_file;
    int4 frame_width = 800;
    int4 frame_height = 600;
    int4 frame_x = 100;
    int4 frame_y = 100;
    bool maximized = false;
    bool changed = false;
    std::vector<StrAsc> recent_files;
    StrAsc internal_layout;
    int4 use_device_images = 1;
    uint4 layer_mask = 7;
    // Background pictures larger than this are refused before decoding.
    uint4 max_background_megapixels = 100;
    bool show_pan_btns = true;
    bool show_nav_window = true;
    StrAsc last_comm_port;
    int4 tunevo_x = -1;
    int4 tunevo_y = -1;
    int4 tunevo_width = 500;
    int4 tunevo_height = 400;
    int4 tunevo_splitter_pos = -1;
    StrUni local_user_name;
    StrUni local_password;
    uint2 launcher_server_port = 0;   // never stored
    uint4 last_language = 0;
    bool no_config_file = true;       // never stored
    bool show_all_links = false;
    bool show_status_bar = true;
    StrAsc palette_config;
    StrAsc palette_config_version;
    StrAsc pelgram_encryption_key;

private:
    // Takes the values in file order; throws at the first that does not read.
    void read_tree(Tev::Xml::Element& root);

    StrAsc load_error;
    // Protected texts read while no stored-secret key was set up: written
    // back as they stand while the value stays empty.
    StrAsc kept_password;
    StrAsc kept_key;
};
