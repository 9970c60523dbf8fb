/*
 * Reads a device's settings and lets the host pick a network from one of them, keeping the choice.
 * Depending on its protocol the device is reached directly over a serial port or through a
 * temporary server branch; both ways meet in start_manager, which opens a session and starts a
 * settings manager on it. The manager's reports are turned into posted events, which lead to the
 * picker or to a prompt for the security code and another try. A failed read gives up the session
 * but leaves the branch standing, so the host can start again.
 */
#include "rezevud/live/browse_controller.h"

#include "foundation/event_names.h"
#include "rezevud/live/browse_texts.h"
#include "tunevo/protocol/serial_session_driver.h"
#include "tunevo/protocol/session.h"
#include "tunevo/sessions/pelgram_session.h"

#include <exception>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

constexpr std::string_view browse_controller_name = "Tev::Rezevud::BrowseController";
constexpr uint4 event_browse_code = Tev::register_event_type(browse_controller_name, "event_browse_code");
constexpr uint4 event_browse_pick = Tev::register_event_type(browse_controller_name, "event_browse_pick");

TempServerBranch::Texts browse_branch_texts()
{
    TempServerBranch::Texts texts;
    texts.listing_failed = browse_text(BrowseText::listing_failed);
    // A failed deletion is ignored, and so is a report in a state where it
    // is not expected.
    texts.addition_failed = browse_text(BrowseText::addition_failed);
    texts.settings_failed = browse_text(BrowseText::settings_failed);
    texts.link_failed = browse_text(BrowseText::link_failed);
    texts.searching = browse_text(BrowseText::searching);
    texts.timed_out = browse_text(BrowseText::timed_out);
    return texts;
}

} // namespace

BrowseController::BrowseController(BrowseHost* host, const SharedPtr<Tunevo::LibraryManager>& library,
                                   uint2 device_type, uint2 ssid_setting_id, const SharedPtr<OneShot>& timer)
    : host(host), library(library), device_type(device_type), ssid_setting_id(ssid_setting_id), timer(timer),
      branch(this, timer)
{
    // A missing library and a type it does not know both leave the description empty and end in
    // the throw below. A constructed controller therefore has a description, and start reads the
    // baud rate from it without a test.
    if (library.get_rep() != nullptr) {
        auto found = library->find_device_type(device_type);
        if (found != library->end())
            desc = *found;
    }
    if (!desc.get_rep())
        throw std::invalid_argument("unrecognised device type");
}

BrowseController::~BrowseController()
{
    // release_session only sets the manager and session aside; release_now then lets them go, as
    // there is no later moment to do it.
    release_session();
    released.release_now();
}

int4 BrowseController::get_state() const
{
    return get_protocol() == Tunevo::DeviceDesc::protocol_pelgram ? branch.get_state() : direct_state;
}

void BrowseController::start(const Connection& connection)
{
    // A manager stands from start_manager until its release, so another start during a read does
    // nothing.
    if (manager.get_rep())
        return;
    switch (get_protocol()) {
    case Tunevo::DeviceDesc::protocol_tunevo:
        port_name = connection.port_name;
        // A session ended a moment ago has let its port go first.
        released.release_now();
        // A first read always offers no code; a code entered is used on
        // the retry it asks for.
        start_manager(0);
        direct_state = TempServerBranch::state_session;
        if (host != nullptr) {
            host->show_status(browse_text(BrowseText::reading));
            host->enable_start(false);
        }
        break;
    case Tunevo::DeviceDesc::protocol_pelgram: {
        if (branch.get_state() == TempServerBranch::state_session && branch.is_running()) {
            // After a failed read the engine and its branch still stand.
            start_session();
            return;
        }
        // A branch that has left idle without reaching a running session is not started a second
        // time.
        if (branch.get_state() != TempServerBranch::state_idle)
            return;
        TempServerBranch::Params params;
        params.library_file = connection.library_file;
        params.work_dir = connection.work_dir;
        params.port_name = connection.port_name;
        params.baud_rate = uint4(desc->get_config_baud_rate());
        params.computer_id = computer_id;
        params.needs_pelgram_port = true;
        params.sends_key = false;
        params.stops_on_failed_deletion = false;
        params.strict_states = false;
        params.texts = browse_branch_texts();
        branch.start_server_branch(params);
        if (host != nullptr) {
            host->show_status(browse_text(BrowseText::connecting));
            host->enable_start(false);
        }
        break;
    }
    default:
        break;
    }
}

void BrowseController::on_branch_status(const std::string& text)
{
    if (host != nullptr)
        host->show_status(text);
}

// Offers the stored security code, unlike the direct path, which begins with 0; a code entered
// earlier is thus tried again on a branch that still stands.
void BrowseController::start_session()
{
    if (host != nullptr) {
        host->show_status(browse_text(BrowseText::reading));
        host->enable_start(false);
    }
    start_manager(security_code);
}

