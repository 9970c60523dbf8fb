// Reads a server's present state into a network-map document
// (network_map_xml.h). It sends nothing of its own: once logged on (on a
// router, or sharing a running client's log-on, such as a network lock's)
// it runs, one after another, the modem types lister and the server
// settings enumerator over its own log-on, the network mapper over it, and
// over the mapper each device's settings enumerator and, with the option,
// each datalogger's collect-areas enumerator and each area's settings
// enumerator (areas of persistence 1 and 2 only). A device's steps attach
// their device sessions over the mapper's session, with no log-on of their
// own: a refusal of that attach fails the reading with outcome 0.
//
// A device's parent is the nearest earlier device whose depth, compared
// unsigned, is less than its own; the root when there is none. Only the
// first map notice counts: devices added later are not in the document.
// Each step takes the reports of its own step only, so the document is
// complete when the client hears of it and never changes afterwards.
//
// The client hears once, through a posted event: outcome 1 with the
// document; 2 to 5 the log-on's or the mapper's failures 1 to 4; 0 any
// failure of the settings and areas steps, and anything else, with no
// document (never part of one). Modem types that cannot be listed leave
// the list empty and fail nothing.
#pragma once

#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "foundation/xml.h"
#include "veyra/device/collect_area_settings.h"
#include "veyra/device/program_stats.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/modem_types_lister.h"
#include "veyra/harvex/network_map_xml.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/harvex/settings_clients.h"
#include "veyra/transaction.h"

#include <deque>
#include <ostream>
#include <vector>

namespace Veyra::Harvex {

class XmlNetworkMapMaker;

class XmlNetworkMapMakerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_failure = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_unsupported = 4,
        outcome_server_security_blocked = 5,
    };
    // The document when the outcome is 1, else empty.
    virtual void on_complete(XmlNetworkMapMaker* maker, uint4 outcome,
                             const Tev::SharedPtr<Tev::Xml::Element>& network_map) = 0;
};

namespace XmlNetworkMapMakerHelpers {

struct event_complete : Tev::Event {
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Harvex::XmlNetworkMapMaker", "event_complete");
    event_complete(XmlNetworkMapMaker* maker, XmlNetworkMapMakerClient* client, uint4 outcome,
                   const MapXml::ElementHandle& document);
    XmlNetworkMapMaker* const maker;
    XmlNetworkMapMakerClient* const client;
    uint4 const outcome;
    MapXml::ElementHandle const document;
};

} // namespace XmlNetworkMapMakerHelpers

