// The export of a planned network map to a server, without a window: lock
// the server's map (NetworkLocker, on a router of its own, with the log-on
// set before), read it (XmlNetworkMapMaker, inside the lock), compare it
// with the planned map (make_network_map_changes), hand the change list to
// the client for confirmation, and on confirm apply it (XmlNetworkMapChanger,
// inside the lock); then let the lock go. The locker and the maker have no
// time-out of their own: cancel stops whatever runs and ends the lock.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "veyra/harvex/network_locker.h"
#include "veyra/harvex/network_map_changer.h"
#include "veyra/harvex/network_map_maker.h"

#include <string>

namespace Veyra::Harvex {

class MapExport;

class MapExportClient : public Tev::InstanceValidator {
public:
    // As each step begins: MapExport::state_locking, state_reading or
    // state_applying. The flow must not be released from here.
    virtual void on_step(MapExport*, int) {}
    // The changes the plan needs (maybe none), read while the lock is held;
    // confirm or cancel follows.
    virtual void on_changes(MapExport* flow, const Tev::SharedPtr<Tev::Xml::Element>& server_map,
                            const Tev::SharedPtr<Tev::Xml::Element>& changes) = 0;
    virtual void on_change_applied(MapExport*, const Tev::SharedPtr<Tev::Xml::Element>&) {}
    // The end, once the lock has gone: applied, or the failure's text.
    virtual void on_finished(MapExport* flow, bool applied, const std::string& text) = 0;
};

class MapExport : public NetworkLockerClient, public XmlNetworkMapMakerClient, public XmlNetworkMapChangerClient {
public:
    using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;
    enum state_type {
        state_standby = 0,
        state_locking = 1,
        state_reading = 2,
        state_confirming = 3,
        state_applying = 4,
    };

    MapExport();
    ~MapExport() override;
    MapExport(const MapExport&) = delete;
    MapExport& operator=(const MapExport&) = delete;

    // Only in standby, else ClientBase::exc_invalid_state.
    void set_logon(const StrUni& name, const StrUni& password, const StrUni& application);
    void set_planned_map(const ElementHandle& planned);
    // Throws exc_invalid_state outside standby, std::invalid_argument
    // "Invalid client pointer" for a client that is not live and "no planned
    // map specified" without one; what the locker's start throws.
    void start(MapExportClient* client, Tev::SharedPtr<ClientBase::Router> router);
    // Applies the changes handed out; exc_invalid_state unless they wait.
    void confirm();
    // Stops at once, without a report: the lock ends. Nothing in standby.
    void cancel();

    state_type get_state() const { return state; }
    const ElementHandle& get_changes() const { return changes; }
    // The locker, for operations of the caller's own inside the lock.
    NetworkLocker& get_locker() { return *locker; }

    void on_started(NetworkLocker* locker) override;
    void on_failure(NetworkLocker* locker, uint4 outcome, const StrUni& other_user,
                    const StrUni& other_application) override;
    void on_complete(XmlNetworkMapMaker* maker, uint4 outcome, const ElementHandle& network_map) override;
    void on_complete(XmlNetworkMapChanger* changer, uint4 outcome, const ElementHandle& element) override;
    void on_change_complete(XmlNetworkMapChanger* changer, const ElementHandle& change) override;

private:
    // Stops everything (the lock ends), then tells the client.
    void end(bool applied, const std::string& text);

    state_type state = state_standby;
    MapExportClient* client = nullptr;
    ElementHandle planned;
    ElementHandle changes;
    Tev::SharedPtr<NetworkLocker> locker;
    Tev::SharedPtr<XmlNetworkMapMaker> maker;
    Tev::SharedPtr<XmlNetworkMapChanger> changer;
};

} // namespace Veyra::Harvex
