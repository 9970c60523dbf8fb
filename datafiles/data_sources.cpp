#include "datafiles/data_sources.h"

#include "foundation/exceptions.h"
#include "foundation/one_shot.h"
#include "foundation/trace.h"

#include <algorithm>

namespace Veyra::DataSources {

namespace {

// What the manager posts to itself; a source or request named in it stays
// alive until it has been handled.
class ManagerEvent : public Tev::Event {
public:
    ManagerEvent(uint4 type, Manager* manager) : Event(type, manager) {}

    RequestHandle request;
    bool flag = false;
    SourceHandle source;
    uint4 reason = 0;
    StrAsc text;
};

} // namespace

// ---- the defaults of sources, sinks and clients ------------------------------

Tev::ZirDate SourceBase::get_source_time() const { return Tev::ZirDate::now(); }
void SourceBase::add_request(const RequestHandle&, bool) {}
void SourceBase::remove_request(const RequestHandle&) {}
void SourceBase::format_uri_text(std::ostream&, const StrUni&, uint4) {}
void SourceBase::format_uri_text(std::ostream&, const StrUni&) {}
bool SourceBase::send_uri_command(Tev::InstanceValidator*, const StrUni&, const StrUni&) { return false; }
bool SourceBase::is_valid_uri(const StrUni&) const { return false; }

SourceHandle SinkBase::find_source(const StrUni&) { return SourceHandle(); }
void SinkBase::on_request_state(Manager*, Request*) {}

void ManagerClient::on_source_added(Manager*, const SourceHandle&) {}
void ManagerClient::on_source_removed(Manager*, const SourceHandle&) {}
void ManagerClient::on_source_connecting(Manager*, const SourceHandle&) {}
void ManagerClient::on_source_connect(Manager*, const SourceHandle&) {}
void ManagerClient::on_source_disconnect(Manager*, const SourceHandle&, uint4) {}
void ManagerClient::on_source_message(Manager*, const SourceHandle&, const StrAsc&) {}

// ---- the manager --------------------------------------------------------------

Manager::Manager() : timer(new OneShot), value_factory(new Veyra::Broker::ValueFactory) {}

Manager::~Manager()
{
    // A request that outlives the manager must not keep its source (nor the
    // source its requests) alive through each other.
    for (const RequestHandle& request : requests)
        if (request)
            request->set_state(SourceHandle(), request->get_state());
    requests.clear();
    std::lock_guard<std::mutex> guard(sources_lock);
    sources.clear();
}

void Manager::add_client(ManagerClient* client)
{
    if (std::find(clients.begin(), clients.end(), client) == clients.end())
        clients.push_back(client);
}

void Manager::set_supervisor(const SupervisorHandle& value)
{
    if (!requests.empty())
        throw Tev::MsgExcept("attempt to add a supervisor when requests are pending.");
    supervisor = value;
}

std::vector<ManagerClient*> Manager::live_clients() const
{
    std::vector<ManagerClient*> live;
    for (ManagerClient* client : clients)
        if (Tev::InstanceValidator::is_valid_instance<ManagerClient>(client))
            live.push_back(client);
    return live;
}

void Manager::add_source(const SourceHandle& source, bool start)
{
    source->set_manager(this);
    {
        std::lock_guard<std::mutex> guard(sources_lock);
        sources.push_back(source);
    }
    // A copy: a callback may register further clients.
    for (ManagerClient* client : std::vector<ManagerClient*>(clients))
        if (Tev::InstanceValidator::is_valid_instance<ManagerClient>(client))
            client->on_source_added(source->get_manager(), source);
    const StrUni name = source->get_name();
    for (const RequestHandle& request : requests)
        if (request->get_source().is_null() && RequestHelpers::same_name(request->get_source_name(), name))
            request->set_state(source, request->get_state());
    source->on_added();
    if (start)
        source->start();
}

void Manager::remove_source(const SourceHandle& source)
{
    SourceHandle held;
    {
        std::lock_guard<std::mutex> guard(sources_lock);
        auto found = std::find_if(sources.begin(), sources.end(),
                                  [&](const SourceHandle& s) { return s.get() == source.get(); });
        if (found == sources.end())
            return;
        held = *found;
        sources.erase(found);
    }
    held->on_removed();
    for (ManagerClient* client : std::vector<ManagerClient*>(clients))
        if (Tev::InstanceValidator::is_valid_instance<ManagerClient>(client))
            client->on_source_removed(held->get_manager(), held);
    for (const RequestHandle& request : requests)
        if (request->get_source().get() == held.get())
            request->set_state(SourceHandle(), request->get_state());
    held->set_manager(nullptr);
}

void Manager::remove_all_sources()
{
    for (;;) {
        SourceHandle first;
        {
            std::lock_guard<std::mutex> guard(sources_lock);
            if (sources.empty())
                return;
            first = sources.front();
        }
        remove_source(first);
    }
}

void Manager::start_sources()
{
    for (const SourceHandle& source : get_sources())
        source->start();
}

void Manager::stop_sources()
{
    for (const SourceHandle& source : get_sources())
        source->stop();
}

std::vector<SourceHandle> Manager::get_sources() const
{
    std::lock_guard<std::mutex> guard(sources_lock);
    return sources;
}

void Manager::post(Tev::Event* event)
{
    // Quiet: without a dispatcher (a program shutting down) the event is dropped.
    try {
        event->post();
    } catch (const Tev::Event::BadPost&) {
        TEV_TRACE(datafiles, "data-source manager: event not posted");
    }
}

void Manager::add_request(const RequestHandle& request, bool flag)
{
    if (request.is_null())
        throw Tev::SharedPtrException<Request>();
    if (SupervisorHandle watching = supervisor; !watching.is_null())
        watching->on_add_request(this, request);
    auto* event = new ManagerEvent(ManagerHelpers::event_add_request, this);
    event->request = request;
    event->flag = flag;
    post(event);
}

void Manager::remove_request(const RequestHandle& request)
{
    if (request.is_null())
        throw Tev::SharedPtrException<Request>();
    request->set_state(request->get_source(), Request::state_removing);
    auto* event = new ManagerEvent(ManagerHelpers::event_remove_request, this);
    event->request = request;
    post(event);
}

void Manager::remove_requests_for_sink(SinkBase* sink)
{
    for (const RequestHandle& request : std::vector<RequestHandle>(requests))
        if (request->get_sink() == sink)
            remove_request(request);
}

void Manager::activate_requests() { post(new ManagerEvent(ManagerHelpers::event_activate_requests, this)); }

void Manager::remove_all_requests()
{
    requests.clear();
    for (const SourceHandle& source : get_sources())
        source->remove_requests();
}

void Manager::post_source_event(uint4 type, SourceBase* source, uint4 reason, const StrAsc& text)
{
    SourceHandle known = find_source(source);
    if (known.is_null())
        return;
    auto* event = new ManagerEvent(type, this);
    event->source = known;
    event->reason = reason;
    event->text = text;
    post(event);
}

void Manager::on_source_connecting(SourceBase* source)
{
    post_source_event(ManagerHelpers::event_source_connecting, source, 0, StrAsc());
}

void Manager::on_source_connect(SourceBase* source)
{
    post_source_event(ManagerHelpers::event_source_connect, source, 0, StrAsc());
}

void Manager::on_source_disconnect(SourceBase* source, uint4 reason)
{
    post_source_event(ManagerHelpers::event_source_disconnect, source, reason, StrAsc());
}

void Manager::on_source_message(SourceBase* source, const StrAsc& text)
{
    post_source_event(ManagerHelpers::event_source_message, source, 0, text);
}

void Manager::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* notice = dynamic_cast<ManagerEvent*>(event.get());
    if (notice == nullptr)
        return;
    switch (notice->get_type()) {
    case ManagerHelpers::event_source_connecting:
    case ManagerHelpers::event_source_connect:
    case ManagerHelpers::event_source_disconnect:
    case ManagerHelpers::event_source_message: {
        const SourceHandle& source = notice->source;
        // The clients of this moment, each tested again just before its call:
        // an earlier callback may have ended a later client.
        for (ManagerClient* client : std::vector<ManagerClient*>(clients)) {
            if (!Tev::InstanceValidator::is_valid_instance<ManagerClient>(client))
                continue;
            Manager* named = source->get_manager();
            switch (notice->get_type()) {
            case ManagerHelpers::event_source_connecting: client->on_source_connecting(named, source); break;
            case ManagerHelpers::event_source_connect: client->on_source_connect(named, source); break;
            case ManagerHelpers::event_source_disconnect:
                client->on_source_disconnect(named, source, notice->reason);
                break;
            default: client->on_source_message(named, source, notice->text); break;
            }
        }
        break;
    }
    case ManagerHelpers::event_add_request: on_add_request_event(notice->request, notice->flag); break;
    case ManagerHelpers::event_remove_request: on_remove_request_event(notice->request); break;
    case ManagerHelpers::event_activate_requests:
        for (const SourceHandle& source : get_sources())
            source->activate_requests();
        break;
    default: break;
    }
}

