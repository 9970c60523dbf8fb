// The older KV36X datalogger's two types. DevKv36X: the logger on its own
// operating system, without a description or settings session: connected,
// the embedded server reaches it behind a serial port and the type shows
// its logger control page, Send OS and the terminal. DevKv36XPg: the same
// logger on the Pelgram operating system, a Pelgram logger whose pages
// start with the PG-OS deployment page and end with Send OS.
#pragma once

#include "apps/tunevo/devices/older/core/older_rules.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/osloaders/os_loader_base.h"

#include <string_view>

namespace Older {

class DevKv36X : public Device {
public:
    StrUni get_model_name() const override { return StrUni(u"KV36X"); }
    StrUni get_description() const override;
    // Forces 9600 into the (enabled) baud-rate choice and the type's
    // configuration; the page is the library's "kv36x/connect.html".
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // The QROS loader at 19200 with the KV36X instructions.
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // Off line as on line there is no settings session: the logger control
    // page, Send OS and the terminal, on the server's "logger".
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    std::vector<uint4> get_link_codes(bool use_ip) const override { return kv36x_link_codes(use_ip); }
    StrUni get_os_file_filter() const override;
    bool needs_description() const override { return false; }
    uint4 get_max_baud_rate() const override { return kv36x_baud_rate; }
    StrUni get_category() const override { return StrUni(Older::older_loggers_category); }
    StrAsc get_icon_file() const override;
};

class DevKv36XPg : public DevPelgramLogger {
public:
    DevKv36XPg();
    StrUni get_model_name() const override { return StrUni(u"KV36X-PG"); }
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    StrUni get_os_file_filter() const override { return StrUni(u"*.dld"); }
    uint4 get_max_baud_rate() const override { return kv36x_baud_rate; }
    bool is_program_file(const StrUni& file_name) const override;
    // The deployment page first (selected), the base's logger pages, then
    // Send OS on a real session. A logger that lacks one of the page's
    // settings throws the report that names it.
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;
};

// The library's folder as the host knows it (its library, else the
// configuration's, else the one given).
StrAsc older_library_folder(DeviceHost& host, const StrAsc& known);
// A Send OS page on the loader given, with the instructions under the library.
wxWindow* older_os_panel(Device* device, wxNotebook* notebook, DeviceHost& host, Server* server,
                         const Tev::SharedPtr<Tev::OsLoader::OsLoaderBase>& loader, std::string_view instructions,
                         uint4 baud);
// The QROS loader's page at 19200.
wxWindow* qros_os_panel(Device* device, wxNotebook* notebook, DeviceHost& host, Server* server,
                        std::string_view instructions);
// A PG-OS logger's pages: the deployment page of its facts first (selected),
// the base's logger pages, then Send OS on a real session. A logger that
// lacks one of the page's settings throws the report that names it.
void add_pg_os_logger_pages(DevPelgramLogger& device, const PgDeploymentFacts& facts, uint2 address,
                            wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                            const DevPelgramLogger::manager_handle& manager);

// The family's types in the program's device table order.
std::vector<Tev::SharedPtr<Device>> make_older_types();

} // namespace Older
