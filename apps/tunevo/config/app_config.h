// AppConfig: what Tunevo remembers between runs (frame placement, switches of
// the main frame and the in-process server, the customisation record, and one
// record of connection and folder values per device model), with the working
// directory and the folders derived from it. It reads its XML file when it is
// built, writes it as it changes (save_changes) and when it is destroyed,
// provided something changed.
//
// The file ("<work_dir>sys\inifiles\Tunevo.xml") has the root "Tunevo"
// without a declaration, one element a line, two spaces a level, CR LF. A
// file that does not load completely leaves the values taken before the
// failure and marks the object changed; it is copied to "Tunevo.xml.bad"
// beside it before the rewrite at exit replaces it, so the model records
// and secrets after the bad value are not lost for good.
//
// Stored secrets (the local-server password, each model's TCP password and
// Pelgram encryption key) are written in the protected form of
// stored_secrets.h; a value read that is not protected is taken as plain
// text and written protected at the next save.
//
// Everything runs on the GUI thread; the object is shared by Tev::SharedPtr.
#pragma once

#include "apps/tunevo/config/stored_secrets.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "foundation/zir_date.h"

#include <chrono>
#include <list>
#include <map>

namespace AppConfigHelpers {

// The remembered values of one device model; texts in UTF-8.
struct ModelRecord {
    // "COM1" names nothing here: a new record has no port, and the frame
    // leaves its port field as it is.
    StrAsc com_port;
    StrAsc ip_address;
    uint2 pelgram_address = 0;
    uint4 baud_rate = 0;   // 0: not chosen yet
    StrAsc os_dir;
    StrAsc prog_dir;
    StrAsc prog_name;
    StrAsc last_collect_dir;
    bool use_tcp = false;
    bool hide_tevpasswd = true;
    StoredSecret tcp_password;
    StoredSecret pelgram_encryption_key;
    int4 files_order = 0;
    StrAsc last_backup;
    StrAsc last_file_control_path;
    StrAsc last_file_control_file;
    Tev::ZirDate last_connect_stamp;   // UTC; 0: never
    // The category of the type last connected as: two types (an older
    // description's and the current one) may share the model's name, and
    // only the one connected is a favourite. Empty: either (older files).
    StrAsc last_connect_category;
};

} // namespace AppConfigHelpers

class AppConfig {
public:
    using ModelRecord = AppConfigHelpers::ModelRecord;
    using models_type = std::map<StrAsc, ModelRecord, Tev::LessNoCase>;

    static constexpr const char* product_name = "Tunevo";
    static constexpr const char* product_version = "2.25";
    static constexpr const char* file_name = "Tunevo.xml";
    // The rate of a model whose record has none chosen.
    static constexpr uint4 default_baud_rate = 9600;

    // Builds the configuration from the working directory (the option, else
    // the registry store's "WorkDir" of the product, else the maker's default
    // folder), empties the view-files folder and loads the file.
    explicit AppConfig(const StrAsc& working_directory);
    // The working directory a start without one uses (the registry store's,
    // else the maker's default folder), in its native form.
    static StrAsc default_work_dir();
    // Saves when changed.
    ~AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // Reads config_file; never throws. A failure keeps what was taken before
    // it, marks the object changed and records why (load_error).
    void load();
    // Writes the file (temporary file and rename). A failure is written to
    // the trace; changed stays as it was. False when nothing was written.
    bool save();
    // Writes the file when something changed, clearing changed once it is
    // written: the program calls it as it goes (at idle time), so settings
    // are saved as they change and a crash or a kill loses none. A write
    // that failed is tried again no sooner than retry_ms later.
    static constexpr int retry_ms = 5000;
    void save_changes();

    // Keeps the customisation's "control" element; its "ini" attribute, a
    // bare file name, switches to that file in "sys\inifiles\" and loads it.
    void set_customisation(const Tev::SharedPtr<Tev::Xml::Element>& element);
    // The device library's folder for the user's language.
    void update_library_dir();

    // The record of the model (empty: last_model), made with the initial
    // values when missing (without marking a change).
    ModelRecord& model_record(const StrAsc& model = StrAsc());