class XmlNetworkMapMaker : public Transaction<ClientBase, XmlNetworkMapMakerClient>,
                           public ModemTypesListerClient,
                           public NetworkMapperClient,
                           public Device::SettingsEnumeratorClient,
                           public SettingsEnumeratorClient,
                           public Device::CollectAreasEnumeratorClient,
                           public Device::CollectArea::SettingsEnumeratorClient {
public:
    enum maker_state_type {
        state_standby = 0,
        state_logging_on = 1,
        state_modem_types = 2,
        state_server_settings = 3,
        state_network_map = 4,
        state_device_settings = 5,
        state_collect_areas = 6,
        state_area_settings = 7,
        state_complete = 8,   // the completion posted
    };

    XmlNetworkMapMaker();
    ~XmlNetworkMapMaker() override;

    // Only in standby, else exc_invalid_state. Off after construction.
    void set_read_collect_areas(bool read);
    bool get_read_collect_areas() const { return read_collect_areas; }

    // Throw exc_invalid_state outside standby, std::invalid_argument
    // "invalid client pointer" unless the client is live; then log on.
    void start(XmlNetworkMapMakerClient* client, Tev::SharedPtr<Router> router);
    void start(XmlNetworkMapMakerClient* client, ClientBase* other_client);
    // Stops the reading (no completion follows) and ends the maker's session
    // and every step's, so the server keeps nothing open for it.
    void finish() override;

    // Outcomes 2 to 5 as the client base's failures 1 to 4, any other as
    // its unrecognised failure.
    static void format_outcome(std::ostream& out, uint4 outcome);

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // The steps' reports.
    void on_complete(ModemTypesLister* lister, uint4 outcome) override;
    void on_setting_changed(SettingsEnumerator* enumerator, const SettingHandle& setting) override;
    void on_started(SettingsEnumerator* enumerator) override;
    void on_failure(SettingsEnumerator* enumerator, uint4 failure) override;
    void on_notify(NetworkMapper* mapper, uint4 version, uint4 second_value, bool first, uint4 count) override;
    void on_device(NetworkMapper* mapper, uint4 device_type, uint4 identifier, const StrUni& name, uint4 depth,
                   bool last) override;
    void on_failure(NetworkMapper* mapper, uint4 failure) override;
    void on_setting_changed(Device::SettingsEnumerator* enumerator, const SettingHandle& setting) override;
    void on_started(Device::SettingsEnumerator* enumerator) override;
    void on_failure(Device::SettingsEnumerator* enumerator, uint4 failure) override;
    void on_area_added(Device::CollectAreasEnumerator* enumerator, const StrUni& name, uint4 persistence,
                       uint4 kind) override;
    void on_started(Device::CollectAreasEnumerator* enumerator) override;
    void on_failure(Device::CollectAreasEnumerator* enumerator, uint4 outcome) override;
    void on_setting_changed(Device::CollectArea::SettingsEnumerator* enumerator,
                            const SettingHandle& setting) override;
    void on_started(Device::CollectArea::SettingsEnumerator* enumerator) override;
    void on_failure(Device::CollectArea::SettingsEnumerator* enumerator, uint4 outcome) override;

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;

private:
    struct PendingDevice {
        MapXml::ElementHandle element;
        StrUni name;
        uint4 type = 0;
    };
    struct PendingArea {
        MapXml::ElementHandle element;
        StrUni name;
    };

    void take_setting(const MapXml::ElementHandle& settings, const SettingHandle& setting);
    void next_device();
    // A device's settings are in: its collect areas, or the next device.
    void after_device_settings();
    void next_area();
    // Starts a step; a start the step refuses (a name the server gave that
    // it cannot take) fails the reading.
    // Finishes a step and lets it go, though not from inside its own callback.
    template <typename Step>
    void retire(Tev::SharedPtr<Step>& step);
    template <typename Step, typename Client>
    void start_step(Tev::SharedPtr<Step>& step, Client* as_client, ClientBase* over);
    void complete(uint4 outcome);
    void release_steps();

    bool read_collect_areas = false;
    Tev::SharedPtr<ModemTypesLister> lister;
    Tev::SharedPtr<SettingsEnumerator> server_settings_enumerator;
    Tev::SharedPtr<NetworkMapper> mapper;
    Tev::SharedPtr<Device::SettingsEnumerator> device_enumerator;
    Tev::SharedPtr<Device::CollectAreasEnumerator> areas_enumerator;
    Tev::SharedPtr<Device::CollectArea::SettingsEnumerator> area_enumerator;
    // Steps done with, kept until a later report: a step is not destroyed
    // from inside its own callback.
    std::vector<Tev::SharedPtr<ClientBase>> retired;

    MapXml::ElementHandle root;
    MapXml::ElementHandle server_settings;
    MapXml::ElementHandle current_settings;
    MapXml::ElementHandle current_areas;
    std::deque<PendingDevice> pending_devices;
    // The devices that may still parent a later one: depths strictly
    // increasing from the bottom, each the nearest earlier shallower one of
    // the one above it.
    std::vector<std::pair<uint4, MapXml::ElementHandle>> open_branch;
    std::deque<PendingArea> pending_areas;
    // Every setting's text is written through this one stream.
    Tev::OStrAscStream setting_text;
};

} // namespace Veyra::Harvex
