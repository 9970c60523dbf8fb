// DeviceDesc: what the program knows about one configurable device model
// before it talks to it, from the model's ".dd" file in the device library:
// its identity, the protocol and link settings that configure it, the texts,
// pictures and instruction files shown for it, how an operating system is
// sent to it, its USB drivers, the saved configurations that come with it,
// and one setting catalogue per major version of its firmware.
//
// Constructing a description reads only the file's header (the root's
// attributes and the elements before the first catalogue) with the streaming
// parser, so a library of many files opens quickly; the catalogues are read
// from a full element tree of the file when first needed (load, find_catalog).
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/library/setting_catalog.h"

#include <istream>
#include <utility>
#include <vector>

namespace Tev::Xml {
class Element;
class EventParser;
}

namespace Tev::Tunevo {

class DeviceDesc {
public:
    // The protocol that configures the device.
    enum ConfigProtocol : int {
        protocol_tunevo = 1,       // "tunevo"
        protocol_pelgram = 2,      // "pelgram"
        protocol_qs7xx = 3,        // "qs7xx", the satellite transmitters
        protocol_at_commands = 4,  // "at-commands"
        protocol_none = 5,         // "none": not configured through a session
    };
    // How an operating-system image is sent to the device.
    enum OsProtocol : int {
        os_protocol_none = 0,
        os_protocol_qrterm = 1,                // "qrterm"
        os_protocol_qros = 2,                  // "qros"
        os_protocol_srecord = 3,               // "srecord"
        os_protocol_simplified_srecord = 4,    // "simplified-srecord"
        os_protocol_tunevo = 5,                // "tunevo"
        os_protocol_srecord_usb = 7,           // "srecord+usb"
        os_protocol_dk72a = 8,                 // "dk72a"
    };
    // A summary file that comes with the device: {path, description}.
    using SummaryRef = std::pair<StrAsc, StrAsc>;
    using catalogs_type = std::vector<SharedPtr<SettingCatalog>>;
    using summaries_type = std::vector<SummaryRef>;
    using infs_type = std::vector<StrAsc>;

    // Reads the header of the file; folder is the folder that holds it and
    // anchors every relative path. Throws: Tev::Win32::OsException "Unable to
    // read a device description file" when the file cannot be opened;
    // std::invalid_argument "invalid device description tag name" for another
    // root; std::invalid_argument "value conversion error" for a number or
    // boolean attribute that cannot be read; the parser's error for bad XML.
    DeviceDesc(const StrAsc& file_name, const StrAsc& folder);
    DeviceDesc(const DeviceDesc&) = delete;
    DeviceDesc& operator=(const DeviceDesc&) = delete;

    // Reads the whole file once, with its catalogues. Throws
    // Tev::Win32::OsException "failed to load the device description file"
    // when it cannot be opened, and what the element reader and the
    // catalogues throw. A failed load keeps no catalogue and may be tried again.
    void load();
    // Loads, then gives the first catalogue of that major version, or the end
    // of the catalogues.
    catalogs_type::iterator find_catalog(uint1 major_version);
    // The command that installs the device's USB drivers on the maker's
    // platform: the installer's path and its "/PATH" arguments. Composed as
    // text only: this system needs no driver install, and device types say
    // so instead of running it.
    void get_usb_driver_command(StrAsc& program, StrAsc& arguments) const;
    // What installing the USB driver does here: USB serial adapters need no
    // driver on this platform, so nothing is started and the text that says
    // so comes back for the page that offered the install.
    static constexpr const char* usb_driver_not_needed = "not needed on this platform";
    StrAsc install_usb_driver() const { return usb_driver_not_needed; }

