// DeviceBase: the part of a Tunevo device type that its device description
// answers, kept free of the toolkit so that every rule runs in tests without a
// display. The toolkit's Device (pages, bitmap, menu commands) derives from it.
#pragma once

#include "foundation/events.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "tunevo/library/device_desc.h"

#include <list>
#include <vector>

namespace Tev::Tunevo {

class DeviceBase;

namespace DeviceHelpers {

// An object asked before its device type disconnects (a page that is sending
// an operating system, say). Not owned: one that dies without removing itself
// is dropped at the next visit.
class DisconnectQueryType : public InstanceValidator {
public:
    virtual bool may_disconnect_on_confirm(DeviceBase& device) = 0;
    virtual bool may_disconnect(DeviceBase& device) = 0;
};

} // namespace DeviceHelpers

// The texts of the section "Device" that the code names.
enum DeviceText : uint4 {
    device_terminal = 1,
    device_settings_editor = 2,
    device_unsaved_changes = 3,
    device_disconnect_confirmation = 4,
    device_send_os = 5,
    device_tcp_password = 6,
    device_load_failed = 7,
    device_all_files = 8,
    device_network_os_warning = 9,
    device_select_offline = 10,
    device_usb_driver_not_needed = 11,
    device_no_instructions = 12,
    device_instructions_unreadable = 13,
    device_link_lost = 14,
    device_offline_unsaved_changes = 15,
    device_port_cannot_open = 16,
    device_os_instructions_unreadable = 17,
    device_link_lost_unsaved = 18,
};
const LocalStringLoader& device_strings();

// The server device-type codes of a link's root port.
inline constexpr uint4 link_code_serial = 11;
inline constexpr uint4 link_code_ip = 23;

class DeviceBase {
public:
    using desc_handle = SharedPtr<DeviceDesc>;
    using element_handle = SharedPtr<Xml::Element>;

    DeviceBase() = default;
    DeviceBase(const DeviceBase&) = delete;
    DeviceBase& operator=(const DeviceBase&) = delete;
    virtual ~DeviceBase() = default;

    // The customisation's "present" (else "model"), else the description's
    // present model number (else its model number), else empty.
    virtual StrUni get_model_name() const;
    virtual StrUni get_description() const;
    virtual bool needs_description() const { return true; }
    virtual bool offer_os_panel_when_connected(bool ip_link) const { return !ip_link; }
    // From the root port (23 over IP, else 11) to this type.
    virtual std::vector<uint4> get_link_codes(bool use_ip) const;
    virtual bool supports_logger_program() const { return true; }
    virtual StrUni get_os_file_filter() const;
    virtual StrUni get_file_send_filter() const { return get_os_file_filter(); }
    virtual bool terminal_all_caps() const { return true; }
    virtual bool terminal_all_caps_enabled() const { return true; }
    virtual bool terminal_echo() const { return false; }
    virtual bool terminal_echo_enabled() const { return true; }
    virtual StrUni get_server_device_name() const { return u"link_end"; }
    virtual bool has_default_summaries() const;
    virtual bool supports_network_config() const;
    virtual StrUni get_network_password_title() const;
    virtual uint4 get_max_baud_rate() const { return 115200; }
    virtual uint4 get_min_baud_rate() const { return 1200; }
    virtual bool allows_network_os() const;
    virtual StrUni get_network_os_warning() const;
    virtual bool supports_encryption() const;
    virtual bool is_pelgram_config() const;
    virtual bool supports_pelgram_encryption() const;
    virtual StrUni get_category() const;
    // The icon's path under the description's folder; empty without one.
    virtual StrAsc get_icon_file() const;
    virtual bool is_program_file(const StrUni&) const { return false; }
    virtual bool is_os_file(const StrUni&) const { return false; }
    virtual StrUni get_link_device_name() const { return u"link_end"; }
    // Whether the program's customisation offers this type; binds the
    // customisation's child that names it. No customisation offers all.
    virtual bool is_included(const element_handle& customisation);
    virtual bool supports_logger_backup() const { return false; }
    // Whether the type is one that backs its logger up once connected (what
    // the frame's greyed Backup items say they wait for); asks no session.
    virtual bool offers_logger_backup() const { return false; }
    virtual StrAsc get_recovery_conditions() const { return StrAsc(); }
    virtual bool has_config_protocol() const;
    // Whether the type serves a description of its model name (a type of a
    // family may serve only the descriptions of that family's protocol).
    virtual bool claims_description(const DeviceDesc&) const { return true; }

    // Binds the description; a type with a terminal takes the description's
    // "supports-terminal". A type whose flag always follows its description
    // overrides this.
    virtual void set_description(const desc_handle& desc);
    const desc_handle& get_desc() const { return description; }
    // The device library's folder, for the types that name its files
    // without a description (the catalogue sets it at each sync).
    void set_library_folder(const StrAsc& folder) { library_folder = folder; }
    const StrAsc& get_library_folder() const { return library_folder; }
    bool get_terminal() const { return terminal; }
    const element_handle& get_customisation() const { return customisation; }

    void add_disconnect_client(DeviceHelpers::DisconnectQueryType* client);
    void remove_disconnect_client(DeviceHelpers::DisconnectQueryType* client);
    // Asks every live client may_disconnect in order; the first false ends
    // the visit. Dead clients are dropped.
    bool query_disconnect_clients();
    // The same with may_disconnect_on_confirm.
    bool query_disconnect_clients_on_confirm();

protected:
    bool terminal = true;
    desc_handle description;
    std::list<DeviceHelpers::DisconnectQueryType*> disconnect_clients;
    element_handle customisation;
    StrAsc library_folder;

private:
    template <typename Ask>
    bool visit_disconnect_clients(Ask ask);
};

// The size an icon of width x height is shown at: a 120-pixel icon becomes 32
// pixels (integer division, so 119 gives 31).
struct IconSize {
    int width;
    int height;
};
IconSize palette_icon_size(int width, int height);

} // namespace Tev::Tunevo
