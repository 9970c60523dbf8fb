// The older loggers beyond the KV36X pair, each a thin type over its row of
// the core's tables: the terminal-era loggers (logger control, data monitor
// for the TD and full kinds, Send OS and the terminal through the embedded
// server), the KV17X-PG and KV830-PG with the PG-OS deployment page, and
// the HZ731, a Pelgram logger without a logger program.
#pragma once

#include "apps/tunevo/devices/older/core/older_types.h"
#include "apps/tunevo/devices/older/kv36x.h"
#include "apps/tunevo/osloaders/qrterm_loader.h"

namespace Older {

class DevTerminalEra : public Device {
public:
    explicit DevTerminalEra(const TerminalEraType& type) : type(type) {}
    StrUni get_model_name() const override { return StrUni(type.model, true); }
    StrUni get_description() const override;
    // Forces the type's baud rate into the (enabled) selector and the
    // configuration; the page is the library's connect page of the type.
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    std::vector<uint4> get_link_codes(bool) const override { return terminal_era_link_codes(type); }
    StrUni get_os_file_filter() const override;
    bool needs_description() const override { return false; }
    uint4 get_max_baud_rate() const override;
    StrUni get_category() const override { return StrUni(Older::older_loggers_category); }
    StrAsc get_icon_file() const override;
    const TerminalEraType& row() const { return type; }

private:
    const TerminalEraType& type;
};

// The terminal-era types under their own names, each over its table row.
class DevKv36XT : public DevTerminalEra {
public:
    DevKv36XT();
};
class DevKv17X : public DevTerminalEra {
public:
    DevKv17X();
};
class DevKv17XT : public DevTerminalEra {
public:
    DevKv17XT();
};
class DevKv6700 : public DevTerminalEra {
public:
    DevKv6700();
};
class DevKv830 : public DevTerminalEra {
public:
    DevKv830();
};
class DevKv830T : public DevTerminalEra {
public:
    DevKv830T();
};
class DevKv8700x : public DevTerminalEra {
public:
    DevKv8700x();
};

namespace Kv8700 {
// The KV8700X's loader: the terminal-protocol loader, direct method, as is.
class kv8700_os_loader : public Tev::OsLoader::QrtermLoader {
public:
    explicit kv8700_os_loader(const Tev::SharedPtr<OneShot>& timer)
        : QrtermLoader(timer, method_direct)
    {
    }
};
} // namespace Kv8700

class DevPgOsLogger : public DevPelgramLogger {
public:
    explicit DevPgOsLogger(const PgOsType& type);
    StrUni get_model_name() const override { return StrUni(type.model, true); }
    StrUni get_description() const override;
    wxWindow* create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    StrUni get_os_file_filter() const override { return StrUni(u"*.dld"); }
    uint4 get_max_baud_rate() const override { return type.max_baud; }
    bool is_program_file(const StrUni& file_name) const override;
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;

private:
    const PgOsType& type;
};

// The two PG-OS types under their own names, each over its table row.
class DevKv17xPg : public DevPgOsLogger {
public:
    DevKv17xPg();
};
class DevKv830Pg : public DevPgOsLogger {
public:
    DevKv830Pg();
};

class DevHz731 : public DevPelgramLogger {
public:
    DevHz731();
    StrUni get_model_name() const override { return StrUni(hz731_model, true); }
    bool supports_logger_program() const override { return false; }
};

// KV36X-TD to HZ731 in the device table's order (the KV560 Series between
// the KV17X-TD and the KV6700 is registered by its own family).
std::vector<Tev::SharedPtr<Device>> make_later_older_types();

} // namespace Older
