/*
 * Drives the server engine through a chain of asynchronous steps that ends with a device branch
 * ready for the owner's session. Each step makes a client, starts it on the shared network mapper
 * and returns; the client's callback then uses the state to choose the next step. The chain lists
 * the map, deletes the root branches one by one, then adds and sets "root"; a Pelgram device goes
 * on to "pel" and a wait for its first link. Replaced clients go to a deferred release, because
 * the next step often starts inside the callback of the client it replaces. A failure is only
 * reported, and the owner must then call end before another start has any effect.
 */
#include "rezevud/live/temp_server_branch.h"

#include "transport/dll_net_conn.h"
#include "transport/messaging_router.h"
#include "veyra/device/port_settings.h"
#include "veyra/settings/simple_settings.h"

#include <filesystem>
#include <string>

namespace Tev::Rezevud {

namespace {

namespace DeviceSetting = Veyra::Device::PortSetting;

// These names are used to add the devices, to address their settings and to name the failed
// device, so the steps depend on sharing one spelling.
constexpr char16_t root_name[] = u"root";
constexpr char16_t pel_name[] = u"pel";

} // namespace

// Starts nothing. The owner is a plain pointer and must stay valid while callbacks can arrive; a
// null owner hears nothing. With a null timer the wait for the device has no time limit.
TempServerBranch::TempServerBranch(TempServerBranchOwner* owner, const SharedPtr<OneShot>& timer)
    : owner(owner), timer(timer)
{
}

// The timer holds this object as its client, so an armed wait is cancelled first. The step clients
// are retired before the mapper they were started on, and the mapper before the loader whose
// engine it talks to.
TempServerBranch::~TempServerBranch()
{
    if (timer_id != 0 && timer.get_rep())
        timer->disarm(timer_id);
    release_clients();
    released.retire(network_mapper);
    released.retire(loader);
    // The queue of retired objects is a member and goes away with the branch, so it is emptied
    // here and not on a later turn.
    released.release_now();
}

// For "/w" or "/w/" the result is "/w/sys/veyra": the path type adds a separator only where one is
// missing.
StrAsc TempServerBranch::engine_working_dir(const StrAsc& work_dir)
{
    std::filesystem::path folder(work_dir.c_str());
    folder /= "sys";
    folder /= "veyra";
    return StrAsc(folder.string().c_str());
}

// The comparison relies on the numeric order of the states. With a Pelgram port, state 4 gives
// "root" and state 7 gives "pel". Ask before end, which sets the state to 0 and so makes the
// answer "root".
StrUni TempServerBranch::failed_device_name() const
{
    // A device reached on "root" alone fails there in every state.
    return StrUni(state < state_adding_pel || !params.needs_pelgram_port ? root_name : pel_name);
}

void TempServerBranch::start_server_branch(const Params& new_params)
{
    // A branch that has failed but has not been ended is not idle either, so a start then does
    // nothing.
    if (state != state_idle)
        return;
    // An engine ended a moment ago is gone before the next one starts.
    released.release_now();
    // The parameters are copied because the later steps read them from callbacks, long after this
    // call has returned.
    params = new_params;
    device_address = 0;
    try {
        // The loader gets its options and folders before start_server, and the connection below is
        // made from the module of the engine that has been started.
        SharedPtr<Veyra::Win32::VeyralibLoader> fresh(new Veyra::Win32::VeyralibLoader(params.library_file));
        loader = fresh;
        fresh->use_default_creation_map();
        fresh->set_should_support_ip(false);
        fresh->set_app_directory(params.work_dir);
        fresh->set_working_directory(engine_working_dir(params.work_dir));
        fresh->start_server();
        SharedPtr<Messaging::Router> router(new Messaging::Router(new Veyra::Win32::DllNetConn(fresh->get_module())));
        SharedPtr<Veyra::Harvex::NetworkMapper> mapper(new Veyra::Harvex::NetworkMapper);
        network_mapper = mapper;
        // The state and the empty name list are in place before the mapper starts, since its
        // reports are only taken up in the listing state.
        state = state_listing;
        root_names.clear();
        mapper->start(this, router);
    } catch (...) {
        // Undoes a partial start, the mapper before the loader, and passes the exception on. With
        // the state back at 0 the caller can try again.
        state = state_idle;
        network_mapper.clear();
        loader.clear();
        throw;
    }
}

// The mapper and the loader are not touched, so the engine goes on running after this call.
void TempServerBranch::release_clients()
{
    released.retire(branch_deleter);
    released.retire(device_adder);
    released.retire(settings_setter);
    released.retire(links_enumerator);
    released.retire(neighbour_finder);
}

// The parameters and the device address keep their values until the next start replaces them.
void TempServerBranch::end()
{
    release_clients();
    released.retire(network_mapper);
    released.retire(loader);
    root_names.clear();
    state = state_idle;
}

// Leaves the state as it is, so the owner can still ask failed_device_name which device the
// failure concerns.
void TempServerBranch::fail(const std::string& text)
{
    if (owner != nullptr)
        owner->on_branch_failure(text);
}

void TempServerBranch::invalid_state()
{
    if (params.strict_states)
        fail(params.texts.invalid_state);
}

// ---- listing and deleting ----------------------------------------------------

void TempServerBranch::on_failure(Veyra::Harvex::NetworkMapper*, uint4)
{
    fail(params.texts.listing_failed);
}

// An empty map has no device to report, so a count of 0 moves on from here. With any other count
// the step waits for the last on_device.
void TempServerBranch::on_notify(Veyra::Harvex::NetworkMapper*, uint4, uint4, bool, uint4 count)
{
    if (state == state_listing && count == 0)
        next_branch_step();
}

void TempServerBranch::on_device(Veyra::Harvex::NetworkMapper*, uint4, uint4, const StrUni& name, uint4 level,
                                 bool last)
{
    // The mapper outlives the listing, so device reports that come in later states are dropped
    // here.
    if (state != state_listing)
        return;
    // Only top-level names are kept, as the devices below them go with their branch. If "a" at
    // level 0 is followed by "b" at level 1 as the last, the list is just "a".
    if (level == 0)
        root_names.push_back(name);
    if (last && !root_names.empty())
        next_branch_step();
}

// Runs once for each name and once more when none is left. With "a" and "b" listed, it deletes
// "a", is called again by that completion to delete "b", and on the third call adds "root".
void TempServerBranch::next_branch_step()
{
    if (root_names.empty()) {
        state = state_adding_root;
        add_device(root_name, serial_port_type, false);
        return;
    }
    released.retire(branch_deleter);
    SharedPtr<Veyra::Harvex::BranchDeleter> deleter(new Veyra::Harvex::BranchDeleter);
    branch_deleter = deleter;
    deleter->set_device_name(root_names.front());
    state = state_deleting;
    root_names.pop_front();
    deleter->start(this, network_mapper.get_rep());
}

void TempServerBranch::on_complete(Veyra::Harvex::BranchDeleter*, uint4 outcome)
{
    if (state != state_deleting) {
        invalid_state();
        return;
    }
    // The name has already left the list, so when failed deletions are tolerated the next name
    // follows and this one is not tried again.
    if (outcome != Veyra::Harvex::BranchDeleterClient::outcome_success && params.stops_on_failed_deletion) {
        fail(params.texts.deletion_failed);
        return;
    }
    next_branch_step();
}

// ---- adding and setting ------------------------------------------------------

void TempServerBranch::add_device(const char16_t* name, uint4 type, bool under_root)
{
    // For "root" the anchor name is empty and the code is anchor_none, which puts it at the top
    // level; "pel" is anchored as a child of "root", so "root" must exist first.
    released.retire(device_adder);
    SharedPtr<Veyra::Harvex::DeviceAdder> adder(new Veyra::Harvex::DeviceAdder);
    device_adder = adder;
    adder->set_device_name(StrUni(name));
    adder->set_anchor_name(under_root ? StrUni(root_name) : StrUni());
    adder->set_anchor_code(under_root ? Veyra::Harvex::DeviceAdder::anchor_child
                                      : Veyra::Harvex::DeviceAdder::anchor_none);
    adder->set_device_type(type);
    adder->start(this, network_mapper.get_rep());
}

void TempServerBranch::on_complete(Veyra::Harvex::DeviceAdder*, uint4 outcome)
{
    // A failure is reported whatever the state. After a success the state tells which device was
    // added: 3 leads to set_root, 5 to set_pel.
    if (outcome != Veyra::Harvex::DeviceAdderClient::outcome_success) {
        fail(params.texts.addition_failed);
        return;
    }
    if (state == state_adding_root)
        set_root();
    else if (state == state_adding_pel)
        set_pel();
    else
        invalid_state();
}

void TempServerBranch::set_root()
{
    released.retire(settings_setter);
    SharedPtr<Veyra::Device::SettingsSetter> setter(new Veyra::Device::SettingsSetter);
    settings_setter = setter;
    setter->set_device_name(StrUni(root_name));
    setter->add_setting(Veyra::SettingHandle(new Veyra::SettingStrAsc(DeviceSetting::com_port_id, params.port_name)));
    setter->add_setting(Veyra::SettingHandle(new Veyra::SettingUInt4(DeviceSetting::max_baud_rate, params.baud_rate)));
    // The state changes before the setter starts, because its completion is matched against it.
    state = state_setting_root;
    setter->start(this, network_mapper.get_rep());
}

// The baud rate is set here as well as on "root". The computer's address set here is the same
// number that start_waiting uses as the router's name.
void TempServerBranch::set_pel()
{
    released.retire(settings_setter);
    SharedPtr<Veyra::Device::SettingsSetter> setter(new Veyra::Device::SettingsSetter);
    settings_setter = setter;
    setter->set_device_name(StrUni(pel_name));
    setter->add_setting(Veyra::SettingHandle(new Veyra::SettingUInt4(DeviceSetting::max_baud_rate, params.baud_rate)));
    setter->add_setting(
        Veyra::SettingHandle(new Veyra::SettingUInt2(DeviceSetting::pelgram_computer_id, params.computer_id)));
    // The flag decides, not the key's length: an empty key is sent too when the flag is set.
    if (params.sends_key)
        setter->add_setting(
            Veyra::SettingHandle(new Veyra::SettingStrAsc(DeviceSetting::pelgram_encryption_key, params.key)));
    state = state_setting_pel;
    setter->start(this, network_mapper.get_rep());
}

void TempServerBranch::on_complete(Veyra::Device::SettingsSetter*, uint4 outcome)
{
    if (outcome != Veyra::Device::SettingsSetterClient::outcome_success) {
        fail(params.texts.settings_failed);
        return;
    }
    if (state == state_setting_root) {
        if (!params.needs_pelgram_port) {
            // State 8 is set before the owner is called, so its session starts on a branch that
            // already reports itself ready, and an owner state set in start_session is not
            // overwritten.
            state = state_session;
            if (owner != nullptr)
                owner->start_session();
            return;
        }
        state = state_adding_pel;
        add_device(pel_name, pelgram_port_type, true);
    } else if (state == state_setting_pel) {
        start_waiting();
    } else {
        invalid_state();
    }
}

// ---- waiting for the device --------------------------------------------------

void TempServerBranch::start_waiting()
{
    if (owner != nullptr)
        owner->on_branch_status(params.texts.searching);
    released.retire(links_enumerator);
    released.retire(neighbour_finder);
    SharedPtr<Veyra::PgRouter::LinksEnumerator> enumerator(new Veyra::PgRouter::LinksEnumerator);
    links_enumerator = enumerator;
    // The router of "pel" is the one of the address it was given: servers
    // that bind routers by address read the name as that address.
    enumerator->set_router_name(StrUni(std::to_string(params.computer_id).c_str(), true));
    enumerator->start(this, network_mapper.get_rep());
    // Of the finder only the failure is handled here; the device's address comes from the links
    // enumerator.
    SharedPtr<Veyra::Device::PelgramNeighbourFinder> finder(new Veyra::Device::PelgramNeighbourFinder);
    neighbour_finder = finder;
    finder->set_device_name(StrUni(pel_name));
    finder->start(this, network_mapper.get_rep());
    state = state_waiting;
    if (timer.get_rep())
        timer_id = timer->arm(this, params.wait_ms);
}

void TempServerBranch::on_failure(Veyra::Device::PelgramNeighbourFinder*, uint4)
{
    fail(params.texts.link_failed);
}

void TempServerBranch::on_failure(Veyra::PgRouter::LinksEnumerator*, uint4)
{
    fail(params.texts.link_failed);
}

// The first link ends the wait. The state moves on at once, so further links are ignored.
void TempServerBranch::on_link_added(Veyra::PgRouter::LinksEnumerator*, uint2 end1, uint4, bool, uint2 end2, uint4,
                                     bool, uint4)
{
    if (state != state_waiting)
        return;
    state = state_session;
    released.retire(neighbour_finder);
    if (timer.get_rep())
        timer->disarm(timer_id);
    // With the computer at 4087, a link from 4087 to 1 gives 1, and a link from 5 to 4087 gives 5.
    // The address is stored before the owner is called, as its session may ask for it.
    device_address = end1 != params.computer_id ? end1 : end2;
    if (owner != nullptr)
        owner->start_session();
    released.retire(links_enumerator);
}

void TempServerBranch::on_one_shot_fired(uint4 id)
{
    // An expiry with another id belongs to a wait that is no longer the current one.
    if (id != timer_id)
        return;
    // Cleared so that the destructor does not disarm a wait that has already expired.
    timer_id = 0;
    if (state == state_waiting)
        fail(params.texts.timed_out);
}

} // namespace Tev::Rezevud
