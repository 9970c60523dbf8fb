// ConfigSummary: a saved copy of the settings of one device: the description
// and catalogue version they belong to, the device's serial number, when the
// copy was taken, and one Setting per saved setting. The programs save a
// device's configuration as a summary file, load it again, show or print it,
// compare two, and apply one to a live device through its settings manager.
//
// A summary made from a settings manager holds the manager's own Setting
// objects (second references), so later edits in the manager show in it; every
// other summary makes its own settings from the catalogue's descriptions.
//
// The XML form: a root "device-config" with the attributes "device-type",
// "major-version", "minor-version", "model-no", "serial-no" and "timestamp";
// one "setting" child (attributes "id", "name") per setting, in list order;
// one "component" child (attributes "name", "repeat-count") per component,
// level after level, holding the component's plain text, or the fixed
// "summary-value" of its description when it has one (a password is never
// written out). Reading is strict per document (root, description, versions,
// time stamp, identifiers) and tolerant per setting: an identifier the
// catalogue lacks, or one it marks "ignore-summary", is skipped; a setting
// whose components cannot be read is dropped with a line in read_errors.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "foundation/zir_date.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/settings/setting.h"

#include <list>
#include <vector>

namespace Tev::Tunevo {

class SettingsManager;

class ConfigSummary {
public:
    using settings_type = std::vector<SharedPtr<Setting>>;
    using read_errors_type = std::list<StrAsc>;

    // An empty summary for the description of that device type and its
    // catalogue of that major version: minor version 255 (unspecified), time
    // stamp now, no serial number. Throws std::invalid_argument "Invalid
    // device type" when the library has no such description and "Unsupported
    // major version" when it has no such catalogue; an empty library pointer
    // throws SharedPtrException.
    ConfigSummary(const SharedPtr<LibraryManager>& library, uint2 device_type, uint1 major_version);
    // The manager's current settings, as second references (only those whose
    // description says "include-after-commit" when after_commit_only is set),
    // its device type, model, versions, library and catalogue; the serial
    // number from its setting named "serial-no" when it has one; read_errors
    // a copy of its messages. No device description is kept. Throws MsgExcept
    // "Invalid device description" when the manager has none.
    ConfigSummary(SettingsManager& manager, bool after_commit_only);
    // Reads a summary element (see read); versions start at 255 and the time
    // stamp at the zero date.
    ConfigSummary(Xml::Element& element, const SharedPtr<LibraryManager>& library);
    // Reads a summary file. Throws Tev::Win32::OsException "Failed to open
    // summary file name" when it cannot be opened, the XML reader's
    // ParsingError when it is no XML, and what read throws.
    ConfigSummary(const StrAsc& file_name, const SharedPtr<LibraryManager>& library);
    virtual ~ConfigSummary();
    ConfigSummary(const ConfigSummary&) = delete;
    ConfigSummary& operator=(const ConfigSummary&) = delete;

    // Fills the summary from a "device-config" element (its name in any
    // letter case), appending its settings to those held. The description is
    // the library's of the "device-type" attribute when there is one, else
    // of the "model-no". Throws std::invalid_argument "Invalid tag type" for
    // another root, "The model number is not defined" when the library has
    // no such description, "Unsupported major version" when the description
    // has no such catalogue; the attribute reader's MsgExcept for a missing
    // or malformed version or setting identifier; the date parser's for the
    // time stamp. On any error the summary is as it was.
    void read(Xml::Element& element);
    // Renames the element to "device-config", sets its attributes and
    // appends one "setting" per setting after the children it has.
    void write(Xml::Element& element) const;
    // Writes the summary file: the XML declaration, a stylesheet reference to
    // "summary.xsl" in the library's folder as a file URL, the element
    // indented by two spaces a level, every line ending in a line feed. The
    // file is replaced in one step: when writing fails the old one is kept,
    // and Tev::Win32::OsException "Could not overwrite the file" is thrown.
    void save_file(const StrAsc& file_name) const;
    // The same with the stylesheet instruction naming the given address (a
    // stylesheet beside the file: "summary.xsl").
    void save_file(const StrAsc& file_name, const StrAsc& stylesheet_href) const;
    // What a user's Save writes: the library's "summary.xsl" copied beside
    // the file and named relatively, so the two show as a page wherever
    // they are taken (the library's folder is this computer's). Throws
    // std::runtime_error when the stylesheet cannot be written there.
    void save_file_with_stylesheet(const StrAsc& file_name) const;
    // The stylesheet's file URL for a library folder.
    static StrAsc stylesheet_url(const StrAsc& library_dir);

