// DevPelgramLogger: the device type of the dataloggers reached over Pelgram
// through the in-process server. Connecting shows the "Find Datalogger" page
// (FinderPanel): it finds the logger on the link, reads its settings, adds
// it to the server as "logger" and then asks this type for the logger's
// pages (create_logger_panels), the settings editor and the terminal. Off
// line the type shows the settings editor alone over the summary. Its
// search of the network is the "Search Pelgram Network" dialog.
//
// For the types that derive from it: the options below are set by their
// constructors; create_logger_panels may be replaced, calling this one for
// the shared pages in their order. The logger pages and the Backup menu's
// wizards live in modules built on this one, so they join through
// LoggerParts, set once at program start: a part left empty is not offered.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/neighbour_finder.h"
#include "veyra/pgrouter/network_tracker.h"

#include <functional>
#include <vector>

class DevPelgramLogger;
namespace PanelSettingsEditor2 {
class SettingsEditor;
}

namespace DevPelgramLoggerHelpers {

// What a logger page is built with. The logger is a Device: the older
// loggers that are no Pelgram loggers build the same pages.
struct PageContext {
    Device& logger;
    wxNotebook* notebook;
    DeviceHost& host;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    uint2 address;   // the logger's Pelgram address (0 off line)
};

using PageBuilder = std::function<wxWindow*(const PageContext& context)>;
using ConstantsBuilder =
    std::function<wxWindow*(const PageContext& context, const Tev::SharedPtr<Tev::Xml::Element>& constants)>;
using Wizard = std::function<void(DevPelgramLogger& logger, DeviceHost& host)>;

struct LoggerParts {
    PageBuilder logger_control;          // reads the logger's logger_control_options
    PageBuilder data_monitor;            // reads its data_monitor_option
    PageBuilder data_collect;
    PageBuilder file_control;
    ConstantsBuilder program_constants;  // given the customisation's "constants"
    Wizard backup;
    Wizard restore;
    Wizard data_recovery;
};

} // namespace DevPelgramLoggerHelpers

class DevPelgramLogger : public Device {
public:
    using LoggerParts = DevPelgramLoggerHelpers::LoggerParts;
    using PageContext = DevPelgramLoggerHelpers::PageContext;
    using manager_handle = Tev::SharedPtr<Tev::Tunevo::SettingsManager>;

    // Posted by the find page to itself once the logger's pages are built.
    static constexpr uint4 event_connected = Tev::register_event_type("DevPelgramLogger", "event_connected");

    static void set_logger_parts(const LoggerParts& parts);
    static const LoggerParts& get_logger_parts();

    // The terminal page, the data monitor and collection pages, the logger
    // control page. The has_terminal option is the device's terminal flag.
    DevPelgramLogger(bool has_terminal, bool data_pages, bool logger_control);

    // Keeps the address the user specified, then as the base.
    wxWindow* create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // On line the find page alone; off line the settings editor over an
    // emulated session of the summary.
    void create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                               bool offline, const StrAsc& summary_file) override;
    // The base's codes, then the Pelgram port.
    std::vector<uint4> get_link_codes(bool use_ip) const override;
    // "Logger" once the server holds the logger, else "link_end".
    StrUni get_server_device_name() const override;
    // The network search dialog; a node chosen there becomes the frame's
    // address (when its box is checked). Always true.
    bool browse_network(DeviceHost& host, const Tev::SharedPtr<Server>& server) override;
    void run_backup(DeviceHost& host) override;
    void run_restore(DeviceHost& host) override;
    void run_data_recovery(DeviceHost& host) override;

    // The logger pages, each when its option is set and the manager's
    // session is a real one: logger control, data monitor and collection,
    // file control appended unselected; the program constants (when the
    // customisation has "constants") first and selected. Throws the
    // SharedPtrException of the manager, or of its session, when either is
    // missing.
    virtual void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                      const Tev::SharedPtr<Server>& server, const manager_handle& manager);
    virtual StrUni get_logger_control_title() const;

    // The find page's steps once the logger is known: the settings editor
    // ("Setwell") and the terminal on the server's "logger".
    PanelSettingsEditor2::SettingsEditor* add_editor_page(wxNotebook* notebook, DeviceHost& host,
                                                          const manager_handle& manager);
    void add_terminal_page(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server);

    // The name of the server's Pelgram router on the link: servers bind
    // routers by address, and the path gives the link's Pelgram port the
    // program's own address.
    static StrUni path_router_name(DeviceHost& host);
    // Follows the nodes of that router and starts the neighbour search on
    // the link's end, both on the server's mapper. Throws the
    // SharedPtrException of the server or of its mapper when either is gone.
    void start_link_search(DeviceHost& host, Server* server,
                           Tev::SharedPtr<Veyra::Device::PelgramNeighbourFinder>& finder,
                           Veyra::Device::PelgramNeighbourFinderClient* finder_client,
                           Tev::SharedPtr<Veyra::PgRouter::NetworkTracker>& tracker,
                           Veyra::PgRouter::NetworkTrackerClient* tracker_client);
    // The configuration session of a node behind the router, on a router of
    // its own (it logs on by itself).
    static Tev::SharedPtr<Tev::Tunevo::SessionBase> make_node_session(DeviceHost& host, Server& server,
                                                                      const StrUni& router_name, uint2 address);

    bool get_has_editor_page() const { return has_editor_page; }
    bool get_has_terminal() const { return terminal; }
    bool get_has_data_pages() const { return has_data_pages; }
    bool get_has_logger_control() const { return has_logger_control; }
    bool get_has_file_control() const { return has_file_control; }
    bool get_editor_first() const { return editor_first; }
    bool get_data_monitor_option() const { return data_monitor_option; }
    const bool* get_logger_control_options() const { return logger_control_options; }
    bool get_added_to_server() const { return added_to_server; }
    void set_added_to_server(bool added) { added_to_server = added; }
    const StrUni& get_router_name() const { return router_name; }
    void set_router_name(const StrUni& name) { router_name = name; }
    uint2 get_pelgram_address() const { return pelgram_address; }

protected:
    bool has_editor_page = true;
    bool has_data_pages;
    bool has_logger_control;
    bool data_monitor_option = true;
    bool logger_control_options[2] = {false, true};
    bool has_file_control = true;
    bool editor_first = false;

private:
    bool added_to_server = false;
    StrUni router_name;
    uint2 pelgram_address = 0;
};
