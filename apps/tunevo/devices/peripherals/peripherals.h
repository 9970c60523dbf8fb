// The simple peripheral types. DevDx370: the display, a Pelgram logger type
// whose own logger pages are the program control page, the editor ("Setwell")
// and Send OS, or, while its serial number reads as reset (65535), only the
// serial-number page. DevNkqVw7xx: the vibrating-wire modules, all from
// their description (terminal as it says). DevYm430: the phone modem, with
// no description: its own description page at a fixed 9600, Send OS over the
// large S-record loader and a terminal on the serial port's end.
#pragma once

#include "apps/tunevo/devices/peripherals/core/peripheral_rules.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/osloaders/qrterm_loader.h"

namespace Peripherals {

class DevDx370 : public DevPelgramLogger {
public:
    DevDx370();
    StrUni get_model_name() const override { return StrUni(dx370_model, true); }
    StrUni get_os_file_filter() const override;
    // The pages of the display's serial number (see above). No setting 6,
    // or a number that does not read, throws the report that says so.
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;
    // Opens a new session to the display at that address on the path's
    // router and starts the manager on it, its connection bound again.
    void restart_session(DeviceHost& host, Server& server, const manager_handle& manager, uint2 address,
                         Tev::Tunevo::SettingsManagerClient* client);
};

class DevNkqVw7xx : public Device {
public:
    DevNkqVw7xx() { terminal = false; }
    StrUni get_model_name() const override { return StrUni(nkq_model, true); }
    // The terminal follows the description at every binding.
    void set_description(const desc_handle& desc) override;
};

class DevYm430 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(ym430_model, true); }
    StrUni get_description() const override;
    // 9600 in the disabled baud-rate choice; the library's "ym430/connect.html".
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // The large S-record loader at 115200 with the YM430 instructions.
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // "Terminal" (on "link_end", started at once) and "Send OS".
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    std::vector<uint4> get_link_codes(bool use_ip) const override { return ym430_link_codes(use_ip); }
    bool needs_description() const override { return false; }
    StrUni get_category() const override { return StrUni(ym430_category, true); }
    StrAsc get_icon_file() const override;
};

// The peripherals without pages of their own, each a thin type over its row
// of the core's table (its texts, files, baud rate, loader, pages and path).
// LF350: everything from its description.
class DevLf350 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(lf350_model, true); }
};

// NKP-CAN, NKP-SIO4, TBxM: their own title, category, icon and description
// page, a terminal and Send OS without a settings session.
class DevTerminalPeripheral : public Device {
public:
    explicit DevTerminalPeripheral(const PeripheralType& type) : type(type) {}
    StrUni get_model_name() const override { return StrUni(type.model, true); }
    StrUni get_description() const override;
    // The row's baud rate in the choice (greyed for a fixed one); the page
    // is the row's under the library. No configuration throws.
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    StrUni get_category() const override { return StrUni(type.category, true); }
    StrAsc get_icon_file() const override;
    const PeripheralType& row() const { return type; }

private:
    const PeripheralType& type;
};

// The three under their own names, each over its table row.
class DevNkpCan : public DevTerminalPeripheral {
public:
    DevNkpCan();
};
class DevNkpSio4 : public DevTerminalPeripheral {
public:
    DevNkpSio4();
};
class DevTbxm : public DevTerminalPeripheral {
public:
    DevTbxm();
};

// DK72A: the description's Send OS (its sonic loader), then the terminal.
class DevDk72a : public Device {
public:
    StrUni get_model_name() const override { return StrUni(dk72a_model, true); }
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
};

// MFQ300A/MFQ400: reached as a logger behind the serial port; the base's
// session on it, then logger control; Send OS through the terminal-protocol
// loader whose report ends with the LED instructions.
class DevMfq300 : public Device {
public:
    StrUni get_model_name() const override { return StrUni(mfq300_model, true); }
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    std::vector<uint4> get_link_codes(bool use_ip) const override;
    StrUni get_link_device_name() const override { return StrUni(u"logger"); }
    StrUni get_server_device_name() const override { return StrUni(u"logger"); }
};

// UHM400 Series: a Pelgram logger whose logger control page is "Clock".
class DevUhm40 : public DevPelgramLogger {
public:
    DevUhm40() : DevPelgramLogger(true, true, true) {}
    StrUni get_model_name() const override { return StrUni(uhm400_model, true); }
    StrUni get_logger_control_title() const override;
};

namespace Sio4 {
// The NKP-SIO4's loader: the large S-record loader on "*.hex" that sends
// its records at once, the module erasing as it goes.
class MyOsLoader : public Tev::OsLoader::LargeSRecordLoader {
public:
    MyOsLoader(const Tev::SharedPtr<OneShot>& timer, const Descriptions& descriptions);
    StrAsc get_file_filter() override { return StrAsc("*.hex"); }
};
} // namespace Sio4

namespace Mfq300 {
// The MFQ300A's terminal-protocol loader (direct method): a successful
// send's report ends with the note given.
class kv8700_os_loader : public Tev::OsLoader::QrtermLoader {
public:
    kv8700_os_loader(const Tev::SharedPtr<OneShot>& timer, const StrAsc& note);
    void on_complete(const StrAsc& text, bool succeeded) override;

private:
    StrAsc note;
};
} // namespace Mfq300

// The family's types in the program's device table order.
std::vector<Tev::SharedPtr<Device>> make_peripheral_types();

} // namespace Peripherals
