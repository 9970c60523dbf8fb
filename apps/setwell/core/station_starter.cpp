/*
 * Brings up one station in a chain of callbacks, each step started by the success of the one
 * before. start() logs on through comm_manager; its on_started() runs an enumerator that delivers
 * the station's values one by one; the enumerator's on_started() checks them and calls
 * start_manager(). A failure at any step goes to the owner through on_station_failure() as
 * finished text. The logging_on flag covers just the first step, and station_read marks that the
 * second has ended, which restart_manager() relies on.
 */
#include "apps/setwell/core/station_starter.h"

#include "apps/setwell/core/setwell_strings.h"
#include "foundation/number_format.h"
#include "transport/socket_address.h"
#include "transport/socket_connection.h"
#include "tunevo/sessions/pelgram_session.h"

#include <sstream>
#include <string>

namespace Setwell {

namespace {

constexpr uint4 setting_pelgram_address = 55;
constexpr uint4 setting_router_name = 86;
constexpr uint4 setting_security_code = 6;

// Read as an unsigned decimal number kept in 16 bits: text that is not a number gives 0.
uint2 read_uint2_text(const StrAsc& text)
{
    // The cast keeps the low 16 bits, so "65537" gives 1.
    return uint2(Tev::text_to_ulong(text.c_str()));
}

} // namespace

StrAsc StationStarter::failure_text(const StrAsc& cause)
{
    return session_strings().format(session_failed, {cause.c_str()});
}

StrAsc StationStarter::station_failure_text(const StrAsc& station, const StrAsc& cause)
{
    return session_strings().format(session_station_failed, {station.c_str(), cause.c_str()});
}

bool StationStarter::is_station_failure(uint4 failure)
{
    using Manager = Veyra::Device::CommResourceManagerClient;
    switch (failure) {
    case Manager::failure_invalid_device_name:
    case Manager::failure_server_reason_3:
    case Manager::failure_server_reason_4:
    case Manager::failure_unreachable:
    case Manager::failure_online_time_exceeded: return true;
    // An outcome not listed above counts as the server's, so its text opens with the failed
    // connection and not with the station's name.
    default: return false;
    }
}

StationStarter::StationStarter(Owner& owner, const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library,
                               const Session& session)
    : owner(owner), library(library), server_address(session.server_address), server_port(session.server_port),
      station(session.station), user_name(session.user_name), password(session.password)
{
}

StationStarter::~StationStarter()
{
    // The manager's session and the enumerator both work over comm_manager, so they are let go
    // before it.
    manager.clear();
    enumerator.clear();
    comm_manager.clear();
}

void StationStarter::start(const Tev::SharedPtr<Tev::Messaging::Router>& router)
{
    try {
        comm_manager.bind(new Veyra::Device::CommResourceManager);
        comm_manager->set_logon_name(user_name);
        comm_manager->set_logon_password(password);
        comm_manager->set_device_name(station);
        comm_manager->set_application_name(u"setwell");
        // Set before comm_manager->start(), so that a callback made from inside that call can
        // clear the flag without it being set again afterwards.
        logging_on = true;
        this->router = router;
        comm_manager->start(this, router);
    } catch (const std::exception& e) {
        // With the flag cleared, a timer that still fires finds nothing to end, and the owner
        // hears one failure, not two.
        logging_on = false;
        fail(Tev::connection_failure_text(e, server_address));
    }
}

void StationStarter::log_on_timed_out()
{
    // The timer may fire after the log-on has succeeded or failed; the flag makes that call do
    // nothing.
    if (!logging_on)
        return;
    logging_on = false;
    // Finished first, so a late answer reaches nobody.
    comm_manager->finish();
    fail(session_strings().get_string(session_logon_timed_out));
}

void StationStarter::give_up()
{
    if (router == nullptr)
        return;
    // Cleared before the link goes down, so a timeout that comes later adds no failure of its own.
    // Unlike log_on_timed_out(), this also works after the log-on, while the settings are being
    // read or edited.
    logging_on = false;
    if (Tev::Messaging::Connection* link = router->get_connection())
        link->detach();
    router->on_connection_failure(Tev::Messaging::LinkFailure::other);
}

void StationStarter::fail(const StrAsc& cause)
{
    owner.on_station_failure(failure_text(cause));
}

void StationStarter::fail_station(const StrAsc& cause)
{
    owner.on_station_failure(station_failure_text(station.to_utf8_joined(), cause));
}

void StationStarter::on_started(Veyra::Device::CommResourceManager*)
{
    // The log-on time limit ends here; reading the station's settings is not under it.
    logging_on = false;
    try {
        enumerator.bind(new Veyra::Device::SettingsEnumerator);
        enumerator->set_device_name(station);
        enumerator->start(this, comm_manager.get_rep());
    } catch (const std::exception& e) {
        enumerator.clear();
        fail_station(e.what());
    }
}

void StationStarter::on_failure(Veyra::Device::CommResourceManager*, uint4 failure)
{
    logging_on = false;
    std::ostringstream text;
    Veyra::Device::CommResourceManager::format_outcome(text, int4(failure));
    // The server answered: what failed is the station's part.
    if (is_station_failure(failure)) {
        fail_station(text.str().c_str());
        return;
    }
    // A connection that was never made is not one that was lost.
    const auto* link = router != nullptr ? dynamic_cast<const Tev::Win32::SocketConnection*>(router->get_connection())
                                         : nullptr;
    // The text with address and port needs a session failure on a socket whose connect error is
    // not 0. For another kind of link the cast gives null, and the general outcome text below is
    // used.
    if (failure == Veyra::Device::CommResourceManagerClient::failure_session && link != nullptr && link->get_connect_error() != 0) {
        fail(Tev::connect_failure_text(link->get_connect_error(), server_address, server_port));
        return;
    }
    fail(text.str().c_str());
}

// Values are just stored here, in whatever order they come; they are judged once the enumerator
// reports on_started().
void StationStarter::on_setting_changed(Veyra::Device::SettingsEnumerator*, const Veyra::SettingHandle& setting)
{
    if (setting == nullptr)
        return;
    switch (setting->get_identifier()) {
    case setting_pelgram_address: pelgram_address = read_uint2_text(setting->format_text()); break;
    case setting_router_name: router_name = StrUni(setting->format_text(), true); break;
    case setting_security_code: security_code = read_uint2_text(setting->format_text()); break;
    default: break;
    }
}

void StationStarter::on_started(Veyra::Device::SettingsEnumerator*)
{
    enumerator.clear();
    // Set before the checks, so it says that the reading ended, not that the values are usable;
    // restart_manager() therefore tests the values again.
    station_read = true;
    const StrAsc name = station.to_utf8_joined();
    // These name the station and the cause themselves.
    if (pelgram_address == 0) {
        owner.on_station_failure(session_strings().format(session_no_address, {name.c_str()}));
        return;
    }
    if (router_name.length() == 0) {
        owner.on_station_failure(session_strings().format(session_no_network, {name.c_str()}));
        return;
    }
    start_manager();
}

void StationStarter::on_failure(Veyra::Device::SettingsEnumerator*, uint4 failure)
{
    enumerator.clear();
    std::ostringstream text;
    Veyra::Device::SettingsEnumerator::format_failure(text, failure);
    // A wrong device name is the one enumerator failure put down to the station; the others are
    // reported as the server's.
    if (failure == Veyra::Device::SettingsEnumeratorClient::failure_invalid_device_name)
        fail_station(text.str().c_str());
    else
        fail(text.str().c_str());
}

void StationStarter::start_manager()
{
    try {
        manager.bind(new Tev::Tunevo::SettingsManager(library, false));
        // The owner gets the manager before start(), so it can connect itself before the first
        // setting is read.
        owner.on_station_manager(manager);
        Tev::SharedPtr<Tev::Tunevo::VeyraPelgramSession> session(
            new Tev::Tunevo::VeyraPelgramSession(library, comm_manager.get_rep(), router_name, pelgram_address));
        manager->start(session, security_code);
    } catch (const std::exception& e) {
        fail_station(e.what());
    }
}

bool StationStarter::restart_manager()
{
    // These are the checks of the enumerator's on_started(), so a restart cannot get past values
    // that were refused there. The log-on and the stored values are used again. True means that a
    // start was tried: if it throws, start_manager() has already told the owner.
    if (!station_read || pelgram_address == 0 || router_name.length() == 0 || comm_manager == nullptr)
        return false;
    start_manager();
    return true;
}

} // namespace Setwell