void Manager::on_add_request_event(const RequestHandle& request, bool flag)
{
    SinkBase* sink = request->get_sink();
    if (!Tev::InstanceValidator::is_valid_instance<SinkBase>(sink))
        return;
    SourceHandle source = get_source_for_uri(request->get_name());
    requests.push_back(request);
    if (source.is_null()) {
        request->set_state(SourceHandle(), Request::state_unserved);
        sink->on_request_failure(this, request, 1);
        return;
    }
    request->set_state(source, Request::state_matched);
    if (!source->accepts_requests())
        return;
    try {
        source->add_request(request, flag);
    } catch (const std::exception& e) {
        TEV_TRACE(datafiles, "data-source manager: a source refused a request: %s", e.what());
    }
}

void Manager::on_remove_request_event(const RequestHandle& request)
{
    auto found = std::find_if(requests.begin(), requests.end(),
                              [&](const RequestHandle& r) { return r.get() == request.get(); });
    if (found == requests.end())
        return;
    RequestHandle held = *found;
    requests.erase(found);
    if (SourceHandle source = held->get_source(); !source.is_null())
        source->remove_request(held);
}

// ---- uris -----------------------------------------------------------------------

StrUni Manager::get_source_name(const StrUni& uri)
{
    uint4 colon = uri.length();
    for (uint4 i = uri.length(); i-- > 0;) {
        if (uri[i] == u':') {
            colon = i;
            break;
        }
    }
    uint4 start = uri.length() && uri[0] == u'"' ? 1 : 0;
    return start < colon ? uri.sub(start, colon - start) : StrUni();
}