    // Adds the HTML form to the document's body: a heading naming the device
    // and its serial number, the time the summary was taken (in the user's
    // locale), the read errors in red, and a table of setting names and
    // values. Texts from the device or the file are escaped. Everything is
    // built before the first element is added, so an error leaves the
    // document unchanged.
    void format_html(Html::Document& document) const;

    // Applies the summary to the manager: each setting that is not read-only
    // is copied onto the manager's setting of the same identifier (through
    // its plain text when the two come from different catalogue objects),
    // which marks it changed unless its value equals the one the device
    // reported at the manager's last read. A summary of another catalogue major
    // version is converted to the manager's first (convert_summary); a
    // conversion error propagates and nothing is applied. A component that
    // holds its description's summary value (the placeholder written in place
    // of a secret) is not applied: the manager keeps its value for it. A
    // setting the manager refuses or lacks is left out, or, with
    // stop_on_error, ends the applying with its error (what was applied
    // before stays). Throws std::invalid_argument "Invalid model number" for
    // a manager of another device type.
    void copy_to_manager(SettingsManager& manager, bool stop_on_error) const;

    // Copies the text of each of the manager's messages to read_errors, in order.
    void append_messages(const SettingsManager& manager);

    // The first setting with that identifier; when there is none, a new one
    // from the catalogue's description (at the description's default, or
    // with its components' own when that is missing or unreadable; stamped
    // with this summary's versions) appended to the list. Throws
    // std::invalid_argument "ConfigSummary::add_setting: unsupported ID" when
    // the catalogue has no such identifier.
    SharedPtr<Setting> add_setting(uint2 identifier);

    const settings_type& get_settings() const { return settings; }
    const read_errors_type& get_read_errors() const { return read_errors; }
    uint2 get_device_type() const { return device_type; }
    const StrAsc& get_model_no() const { return model_no; }
    // The name under which the device is shown.
    const StrAsc& get_present_model_no() const { return present_model_no; }
    uint1 get_major_version() const { return major_version; }
    // 255: no minor version given.
    uint1 get_minor_version() const { return minor_version; }
    const ZirDate& get_timestamp() const { return timestamp; }
    const StrAsc& get_serial_no() const { return serial_no; }
    const SharedPtr<LibraryManager>& get_library() const { return library; }
    // Empty for a summary made from a settings manager.
    const SharedPtr<DeviceDesc>& get_device_desc() const { return device_desc; }
    const SharedPtr<SettingCatalog>& get_catalog() const { return catalog; }

    // For the planner, which fills a summary of its own.
    void set_model_no(const StrAsc& value) { model_no = value; }
    void set_serial_no(const StrAsc& value) { serial_no = value; }
    void set_timestamp(const ZirDate& value) { timestamp = value; }

private:
    friend class SummaryConverterBase;

    uint2 device_type = 0;
    StrAsc model_no;
    StrAsc present_model_no;
    uint1 major_version = 255;
    uint1 minor_version = 255;
    ZirDate timestamp;
    StrAsc serial_no;
    SharedPtr<LibraryManager> library;
    settings_type settings;
    SharedPtr<DeviceDesc> device_desc;
    SharedPtr<SettingCatalog> catalog;
    read_errors_type read_errors;
};

} // namespace Tev::Tunevo
