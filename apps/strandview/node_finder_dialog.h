// NodeFinderDialog: "Search For Neighbors" on the server's own node. The
// user picks ports of the server (the frame's port names on the global
// router, else the router itself) and the server searches each for Pelgram
// neighbours, one neighbour finder a port, sharing the canvas's log-on.
// The dialog shows only how the searches go, as time-stamped messages (also
// written to the log window), with a "continuing" message every 5000 ms;
// what the server finds reaches the graph through the network tracker.
// Modeless, one per node; closing stops the searches, hides the dialog and
// tells the node, which destroys it. Its placement is kept in the
// configuration.
#pragma once

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "veyra/device/neighbour_finder.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <vector>

namespace Strandview {

class AppConfig;
class MessageGrid;
class MyCanvas;
class MyNode;

class NodeFinderDialog : public wxDialog,
                         public Veyra::Device::PelgramNeighbourFinderClient,
                         public OneShotClient {
public:
    enum Ids { id_start = 5100, id_stop = 5101 };

    NodeFinderDialog(const Tev::SharedPtr<AppConfig>& config, MyCanvas* canvas, const wxString& router_name, MyNode* node);
    ~NodeFinderDialog() override;

    void on_started(Veyra::Device::PelgramNeighbourFinder* finder) override;
    void on_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4 failure) override;
    void on_one_shot_fired(uint4 id) override;
    // The node is going: the searches end and the dialog no longer reaches it.
    void detach();

    // For tests.
    wxListBox* get_ports() const { return ports; }
    wxButton* get_start() const { return start_button; }
    wxButton* get_stop() const { return stop_button; }
    MessageGrid* get_grid() const { return grid; }
    bool is_idle() const { return idle; }
    std::size_t searches() const { return finders.size(); }

private:
    void on_start();
    void on_stop();
    void on_close(wxCloseEvent& event);
    void set_idle(bool on);
    void update_start();
    void add_message(const std::string& text);
    uint4 interval() const;

    Tev::SharedPtr<AppConfig> config;
    MyCanvas* canvas;
    MyNode* node;
    wxListBox* ports = nullptr;
    wxButton* start_button = nullptr;
    wxButton* stop_button = nullptr;
    MessageGrid* grid = nullptr;
    std::vector<Tev::SharedPtr<Veyra::Device::PelgramNeighbourFinder>> finders;
    uint4 timer = 0;
    bool idle = true;
};

} // namespace Strandview
