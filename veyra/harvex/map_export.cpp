/*
 * Runs an export as a chain of states, locking, reading, confirming and applying, in which the
 * callback that ends one step starts the next. Both operations that follow the lock start from the
 * locker, so they work inside its session. Callbacks check the state first, so one that comes
 * after cancel() or in the wrong step does nothing. A run that ends by itself goes through end(),
 * which stops everything before the client hears the result.
 */
#include "veyra/harvex/map_export.h"

#include "veyra/harvex/map_comparison.h"

#include <sstream>
#include <stdexcept>

namespace Veyra::Harvex {

MapExport::MapExport()
    : locker(new NetworkLocker), maker(new XmlNetworkMapMaker), changer(new XmlNetworkMapChanger)
{
}

MapExport::~MapExport()
{
    cancel();
}

void MapExport::set_logon(const StrUni& name, const StrUni& password, const StrUni& application)
{
    if (state != state_standby)
        throw ClientBase::exc_invalid_state();
    locker->set_logon_name(name);
    locker->set_logon_password(password);
    locker->set_application_name(application);
}

void MapExport::set_planned_map(const ElementHandle& new_planned)
{
    if (state != state_standby)
        throw ClientBase::exc_invalid_state();
    planned = new_planned;
}

void MapExport::start(MapExportClient* new_client, Tev::SharedPtr<ClientBase::Router> router)
{
    if (state != state_standby)
        throw ClientBase::exc_invalid_state();
    if (!Tev::InstanceValidator::is_valid_instance<MapExportClient>(new_client))
        throw std::invalid_argument("Invalid client pointer");
    if (planned == nullptr)
        throw std::invalid_argument("no planned map specified");
    changes = {};
    // The locker's start may throw, so the client and the state are set only after it: a failed
    // start leaves the flow in standby.
    locker->start(static_cast<NetworkLockerClient*>(this), router);
    client = new_client;
    state = state_locking;
    client->on_step(this, state);
}

void MapExport::confirm()
{
    if (state != state_confirming)
        throw ClientBase::exc_invalid_state();
    // A throw from these two calls reaches the caller with the state still state_confirming, so
    // cancel() is still needed to end the lock.
    changer->set_changes(changes);
    changer->start(static_cast<XmlNetworkMapChangerClient*>(this), locker.get_rep());
    state = state_applying;
    if (Tev::InstanceValidator::is_valid_instance<MapExportClient>(client))
        client->on_step(this, state);
}

void MapExport::cancel()
{
    // The changer and the maker run on the locker's session, so they stop before it does. The
    // planned map is kept, and a later start() can use it again.
    changer->finish();
    maker->finish();
    // Its session closed, the server lets the lock go.
    locker->finish();
    state = state_standby;
    client = nullptr;
}

void MapExport::end(bool applied, const std::string& text)
{
    // Copied because cancel() clears the member. The state is back to standby before on_finished,
    // so the client may start again from there.
    MapExportClient* const to = client;
    cancel();
    if (to != nullptr && Tev::InstanceValidator::is_valid_instance<MapExportClient>(to))
        to->on_finished(this, applied, text);
}

void MapExport::on_started(NetworkLocker*)
{
    if (state != state_locking)
        return;
    state = state_reading;
    // No caller waits for an exception here, so a failed start ends the run and reaches the client
    // as text.
    try {
        maker->start(static_cast<XmlNetworkMapMakerClient*>(this), locker.get_rep());
    } catch (const std::exception& e) {
        end(false, e.what());
        return;
    }
    if (Tev::InstanceValidator::is_valid_instance<MapExportClient>(client))
        client->on_step(this, state);
}

void MapExport::on_failure(NetworkLocker*, uint4 outcome, const StrUni& other_user, const StrUni& other_application)
{
    // Unlike the other callbacks, this one counts in every running state, since the lock can also
    // be lost during reading, confirming or applying.
    if (state == state_standby)
        return;
    std::ostringstream text;
    NetworkLocker::format_outcome(text, outcome, other_user, other_application);
    end(false, text.str());
}

void MapExport::on_complete(XmlNetworkMapMaker*, uint4 outcome, const ElementHandle& network_map)
{
    if (state != state_reading)
        return;
    if (outcome != XmlNetworkMapMakerClient::outcome_success) {
        std::ostringstream text;
        XmlNetworkMapMaker::format_outcome(text, outcome);
        end(false, text.str());
        return;
    }
    try {
        changes = make_network_map_changes(network_map, planned);
    } catch (const std::exception& e) {
        end(false, e.what());
        return;
    }
    // Set before the client is called, so that it may call confirm() from within on_changes. With
    // the client gone nobody could confirm, and the lock is let go.
    state = state_confirming;
    if (Tev::InstanceValidator::is_valid_instance<MapExportClient>(client))
        client->on_changes(this, network_map, changes);
    else
        cancel();
}

void MapExport::on_change_complete(XmlNetworkMapChanger*, const ElementHandle& change)
{
    if (state == state_applying && Tev::InstanceValidator::is_valid_instance<MapExportClient>(client))
        client->on_change_applied(this, change);
}

void MapExport::on_complete(XmlNetworkMapChanger*, uint4 outcome, const ElementHandle& element)
{
    if (state != state_applying)
        return;
    std::ostringstream text;
    bool const applied = outcome == XmlNetworkMapChangerClient::outcome_success;
    // Success is told in the caller's words; only settings the server
    // refused are worth a text then.
    if (applied)
        XmlNetworkMapChanger::format_refused(text, element);
    else
        XmlNetworkMapChanger::format_outcome(text, outcome, element);
    end(applied, text.str());
}

} // namespace Veyra::Harvex
