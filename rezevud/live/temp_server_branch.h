// TempServerBranch: the way a planner dialog reaches one real device cabled
// to a serial port: the server engine library started in the planner's own
// process, its network map emptied, and a branch built in it:
//   "root"  serial port (type 11), top level: 15 the port name, 70 the baud
//           rate;
//   "pel"   Pelgram port (type 36) below "root", only for devices reached
//           through Pelgram: 70 the baud rate, 79 the computer's Pelgram
//           address, 130 the encryption key (only when the owner sends one,
//           even an empty one);
// then, for "pel", a wait of 30 s for the server to hear the device there:
// the first link its router learns gives the device's Pelgram address (the
// end that is not the computer's). The router is named by the computer's
// address in decimal, the name that servers binding routers by address
// read as that address.
//
// States: 0 idle, 1 listing the map, 2 deleting a root branch, 3 adding
// "root", 4 setting "root", 5 adding "pel", 6 setting "pel", 7 waiting for
// the device, 8 the branch is ready (the owner's session runs; an owner may
// use higher states of its own). The owner gives what differs between the
// dialogs that use it (TempServerBranch::Params) and hears three things
// (TempServerBranchOwner): a failure with its text, a status text, and
// the branch ready (its start_session).
//
// Failures go to the owner, which ends the branch (end): the server is
// stopped, so nothing of the branch is cleaned up in it. A report of a
// client in a state where it is not expected is the owner's invalid-state
// text (strict owners) or nothing. Everything runs on the GUI thread; the
// clients released from within their own callbacks, and the engine they
// run on, go on a later turn of the event loop, never inside the callback.
// One engine runs per process.
#pragma once

#include "foundation/one_shot.h"
#include "rezevud/live/deferred_release.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/veyralib_loader.h"
#include "veyra/device/neighbour_finder.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/map_changes.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/pgrouter/router_listers.h"

#include <deque>
#include <string>