    const catalogs_type& get_catalogs() const { return catalogs; }
    catalogs_type::iterator catalogs_begin() { return catalogs.begin(); }
    catalogs_type::iterator catalogs_end() { return catalogs.end(); }
    const StrAsc& get_folder() const { return folder; }
    const StrAsc& get_model_no() const { return model_no; }
    const StrAsc& get_present_model_no() const { return present_model_no; }
    uint2 get_device_type() const { return device_type; }
    const StrAsc& get_connect_instructions() const { return connect_instructions; }
    const StrAsc& get_connect_instructions_noip() const { return connect_instructions_noip; }
    int4 get_config_baud_rate() const { return config_baud_rate; }
    // Whether the description names its rate (the value is 9600 when not).
    bool has_config_baud_rate() const { return config_baud_rate_given; }
    bool get_force_baud_rate() const { return force_baud_rate; }
    bool get_exclude() const { return exclude; }
    ConfigProtocol get_config_protocol() const { return config_protocol; }
    const StrAsc& get_at_command_map() const { return at_command_map; }
    const StrAsc& get_os_instructions_url() const { return os_instructions_url; }
    uint4 get_os_baud_rate() const { return os_baud_rate; }
    OsProtocol get_os_protocol() const { return os_protocol; }
    const StrAsc& get_os_file_name_image() const { return os_file_name_image; }
    const StrAsc& get_os_admonition() const { return os_admonition; }
    bool get_has_srecord() const { return has_srecord; }
    const StrAsc& get_srecord_model_no() const { return srecord_model_no; }
    uint4 get_model_address() const { return model_address; }
    uint4 get_os_sig_address() const { return os_sig_address; }
    bool get_should_confirm() const { return should_confirm; }
    uint4 get_refresh_interval() const { return refresh_interval; }
    // -1 in the file reads as 4294967295, to which the session gives its own meaning.
    uint4 get_session_start_retries() const { return session_start_retries; }
    uint4 get_session_start_timeout() const { return session_start_timeout; }
    const summaries_type& get_summaries() const { return summaries; }
    bool get_supports_defaults() const { return supports_defaults; }
    bool get_network_config() const { return network_config; }
    uint2 get_discovery_udp_port() const { return discovery_udp_port; }
    bool get_os_allow_network() const { return os_allow_network; }
    bool get_supports_encryption() const { return supports_encryption; }
    const StrAsc& get_category() const { return category; }
    const StrAsc& get_icon() const { return icon; }
    bool get_supports_pelgram_encryption() const { return supports_pelgram_encryption; }
    bool get_offline_defaults() const { return offline_defaults; }
    const StrAsc& get_description() const { return description; }
    bool get_supports_editor() const { return supports_editor; }
    const StrAsc& get_network_config_password_title() const { return network_config_password_title; }
    const infs_type& get_usb_driver_infs() const { return usb_driver_infs; }
    const StrUni& get_factory_defaults_button() const { return factory_defaults_button; }
    bool get_supports_terminal() const { return supports_terminal; }
    const StrUni& get_apply_message() const { return apply_message; }
    const StrAsc& get_file_name() const { return file_name; }
    bool get_factory_only() const { return factory_only; }
    // 1 once the header is read, 2 after a full load.
    int get_load_state() const { return load_state; }

private:
    void read(std::istream& in);
    // The second half of load: the catalogues and the apply message from the
    // file's element tree, taken whole or not at all.
    void read_catalogs(const Xml::Element& root);
    void set_root_attribute(const StrUni& name, const Xml::EventParser& parser);
    void set_os_attribute(const StrUni& name, const Xml::EventParser& parser);
    void set_srecord_attribute(const StrUni& name, const Xml::EventParser& parser);
    StrAsc path_under_folder(const StrUni& text) const;
    void add_summary_if_present(const StrAsc& path, const StrAsc& summary_description);

    catalogs_type catalogs;
    StrAsc folder;
    StrAsc model_no;
    StrAsc present_model_no;
    // Files without "device-type" have type 0.
    uint2 device_type = 0;
    StrAsc connect_instructions;
    StrAsc connect_instructions_noip;
    int4 config_baud_rate = 9600;
    bool config_baud_rate_given = false;
    bool force_baud_rate = false;
    bool exclude = false;
    ConfigProtocol config_protocol = protocol_tunevo;
    StrAsc at_command_map;
    StrAsc os_instructions_url;
    uint4 os_baud_rate = 0;
    OsProtocol os_protocol = os_protocol_none;
    StrAsc os_file_name_image;
    StrAsc os_admonition;
    bool has_srecord = false;
    StrAsc srecord_model_no;
    uint4 model_address = 0;
    uint4 os_sig_address = 0;
    bool should_confirm = false;
    uint4 refresh_interval = 0;
    uint4 session_start_retries = 375;
    uint4 session_start_timeout = 40;
    summaries_type summaries;
    bool supports_defaults = true;
    bool network_config = false;
    uint2 discovery_udp_port = 6785;
    bool os_allow_network = false;
    bool supports_encryption = false;
    StrAsc category;
    StrAsc icon;
    bool supports_pelgram_encryption = false;
    bool offline_defaults = true;
    StrAsc description;
    bool supports_editor = true;
    StrAsc network_config_password_title;
    infs_type usb_driver_infs;
    StrUni factory_defaults_button;
    bool supports_terminal = true;
    StrUni apply_message;
    StrAsc file_name;
    bool factory_only = false;
    int load_state = 0;
};

} // namespace Tev::Tunevo