SourceHandle Manager::find_source(const StrUni& source_name) const
{
    uint4 start = source_name.length() && source_name[0] == u'"' ? 1 : 0;
    uint4 end = source_name.find(u"\"", start);
    StrUni name = source_name.sub(start, end - start);
    for (const SourceHandle& source : get_sources())
        if (RequestHelpers::same_name(source->get_name(), name))
            return source;
    return SourceHandle();
}

SourceHandle Manager::find_source(const SourceBase* source) const
{
    std::lock_guard<std::mutex> guard(sources_lock);
    for (const SourceHandle& candidate : sources)
        if (candidate.get() == source && source != nullptr)
            return candidate;
    return SourceHandle();
}

SourceHandle Manager::get_source_for_uri(const StrUni& uri) const { return find_source(get_source_name(uri)); }

StrUni Manager::get_uri_text(const StrUni& uri) const
{
    SourceHandle source = get_source_for_uri(uri);
    if (source.is_null())
        return StrUni();
    Tev::OStrAscStream text;
    source->format_uri_text(text, uri);
    return StrUni(text.str(), true);
}

StrUni Manager::get_uri_text(const StrUni& uri, uint4 option) const
{
    SourceHandle source = get_source_for_uri(uri);
    if (source.is_null())
        return StrUni();
    Tev::OStrAscStream text;
    source->format_uri_text(text, uri, option);
    return StrUni(text.str(), true);
}

bool Manager::test_uri(const StrUni& uri) const
{
    SourceHandle source = get_source_for_uri(uri);
    return !source.is_null() && source->is_valid_uri(uri);
}

bool Manager::get_source_flag(const StrUni& uri) const
{
    SourceHandle source = get_source_for_uri(uri);
    return !source.is_null() && source->get_flag();
}

bool Manager::send_uri_command(Tev::InstanceValidator* client, const StrUni& uri, const StrUni& value) const
{
    SourceHandle source = get_source_for_uri(uri);
    return !source.is_null() && source->send_uri_command(client, uri, value);
}

void Manager::breakdown_uri(UriParts& parts, const StrUni& uri, bool escape_points) const
{
    parts.clear();
    SourceHandle source = get_source_for_uri(uri);
    if (!source)
        return;
    source->breakdown_uri(parts, uri);
    if (!escape_points)
        return;
    for (UriPart& part : parts) {
        StrUni escaped;
        for (char16_t c : part.name.view()) {
            if (c == u'.')
                escaped.append(u'\\');
            escaped.append(c);
        }
        part.name = escaped;
    }
}

StrUni Manager::make_table_uri(const StrUni& uri) const
{
    UriParts parts;
    breakdown_uri(parts, uri, true);
    StrUni result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        result.append(parts[i].name);
        if (i == 0)
            result.append(u':');
        else if (parts[i].kind != 6)
            result.append(u'.');
        if (parts[i].kind == 6)
            return result;
    }
    return StrUni();
}

} // namespace Veyra::DataSources