namespace Tev::Rezevud {

class TempServerBranchOwner {
public:
    virtual ~TempServerBranchOwner() = default;
    // The procedure failed; the owner shows the text and ends the branch.
    virtual void on_branch_failure(const std::string& text) = 0;
    // A step the user may want to know about (the neighbour search).
    virtual void on_branch_status(const std::string& text) = 0;
    // The branch is ready (state 8): the owner starts its session.
    virtual void start_session() = 0;
};

class TempServerBranch : public Veyra::Harvex::NetworkMapperClient,
                         public Veyra::Harvex::BranchDeleterClient,
                         public Veyra::Harvex::DeviceAdderClient,
                         public Veyra::Device::SettingsSetterClient,
                         public Veyra::Device::PelgramNeighbourFinderClient,
                         public Veyra::PgRouter::LinksEnumeratorClient,
                         public OneShotClient {
public:
    enum state_type : int4 {
        state_idle = 0,
        state_listing = 1,
        state_deleting = 2,
        state_adding_root = 3,
        state_setting_root = 4,
        state_adding_pel = 5,
        state_setting_pel = 6,
        state_waiting = 7,
        state_session = 8,
    };

    static constexpr uint4 serial_port_type = 11;
    static constexpr uint4 pelgram_port_type = 36;
    static constexpr uint4 default_wait_ms = 30000;

    struct Texts {
        std::string listing_failed;
        std::string deletion_failed;
        std::string invalid_state;
        std::string addition_failed;
        std::string settings_failed;
        std::string link_failed;
        std::string searching;
        std::string timed_out;
    };

    struct Params {
        // The engine library file and the planner's working folder: the
        // engine's application folder; its working folder is "sys/veyra"
        // below it.
        StrAsc library_file;
        StrAsc work_dir;
        StrAsc port_name;
        uint4 baud_rate = 115200;
        uint2 computer_id = 0;
        bool needs_pelgram_port = false;
        // Setting 130 of "pel": sent when true, whatever the key.
        bool sends_key = false;
        StrAsc key;
        // A failed deletion stops the procedure (else it goes on), and a
        // report in an unexpected state is the invalid-state failure (else
        // ignored).
        bool stops_on_failed_deletion = true;
        bool strict_states = true;
        uint4 wait_ms = default_wait_ms;
        Texts texts;
    };

    TempServerBranch(TempServerBranchOwner* owner, const SharedPtr<OneShot>& timer);
    // Cancels the wait, releases every client and stops the engine.
    ~TempServerBranch() override;
    TempServerBranch(const TempServerBranch&) = delete;
    TempServerBranch& operator=(const TempServerBranch&) = delete;

    // Starts the engine and lists its map (state 1); only in state 0, else
    // nothing. Throws what the loader, the connection and the mapper throw
    // ("server already started", a library that cannot be loaded or lacks
    // an export); nothing is left running then and the state stays 0.
    void start_server_branch(const Params& params);
    // Releases the clients of the steps, then the mapper and the engine;
    // state 0. An armed wait is left to expire (its expiry only clears it).
    void end();
    // The clients of the steps only (the mapper stays, for an error dialog
    // that reads the device's communication log through it).
    void release_clients();

    int4 get_state() const { return state; }
    // For the owner's own states after the branch is ready.
    void set_state(int4 new_state) { state = new_state; }
    bool is_running() const { return loader.get_rep() != nullptr; }
    const Params& get_params() const { return params; }
    uint2 get_device_address() const { return device_address; }
    // The server device a failure concerns: "root" before state 5, "pel"
    // from there on ("root" throughout for a device without "pel").
    StrUni failed_device_name() const;
    SharedPtr<Veyra::Harvex::NetworkMapper>& get_network_mapper() { return network_mapper; }
    const std::deque<StrUni>& get_root_names() const { return root_names; }
    uint4 get_timer_id() const { return timer_id; }

    // The engine's working folder for a planner working folder.
    static StrAsc engine_working_dir(const StrAsc& work_dir);

    // Network mapper.
    void on_failure(Veyra::Harvex::NetworkMapper* mapper, uint4 failure) override;
    void on_notify(Veyra::Harvex::NetworkMapper* mapper, uint4 version, uint4 agent, bool first,
                   uint4 count) override;
    void on_device(Veyra::Harvex::NetworkMapper* mapper, uint4 device_type, uint4 identifier, const StrUni& name,
                   uint4 level, bool last) override;
    // The steps.
    void on_complete(Veyra::Harvex::BranchDeleter* deleter, uint4 outcome) override;
    void on_complete(Veyra::Harvex::DeviceAdder* adder, uint4 outcome) override;
    void on_complete(Veyra::Device::SettingsSetter* setter, uint4 outcome) override;
    // The wait.
    void on_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4 failure) override;
    void on_failure(Veyra::PgRouter::LinksEnumerator* enumerator, uint4 failure) override;
    void on_link_added(Veyra::PgRouter::LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, bool end1_router,
                       uint2 end2, uint4 end2_device, bool end2_router, uint4 value) override;
    void on_one_shot_fired(uint4 id) override;

private:
    void next_branch_step();
    void add_device(const char16_t* name, uint4 type, bool under_root);
    void set_root();
    void set_pel();
    void start_waiting();
    void fail(const std::string& text);
    void invalid_state();

    TempServerBranchOwner* owner;
    SharedPtr<OneShot> timer;
    Params params;
    int4 state = state_idle;
    SharedPtr<Veyra::Win32::VeyralibLoader> loader;
    SharedPtr<Veyra::Harvex::NetworkMapper> network_mapper;
    std::deque<StrUni> root_names;
    SharedPtr<Veyra::Harvex::BranchDeleter> branch_deleter;
    SharedPtr<Veyra::Harvex::DeviceAdder> device_adder;
    SharedPtr<Veyra::Device::SettingsSetter> settings_setter;
    SharedPtr<Veyra::PgRouter::LinksEnumerator> links_enumerator;
    SharedPtr<Veyra::Device::PelgramNeighbourFinder> neighbour_finder;
    uint4 timer_id = 0;
    uint2 device_address = 0;
    DeferredRelease released;
};

} // namespace Tev::Rezevud
