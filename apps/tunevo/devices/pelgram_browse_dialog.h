// DlgPelgramBrowse: the "Search Pelgram Network" dialog of a Pelgram logger
// type. It follows the nodes the link's Pelgram router learns, reads each
// node's identity (model, serial number, station name, operating-system
// version) through the router, one node at a time, and lists the nodes of
// the logger's device type in a grid sorted by the column whose label was
// clicked. Select ends it with the chosen node; a node that cannot be read
// stays out of the list. The rules live in BrowseNodes.
#pragma once

#include "apps/tunevo/devices/core/pelgram_browse_nodes.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/neighbour_finder.h"
#include "veyra/pgrouter/network_tracker.h"

#include <wx/dialog.h>

#include <vector>

class DevPelgramLogger;
class DeviceHost;
class Server;
class wxButton;
class wxGrid;
class wxGridEvent;

class DlgPelgramBrowse : public wxDialog,
                         public Veyra::Device::PelgramNeighbourFinderClient,
                         public Veyra::PgRouter::NetworkTrackerClient,
                         public Tev::Tunevo::SettingsManagerClient,
                         public Tev::EventReceiver,
                         public OneShotClient {
public:
    enum : int { id_grid = 6601, id_select = 5100, id_cancel = 5101 };
    static constexpr uint4 event_read_next = Tev::register_event_type("DlgPelgramBrowse", "event_read_next");
    static constexpr uint4 finder_pause = 5000;

    DlgPelgramBrowse(wxWindow* parent, DevPelgramLogger* logger, DeviceHost& host,
                     const Tev::SharedPtr<Server>& server);
    ~DlgPelgramBrowse() override;

    // The node chosen, or none.
    const Tev::Tunevo::BrowseNodes::node_handle& get_selected() const { return nodes.selected(); }

    void on_started(Veyra::Device::PelgramNeighbourFinder* finder) override;
    void on_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4 failure) override;
    void on_failure(Veyra::PgRouter::NetworkTracker* tracker, uint4 failure) override;
    void on_node_added(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& node) override;
    void on_node_deleted(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& node) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    void on_one_shot_fired(uint4 id) override;

    wxGrid* get_grid() const { return grid; }
    wxButton* get_select_button() const { return select_button; }
    const Tev::Tunevo::BrowseNodes& get_nodes() const { return nodes; }
    // The rows as shown, top first.
    const std::vector<Tev::Tunevo::BrowseNodes::node_handle>& get_rows() const { return rows; }

private:
    // Lets the node's reading go and reads the next once this callback is over.
    void end_reading();
    void read_next();
    void refresh_grid();
    void write_labels();
    void enable_select();
    void on_label_click(wxGridEvent& event);
    void on_select_cell(wxGridEvent& event);
    void on_select(wxCommandEvent& event);

    DevPelgramLogger* logger;
    DeviceHost& host;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<OneShot> timer;
    Tev::SharedPtr<Veyra::Device::PelgramNeighbourFinder> neighbour_finder;
    Tev::SharedPtr<Veyra::PgRouter::NetworkTracker> tracker;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    // A manager whose callback is running: let go on the next turn.
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> retired;
    Tev::Tunevo::BrowseNodes nodes;
    std::vector<Tev::Tunevo::BrowseNodes::node_handle> rows;
    bool updating = false;
    uint4 timer_id = 0;
    wxGrid* grid = nullptr;
    wxButton* select_button = nullptr;
    wxButton* cancel_button = nullptr;
};