void BrowseController::start_manager(uint2 code)
{
    // The earlier pair goes first, so there is one current manager at a time and the callbacks can
    // tell a stale one by comparing pointers.
    release_session();
    manager.bind(new Tunevo::SettingsManager(library, false));
    // Added before the start, so no report of the read is missed.
    manager->add_client(this);
    if (get_protocol() == Tunevo::DeviceDesc::protocol_pelgram) {
        // The router of "pel" goes by the computer's address (see
        // TempServerBranch).
        session.bind(new Tunevo::VeyraPelgramSession(library, branch.get_network_mapper().get_rep(),
                                                     StrUni(std::to_string(computer_id).c_str(), true),
                                                     branch.get_device_address()));
    } else {
        session.bind(new Tunevo::Session(
            SharedPtr<Tunevo::SessionDriverBase>(new Tunevo::SerialSessionDriver(port_name, direct_baud_rate)), timer,
            -1, -1));
    }
    manager->start(session, code);
}

// Sets both aside instead of dropping them on the spot, because this can run inside a callback of
// that same manager (on_failure through read_failed). A caller about to open the same port again
// has to call release_now on the retired objects first.
void BrowseController::release_session()
{
    released.retire(manager);
    released.retire(session);
}

// Posting lets the manager's callback return before a prompt or picker opens and before the
// session is replaced.
void BrowseController::post(uint4 type)
{
    try {
        (new Event(type, this))->post();
    } catch (const Event::BadPost&) {
        // If the event cannot be posted, the step is handled at once, so the browse does not
        // stall.
        SharedPtr<Event> event(new Event(type, this));
        receive(event);
    }
}

void BrowseController::on_failure(Tunevo::SettingsManager* from, int4 failure)
{
    if (from != manager.get_rep())
        return;
    // A refused code does not end the read: the manager is kept, so receive still finds it when
    // the event arrives and can ask for another code.
    if (failure == Tunevo::SettingsManager::failure_invalid_security_code) {
        post(event_browse_code);
        return;
    }
    read_failed(Tunevo::SettingsManager::describe_failure(failure).c_str());
}

void BrowseController::read_failed(const std::string& reason)
{
    release_session();
    if (host != nullptr) {
        host->show_status(browse_format(BrowseText::read_failed, {reason.c_str()}));
        host->enable_start(true);
    }
}

void BrowseController::on_started(Tunevo::SettingsManager* from)
{
    if (from != manager.get_rep())
        return;
    post(event_browse_pick);
}

void BrowseController::receive(SharedPtr<Event>& event)
{
    // The read may have ended between posting and arrival, and then there is nothing left to pick
    // from or retry.
    if (!manager.get_rep())
        return;
    if (event->get_type() == event_browse_code)
        ask_security_code();
    else if (event->get_type() == event_browse_pick)
        pick();
}

void BrowseController::ask_security_code()
{
    uint2 code = 0;
    // Without a host nobody can enter a code, so that counts as a cancelled prompt.
    if (host == nullptr || !host->ask_security_code(code)) {
        release_session();
        if (host != nullptr)
            host->finish(false);
        return;
    }
    security_code = code;
    // The last session lets its port go before the next opens it.
    release_session();
    released.release_now();
    start_manager(code);
}

void BrowseController::pick()
{
    try {
        // This check and the next throw to the handler below, which reports a failed read and
        // enables the start again.
        if (manager->get_device_type() != device_type)
            throw std::invalid_argument(browse_text(BrowseText::invalid_device_type));
        SharedPtr<Tunevo::Setting> setting = manager->get_setting(ssid_setting_id);
        // The picker is given component 0, so a setting without components has to be stopped here.
        if (!setting.get_rep() || setting->size() == 0)
            throw std::invalid_argument(browse_text(BrowseText::invalid_device_type));
        StrAsc chosen;
        // Held across the picker: the host may end the browse meanwhile.
        SharedPtr<Tunevo::SettingsManager> held = manager;
        const bool picked = host != nullptr && host->pick_network(held, setting->get_component(0), chosen);
        if (picked)
            ssid = chosen;
        // The host is told of a cancelled pick too; ssid then keeps its earlier value.
        if (host != nullptr)
            host->finish(picked);
    } catch (const std::exception& error) {
        read_failed(error.what());
    }
}

// The order matters: the branch's clients and the session go first, then the host shows the
// failure while the network mapper and the failed device's name can still be read, and only then
// does the branch end. The host's on_failed comes last, when the branch is no longer needed.
void BrowseController::report_failure(const std::string& text)
{
    branch.release_clients();
    release_session();
    if (host != nullptr && branch.get_network_mapper().get_rep())
        host->show_failure(text, branch.failed_device_name(), branch.get_network_mapper().get_rep());
    branch.end();
    if (host != nullptr)
        host->on_failed();
}

} // namespace Tev::Rezevud
