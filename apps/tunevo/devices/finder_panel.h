// FinderPanel: the "Find Datalogger" page a Pelgram logger type shows while
// it connects. It waits for the first Pelgram neighbour on the link (or the
// one whose address the user specified), counting the elapsed time; reads
// that node's settings through the server's Pelgram router; adds the node
// to the server as "logger" under the link's end and gives it its server
// settings; then builds the logger's pages and has the frame delete it.
// Every failure ends the connection through the frame with its text; the
// search gives up after 60 s. A node of another described model offers the
// switch to that model instead.
#pragma once

#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/neighbour_finder.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/map_changes.h"
#include "veyra/pgrouter/network_tracker.h"

#include <wx/panel.h>

class DevPelgramLogger;
class DeviceHost;
class Server;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;
namespace Tev::Gui {
class MyHtmlWindow;
}

class FinderPanel : public wxPanel,
                    public Veyra::Device::PelgramNeighbourFinderClient,
                    public Veyra::PgRouter::NetworkTrackerClient,
                    public Tev::Tunevo::SettingsManagerClient,
                    public Veyra::Device::SettingsSetterClient,
                    public Veyra::Harvex::DeviceAdderClient,
                    public Tev::EventReceiver,
                    public OneShotClient {
public:
    enum : int { id_elapsed = 6600 };
    static constexpr uint4 search_interval = 60000;
    static constexpr uint4 tick_interval = 1000;

    FinderPanel(DevPelgramLogger* logger, wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                bool editor_first);
    ~FinderPanel() override;

    void on_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4 failure) override;
    void on_failure(Veyra::PgRouter::NetworkTracker* tracker, uint4 failure) override;
    void on_node_added(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& node) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_complete(Veyra::Harvex::DeviceAdder* adder, uint4 outcome) override;
    void on_complete(Veyra::Device::SettingsSetter* setter, uint4 outcome) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    void on_one_shot_fired(uint4 id) override;

    uint2 get_found_address() const { return found_address; }
    const StrUni& get_router_name() const { return router_name; }
    wxTextCtrl* get_elapsed_field() const { return elapsed_field; }
    Tev::Gui::MyHtmlWindow* get_html() const { return html; }
    bool is_searching() const { return search_id != 0; }

private:
    // Ends the connection with the text; nothing more is done here.
    void report(const StrAsc& text, bool security = false);
    // Stops the search's clients: no further nodes are taken.
    void stop_search();
    void show_elapsed();

    DevPelgramLogger* logger;
    wxNotebook* notebook;
    DeviceHost& host;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Veyra::Device::PelgramNeighbourFinder> neighbour_finder;
    Tev::SharedPtr<Veyra::PgRouter::NetworkTracker> tracker;
    Tev::SharedPtr<Veyra::Device::SettingsSetter> setter;
    Tev::SharedPtr<Veyra::Harvex::DeviceAdder> adder;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    Tev::SharedPtr<OneShot> timer;
    uint2 found_address = 0;
    StrUni router_name;
    bool editor_first;
    bool reported = false;
    uint4 search_id = 0;
    uint4 tick_id = 0;
    uint4 start_time = 0;
    Tev::Gui::MyHtmlWindow* html = nullptr;
    wxStaticText* elapsed_label = nullptr;
    wxTextCtrl* elapsed_field = nullptr;
};