    const StrAsc& get_com_port(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_ip_address(const StrAsc& model = StrAsc()) const;
    uint2 get_pelgram_address(const StrAsc& model = StrAsc()) const;
    // default_baud_rate (stored, without marking a change) when the record
    // holds 0.
    uint4 get_baud_rate(const StrAsc& model = StrAsc()) const;
    // "<work_dir>OperatingSystems" (stored, without marking a change) when
    // the record holds none.
    const StrAsc& get_os_dir(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_prog_dir(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_prog_name(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_last_collect_dir(const StrAsc& model = StrAsc()) const;
    bool get_use_tcp(const StrAsc& model = StrAsc()) const;
    bool get_hide_tevpasswd(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_tcp_password(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_pelgram_encryption_key(const StrAsc& model = StrAsc()) const;
    int4 get_files_order(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_last_backup(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_last_file_control_path(const StrAsc& model = StrAsc()) const;
    const StrAsc& get_last_file_control_file(const StrAsc& model = StrAsc()) const;

    // Names of ports, files and folders compare exactly (another letter case
    // names another one here); an IP address or host name compares without
    // letter case (a change of case alone is not stored); secrets compare
    // exactly; numbers and flags by value; the file-control values and the
    // last backup are always stored.
    void set_com_port(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_ip_address(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_pelgram_address(uint2 value, const StrAsc& model = StrAsc());
    void set_baud_rate(uint4 value, const StrAsc& model = StrAsc());
    void set_os_dir(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_prog_dir(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_prog_name(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_last_collect_dir(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_use_tcp(bool value, const StrAsc& model = StrAsc());
    void set_hide_tevpasswd(bool value, const StrAsc& model = StrAsc());
    void set_tcp_password(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_pelgram_encryption_key(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_files_order(int4 value, const StrAsc& model = StrAsc());
    void set_last_backup(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_last_file_control_path(const StrAsc& value, const StrAsc& model = StrAsc());
    void set_last_file_control_file(const StrAsc& value, const StrAsc& model = StrAsc());

    // Where a file dialog starts: the folder used last when it is still a
    // folder, else the working directory, in the native form (never the
    // process's current folder, never a Windows path).
    StrAsc dialog_folder(const StrAsc& last) const;

    // The record's last connection becomes now (UTC); marks a change.
    void stamp_connection(const StrAsc& model = StrAsc(), const StrAsc& category = StrAsc());
    // The model is no recent one any more (Favorites' Remove): its last
    // connection and the category it was connected as are forgotten; marks
    // a change.
    void forget_connection(const StrAsc& model);
    // The names of the models connected most recently (at most max_count
    // unless 0), sorted by name without letter case.
    std::list<StrUni> get_recent_models(uint4 max_count) const;

    // Why the last load stopped; empty when it read the whole file.
    const StrAsc& get_load_error() const { return load_error; }

    // Public, as the program's parts read and write them directly; whoever
    // writes one sets changed.
    StrAsc work_dir;
    StrAsc config_file;
    StrAsc server_dir;
    StrAsc library_dir;
    StrAsc view_files_dir;
    int4 frame_x = -1;
    int4 frame_y = -1;
    int4 frame_height = 768;
    int4 frame_width = 1024;
    bool maximised = false;
    bool frame_place_read = false;   // the frame's place came from the file
    StrAsc last_model{"Unknown"};
    int4 editor_sash_pos = -1;
    bool allow_sockets = false;
    bool changed = false;
    // The getters are const to their callers, yet a look-up makes a missing
    // record and stores a model's defaults in it (the file has always kept
    // both): the records are mutable for that alone.
    mutable models_type models;
    int4 browser_x = -1;
    int4 browser_y = -1;
    int4 browser_width = -1;
    int4 browser_height = -1;
    StrAsc browser_path;
    StrAsc local_auth_user_name;
    StoredSecret local_auth_password;
    uint2 own_pelgram_address = 4089;
    StrAsc palette_config;
    bool view_categories = true;
    bool store_logs = false;
    Tev::SharedPtr<Tev::Xml::Element> customisation;
    bool factory = false;
    Tev::SharedPtr<Tev::Xml::Element> data_collect_last_settings;
    bool auto_os_updates = true;
    // The program given a fetched file when the desktop's opener cannot
    // start ("view-fallback-program"); none by default.
    StrAsc view_fallback_program;
    // The vibrating-wire interface's spectrum program ("vw-spectrum-program";
    // empty: "bz4xx_tunevo" beside Tunevo) and how long a measurement may
    // take before the page gives up ("vw-measurement-wait-ms").
    StrAsc vw_spectrum_program;
    uint4 vw_measurement_wait_ms = 120000;
    // How long the spectrum program may run ("vw-spectrum-program-limit-ms").
    uint4 vw_spectrum_program_limit_ms = 120000;
    // How long a restore waits for the logger to answer again after its
    // reboot ("restore-reboot-limit-ms") before the restore stops there.
    static constexpr uint4 default_restore_reboot_limit_ms = 120000;
    uint4 restore_reboot_limit_ms = default_restore_reboot_limit_ms;

private:
    // model_record for the getters.
    ModelRecord& record_of(const StrAsc& model) const;
    // Fills the object from the tree; throws at the first required element
    // missing or value that does not read.
    void read_tree(Tev::Xml::Element& root);
    Tev::SharedPtr<Tev::Xml::Element> make_tree() const;

    StrAsc load_error;
    std::chrono::steady_clock::time_point next_try{};
};
