// DeviceIdentifier: the identification without windows. It asks the
// server's protocol identifier for the device at the end of the serial link
// ("link_end") at the selected rate and, when nothing answers, at the rates
// before it in the baud-rate choice, each over a new server path. A Pelgram
// logger is then read over a path with the link's Pelgram port: its address
// comes from the identifier (a "logger" device is then added to the server
// and given that address) or from the first link of the port's router that
// names it while the server searches for neighbours; a settings manager
// reads it, and its description names the model. It ends with a text, a
// model name or the connection's failure. The caller's page shows its
// progress and cancels it. An identification that heard nothing (or was
// cancelled before anything answered) selects the rate it started at again.
#pragma once

#include "apps/tunevo/devices/unknown/core/identify_rules.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/comm_resources.h"
#include "veyra/device/neighbour_finder.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/map_changes.h"
#include "veyra/pgrouter/router_listers.h"

#include <string>
#include <vector>

namespace Unknown {

class DeviceIdentifier : public Veyra::Device::ProtocolIdentifierClient,
                         public Veyra::Device::PelgramNeighbourFinderClient,
                         public Tev::Tunevo::SettingsManagerClient,
                         public Veyra::PgRouter::LinksEnumeratorClient,
                         public Veyra::Harvex::DeviceAdderClient,
                         public Veyra::Device::SettingSetterClient,
                         public Tev::EventReceiver {
public:
    enum Stage : int4 { idle = 0, protocol = 1, pelgram = 2 };
    // Where the Pelgram stage is.
    enum PelgramStep : int4 {
        step_none = 0,
        step_path = 1,       // waiting for the path with the Pelgram port
        step_search = 2,     // listing the router's links while neighbours are searched for
        step_add = 3,        // adding the "logger" device
        step_address = 4,    // giving it its address
        step_read = 5,       // reading the logger's settings
    };

    struct Result {
        IdentifyStep::Kind kind = IdentifyStep::end;
        StrAsc text;          // the end text; empty for a model
        std::string model;    // type_found
        uint2 address = 0;    // a Pelgram logger's, once its settings were read
    };

    class Host {
    public:
        virtual ~Host() = default;
        // Starts a server path of these device-type codes; its creation is
        // handed back through path_created.
        virtual void start_path(const std::vector<uint4>& codes) = 0;
        // The client whose router the identifier runs on.
        virtual Veyra::ClientBase* router_client() = 0;
        virtual void show_status(const StrAsc& html) = 0;
        // The rate selected in the baud-rate choice next (and remembered).
        virtual void select_rate(std::size_t index, uint4 rate) = 0;
        // The end: the identifier is idle again when this is called.
        virtual void finished(const Result& result) = 0;

        // The Pelgram stage's: the name of the server's router on the
        // link's Pelgram port and the address the port was given, a
        // configuration session to a node behind that router, the library
        // the logger's description is looked up in, and the security code.
        virtual StrUni pelgram_router_name() = 0;
        virtual uint2 pelgram_router_address() = 0;
        virtual Tev::SharedPtr<Tev::Tunevo::SessionBase> open_node_session(const StrUni& router, uint2 address) = 0;
        virtual Tev::SharedPtr<Tev::Tunevo::LibraryManager> get_library() = 0;
        virtual uint2 get_security_code() = 0;
    };

    explicit DeviceIdentifier(Host& host) : host(host) {}
    ~DeviceIdentifier() override;

    // Starts at the selected entry of the rates (the choice's texts) over
    // the serial link, or over IP; false when one runs already.
    bool start(const std::vector<std::string>& rates, std::size_t selected, bool over_ip);
    // The path the last start_path asked for is there.
    void path_created();
    // Ends a running identification with the cancelled text.
    void cancel();
    Stage get_stage() const { return stage; }
    PelgramStep get_pelgram_step() const { return step; }
    uint4 get_rate() const { return rate; }
    uint2 get_address() const { return address; }

    void on_complete(Veyra::Device::ProtocolIdentifier* identifier, uint4 outcome, uint4 protocol, uint4 model,
                     uint2 address) override;
    void on_status(Veyra::Device::ProtocolIdentifier* identifier, uint4 status) override;
    void on_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4 failure) override;
    void on_failure(Veyra::PgRouter::LinksEnumerator* enumerator, uint4 failure) override;
    void on_link_added(Veyra::PgRouter::LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, bool end1_router,
                       uint2 end2, uint4 end2_device, bool end2_router, uint4 value) override;
    void on_complete(Veyra::Harvex::DeviceAdder* adder, uint4 outcome) override;
    void on_complete(Veyra::Device::SettingSetter* setter, uint4 outcome) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    // The release of the clients that ended (see retire).
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static constexpr uint4 event_release = Tev::register_event_type("Unknown::DeviceIdentifier", "event_release");

private:
    // The clients' reports under the identification's names; the overrides
    // above call them.
    void on_identify_complete(Veyra::Device::ProtocolIdentifier* identifier, uint4 outcome, uint4 protocol,
                              uint4 model, uint2 address);
    void on_identify_status(Veyra::Device::ProtocolIdentifier* identifier, uint4 status);
    void on_neighbour_search_failure(Veyra::Device::PelgramNeighbourFinder* finder, uint4 failure);
    void on_links_failure(Veyra::PgRouter::LinksEnumerator* enumerator, uint4 failure);
    void on_link(Veyra::PgRouter::LinksEnumerator* enumerator, uint2 end1, uint4 end1_device, bool end1_router,
                 uint2 end2, uint4 end2_device, bool end2_router, uint4 value);
    void on_device_added(Veyra::Harvex::DeviceAdder* adder, uint4 outcome);
    void on_address_set(Veyra::Device::SettingSetter* setter, uint4 outcome);
    // The next baud rate of the list tried on the serial path; false when
    // every rate was tried.
    bool try_next_baud_rate();

    void start_pelgram(uint2 reported);
    void start_search();
    void start_adder();
    void start_settings_session();
    // Ends the Pelgram stage with that text.
    void fail(uint4 text_id);
    void finish(const Result& result);
    // Lets the Pelgram stage's clients go: most end from inside their own
    // report, so they are released once that has returned.
    void retire_clients();
    // Back to the rate the identification started at, when it tried others.
    void restore_start_rate();

    Host& host;
    Stage stage = idle;
    std::vector<std::string> rates;
    std::size_t selected = 0;
    std::size_t start_index = 0;
    uint4 start_rate = 0;
    uint4 rate = 0;
    bool over_ip = false;
    uint4 link_code = path_serial;
    Tev::SharedPtr<Veyra::Device::ProtocolIdentifier> identifier;

    PelgramStep step = step_none;
    uint2 address = 0;
    StrUni router_name;
    Tev::SharedPtr<Veyra::PgRouter::LinksEnumerator> links;
    Tev::SharedPtr<Veyra::Device::PelgramNeighbourFinder> finder;
    Tev::SharedPtr<Veyra::Harvex::DeviceAdder> adder;
    Tev::SharedPtr<Veyra::Device::SettingSetter> setter;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    std::vector<Tev::SharedPtr<Veyra::ClientBase>> retired;
    std::vector<Tev::SharedPtr<Tev::Tunevo::SettingsManager>> retired_managers;
};

} // namespace Unknown
