/*
 * Finds out what answers at the far end of a link by running a chain of asynchronous clients, then
 * gives the host one result. The stage and step say which answer is awaited, and callbacks that do
 * not fit them are ignored. When the protocol step asks for another rate, the link is started
 * again at the next one. A Pelgram answer leads to a search for the address or to a device set up
 * with the reported one, and both routes then read the settings to name the model. Finished
 * clients are kept until a posted event arrives, because they are often retired from inside their
 * own callbacks.
 */
#include "apps/tunevo/devices/unknown/core/device_identifier.h"

#include "veyra/settings/simple_settings.h"

#include <charconv>
#include <exception>
#include <initializer_list>

namespace Unknown {

namespace {

// Gives 0 when the index is past the end or the entry does not start with digits, and callers take
// 0 as "no rate". "9600" gives 9600 and "Auto" gives 0.
uint4 rate_of(const std::vector<std::string>& rates, std::size_t index)
{
    if (index >= rates.size())
        return 0;
    uint4 value = 0;
    const std::string& text = rates[index];
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

StrAsc identify_text(uint4 id) { return unknown_strings().get_string(id); }

} // namespace

DeviceIdentifier::~DeviceIdentifier()
{
    // Nothing is reported to the host from here. The clients are finished and the manager is left
    // so that none of them calls this object once it is gone.
    identifier.clear();
    for (Veyra::ClientBase* client : std::initializer_list<Veyra::ClientBase*>{
             links.get_rep(), finder.get_rep(), adder.get_rep(), setter.get_rep()})
        if (client != nullptr)
            client->finish();
    if (manager)
        manager->remove_client(this);
}

bool DeviceIdentifier::start(const std::vector<std::string>& entries, std::size_t at, bool ip)
{
    // One run at a time: false tells the caller that nothing was started and the current run goes
    // on.
    if (stage != idle)
        return false;
    // Releases what an earlier run retired, in case its release event was never delivered.
    retired.clear();
    retired_managers.clear();
    rates = entries;
    selected = at;
    // The choice at the start is remembered apart from the selected one, which moves as other
    // rates are tried.
    start_index = at;
    over_ip = ip;
    link_code = over_ip ? path_ip : path_serial;
    start_rate = rate_of(rates, selected);
    // The identifier's own default when the choice holds no rate.
    rate = start_rate == 0 ? 9600 : start_rate;
    address = 0;
    step = step_none;
    stage = protocol;
    // Comes after all the state is set, because path_created decides by the stage and step what to
    // start.
    host.start_path({link_code});
    return true;
}

void DeviceIdentifier::path_created()
{
    // The host calls this for both paths of a run. In this stage the path with the Pelgram port is
    // up, and the step lets it count only once.
    if (stage == pelgram) {
        if (step != step_path)
            return;
        // An address of 0 means that none was reported, so it has to be found from the links.
        // Otherwise a device is added and given the known address.
        if (address == 0)
            start_search();
        else
            start_adder();
        return;
    }
    // An identifier that is already set is still at work, so a repeated call does not start a
    // second one.
    if (stage != protocol || identifier)
        return;
    identifier.bind(new Veyra::Device::ProtocolIdentifier);
    identifier->set_device_name(u"link_end");
    identifier->set_baud_rate(rate);
    identifier->start(this, host.router_client());
}

void DeviceIdentifier::cancel()
{
    if (stage == idle)
        return;
    // Cancelled before anything answered: the rates tried told nothing.
    if (stage == protocol)
        restore_start_rate();
    Result result;
    result.text = identify_text(unknown_cancelled);
    finish(result);
}

void DeviceIdentifier::restore_start_rate()
{
    // If no other rate was tried, the host's choice is still right and is left alone.
    if (selected == start_index)
        return;
    selected = start_index;
    rate = start_rate == 0 ? 9600 : start_rate;
    host.select_rate(selected, rate);
}

void DeviceIdentifier::on_status(Veyra::Device::ProtocolIdentifier* from, uint4 status)
{
    on_identify_status(from, status);
}

void DeviceIdentifier::on_identify_status(Veyra::Device::ProtocolIdentifier*, uint4 status)
{
    if (stage == protocol)
        host.show_status(status_text(status));
}

void DeviceIdentifier::on_complete(Veyra::Device::ProtocolIdentifier* from, uint4 outcome, uint4 protocol_code,
                                   uint4 model, uint2 reported)
{
    on_identify_complete(from, outcome, protocol_code, model, reported);
}

// Moves to the rate next_baud picks and starts the link again. False means that no rate is left,
// and then nothing has changed.
bool DeviceIdentifier::try_next_baud_rate()
{
    auto next_rate = next_baud(rates, selected, start_rate);
    if (!next_rate)
        return false;
    selected = next_rate->index;
    rate = next_rate->rate;
    host.show_status(trying_rate_text(rate));
    host.select_rate(selected, rate);
    // Leads back to path_created, which makes a new identifier with the new rate, since the stage
    // is still protocol.
    host.start_path({path_serial});
    return true;
}

void DeviceIdentifier::on_identify_complete(Veyra::Device::ProtocolIdentifier*, uint4 outcome, uint4 protocol_code,
                                            uint4 model, uint2 reported)
{
    if (stage != protocol)
        return;
    // Cleared before the next step is chosen. Were it still set, path_created would do nothing
    // after a change of rate.
    identifier.clear();
    const IdentifyStep next = identify_step(outcome, protocol_code, model, over_ip);
    Result result;
    result.kind = next.kind;
    result.text = next.text;
    result.model = next.model;
    switch (next.kind) {
    case IdentifyStep::next_rate:
        if (try_next_baud_rate())
            return;
        // Asking for another rate is a step inside the run, so it is turned into an end before the
        // host sees the result. The rate goes back to the user's choice too.
        result.kind = IdentifyStep::end;
        result.text = identify_text(unknown_no_answer);
        restore_start_rate();
        break;
    case IdentifyStep::pelgram:
        // The run continues in the next stage, so this case returns without calling finish.
        host.show_status(next.text);
        start_pelgram(reported);
        return;
    default:
        break;
    }
    finish(result);
}

void DeviceIdentifier::start_pelgram(uint2 reported)
{
    // Servers before 1.3.4.31 report no address (0): the links tell it.
    address = reported;
    // Set before the path is started, so that path_created takes its Pelgram branch.
    stage = pelgram;
    step = step_path;
    // The link the identifier used, now with its Pelgram port.
    host.start_path({link_code, path_pelgram});
}

void DeviceIdentifier::start_search()
{
    step = step_search;
    // Kept for start_settings_session, which uses the same router.
    router_name = host.pelgram_router_name();
    try {
        links.bind(new Veyra::PgRouter::LinksEnumerator);
        links->set_router_name(router_name);
        // Started before the finder, so that links which come up during the search are reported.
        // The address comes from these links; of the finder only a failure is handled here.
        links->start(this, host.router_client());
    } catch (const std::exception&) {
        fail(unknown_links_failed);
        // fail has already ended the run, so the finder must not be started after it.
        return;
    }
    try {
        finder.bind(new Veyra::Device::PelgramNeighbourFinder);
        finder->set_device_name(u"link_end");
        finder->start(this, host.router_client());
    } catch (const std::exception&) {
        fail(unknown_neighbours_failed);
    }
}

void DeviceIdentifier::start_adder()
{
    step = step_add;
    try {
        adder.bind(new Veyra::Harvex::DeviceAdder);
        adder->set_device_name(u"logger");
        adder->set_device_type(logger_device_type);
        // The new device is attached to the link's end. Its address is set by a separate client
        // once on_device_added reports success.
        adder->set_anchor_name(u"link_end");
        adder->set_anchor_code(logger_relation);
        adder->start(this, host.router_client());
    } catch (const std::exception&) {
        fail(unknown_adder_failed);
    }
}

void DeviceIdentifier::on_failure(Veyra::PgRouter::LinksEnumerator* from, uint4 failure)
{
    on_links_failure(from, failure);
}

void DeviceIdentifier::on_links_failure(Veyra::PgRouter::LinksEnumerator*, uint4)
{
    if (stage == pelgram && step == step_search)
        fail(unknown_links_failed);
}

void DeviceIdentifier::on_failure(Veyra::Device::PelgramNeighbourFinder* from, uint4 failure)
{
    on_neighbour_search_failure(from, failure);
}

void DeviceIdentifier::on_neighbour_search_failure(Veyra::Device::PelgramNeighbourFinder*, uint4)
{
    if (stage == pelgram && step == step_search)
        fail(unknown_neighbours_failed);
}

void DeviceIdentifier::on_link_added(Veyra::PgRouter::LinksEnumerator* from, uint2 end1, uint4 end1_device,
                                     bool end1_router, uint2 end2, uint4 end2_device, bool end2_router, uint4 value)
{
    on_link(from, end1, end1_device, end1_router, end2, end2_device, end2_router, value);
}

void DeviceIdentifier::on_link(Veyra::PgRouter::LinksEnumerator*, uint2 end1, uint4, bool, uint2 end2, uint4, bool,
                               uint4)
{
    if (stage != pelgram || step != step_search)
        return;
    // The router's own address tells which end of the link could be the logger. A link that gives
    // no address is passed over and the search goes on.
    const auto found = logger_in_link(end1, end2, host.pelgram_router_address());
    if (!found)
        return;
    address = *found;
    // The search is over: neither client reports again.
    if (links)
        links->finish();
    if (finder)
        finder->finish();
    // The links client is the one calling, so it is retired rather than released, which could
    // destroy it in the middle of its own callback.
    retire_clients();
    start_settings_session();
}

void DeviceIdentifier::on_complete(Veyra::Harvex::DeviceAdder* from, uint4 outcome)
{
    on_device_added(from, outcome);
}

void DeviceIdentifier::on_device_added(Veyra::Harvex::DeviceAdder*, uint4 outcome)
{
    if (stage != pelgram || step != step_add)
        return;
    if (outcome != Veyra::Harvex::DeviceAdderClient::outcome_success) {
        fail(unknown_adder_failed);
        return;
    }
    retire_clients();
    // Moved on before the setter starts, since on_address_set ignores any answer that comes in
    // another step.
    step = step_address;
    try {
        setter.bind(new Veyra::Device::SettingSetter);
        setter->set_device_name(u"logger");
        // The address is never 0 here, because path_created sends that case to the search instead.
        setter->set_setting(Veyra::SettingHandle(new Veyra::SettingUInt2(logger_address_setting, address)));
        setter->start(this, host.router_client());
    } catch (const std::exception&) {
        fail(unknown_setter_failed);
    }
}

void DeviceIdentifier::on_complete(Veyra::Device::SettingSetter* from, uint4 outcome)
{
    on_address_set(from, outcome);
}

void DeviceIdentifier::on_address_set(Veyra::Device::SettingSetter*, uint4 outcome)
{
    if (stage != pelgram || step != step_address)
        return;
    if (outcome != Veyra::Device::SettingSetterClient::outcome_success) {
        fail(unknown_setter_failed);
        return;
    }
    retire_clients();
    start_settings_session();
}

// Both routes meet here with the address known: the search found it, or the setter has just stored
// it.
void DeviceIdentifier::start_settings_session()
{
    step = step_read;
    // The search has already asked for the name; the route through the adder has not.
    if (router_name.length() == 0)
        router_name = host.pelgram_router_name();
    try {
        auto session = host.open_node_session(router_name, address);
        manager.bind(new Tev::Tunevo::SettingsManager(host.get_library(), false));
        // Added before the manager starts, so that its first report is not missed.
        manager->add_client(this);
        manager->start(session, host.get_security_code());
    } catch (const std::exception& error) {
        StrAsc text = identify_text(unknown_settings_failed);
        text.replace("%1%", error.what());
        Result result;
        result.text = text;
        finish(result);
    }
}

void DeviceIdentifier::on_started(Tev::Tunevo::SettingsManager* from)
{
    // Comparing the manager keeps one that was retired earlier from ending the present run.
    if (stage != pelgram || step != step_read || from != manager.get_rep())
        return;
    Result result;
    try {
        // The kind is set before the model is asked for, as get_model_no can throw; the catch
        // block then changes it to an end.
        result.kind = IdentifyStep::type_found;
        result.model = from->get_model_no(false).c_str();
    } catch (const std::exception&) {
        // Read without a description: no type can be named.
        result.kind = IdentifyStep::end;
        result.text = unsupported_model_text(identify_text(unknown_protocol_unknown).c_str());
    }
    // Passed on in both cases, so the host learns the address even when no model could be named.
    result.address = address;
    finish(result);
}

void DeviceIdentifier::on_failure(Tev::Tunevo::SettingsManager* from, int4 failure)
{
    if (stage != pelgram || step != step_read || from != manager.get_rep())
        return;
    StrAsc text = identify_text(unknown_settings_failed);
    text.replace("%1%", Tev::Tunevo::SettingsManager::describe_failure(failure).c_str());
    Result result;
    result.text = text;
    finish(result);
}

void DeviceIdentifier::fail(uint4 text_id)
{
    Result result;
    result.text = identify_text(text_id);
    finish(result);
}

void DeviceIdentifier::finish(const Result& result)
{
    // The state is back to idle before the host hears the result, because start refuses any other
    // stage.
    identifier.clear();
    retire_clients();
    stage = idle;
    step = step_none;
    host.finished(result);
}

void DeviceIdentifier::retire_clients()
{
    // Finishes a client, keeps a reference to it in the retired list and empties the member. The
    // member is then free for the next step while the object lives on.
    auto retire = [this](auto& client) {
        if (!client)
            return;
        client->finish();
        retired.push_back(Tev::SharedPtr<Veyra::ClientBase>(client));
        client.clear();
    };
    retire(links);
    retire(finder);
    retire(adder);
    retire(setter);
    if (manager) {
        // The manager has no finish call here; leaving its client list is what stops its reports.
        manager->remove_client(this);
        retired_managers.push_back(manager);
        manager.clear();
    }
    // With nothing waiting to be released, no event is posted.
    if (retired.empty() && retired_managers.empty())
        return;
    try {
        (new Tev::Event(event_release, this))->post();
    } catch (const Tev::Event::BadPost&) {
        // Kept until the next start or the end.
    }
}

void DeviceIdentifier::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != event_release)
        return;
    // This runs from the posted event and not from a client's callback, so the last references can
    // be dropped.
    retired.clear();
    retired_managers.clear();
}

} // namespace Unknown
