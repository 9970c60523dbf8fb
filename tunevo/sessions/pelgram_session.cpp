/*
 * Serves requests for a node behind a router, over a link that the first request opens. Requests
 * wait in one queue; once the link is up, the getter reads the node's settings and build_cache
 * decides the mode. In pass-through mode the head of the queue is forwarded and stays there until
 * its sender reports; otherwise it is popped and answered from the cache. Changes stay in the
 * cache until a commit hands them to the setter. The end of the session, or a failed link, read or
 * write, empties the queue and returns to idle, where the next request starts afresh.
 */
#include "tunevo/sessions/pelgram_session.h"

#include "tunevo/library/model_names.h"
#include "tunevo/sessions/cached_answers.h"
#include "veyra/pelgram/pelgram_message.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace Tev::Tunevo {

using Veyra::PgRouter::CommResourceManager;
using Veyra::PgRouter::NodeSettings;
using Veyra::PgRouter::PelctrlMessageSender;
using Veyra::PgRouter::SettingsGetter;
using Veyra::PgRouter::SettingsSetter;

namespace {

constexpr const char* pelgram_trace_prefix = "Tev::Tunevo::VeyraPelgramSession";

// Control actions of a Tunevo control request.
enum PelgramControlAction : uint1 {
    pelgram_commit = 1,
    pelgram_cancel = 2,
    pelgram_revert = 3,
    pelgram_keep_alive = 4,
    pelgram_alternate_cancel = 5,
};

// The answers' fixed outcome for fragments: the node keeps no fragments.
constexpr uint1 pelgram_no_fragments = 3;
// Set-settings statuses.
constexpr uint1 pelgram_status_taken = 1;
constexpr uint1 pelgram_status_unknown = 2;
// Offset of the more-settings flag in a get-settings answer (header, outcome,
// device type, two version bytes).
constexpr uint4 pelgram_more_flag_offset = Message::header_size + 5;

uint2 cached_id(const VeyraPelgramSession::CachedSetting& cached)
{
    return cached.setting->get_desc().get_identifier();
}

// The node answers in pass-through mode when its PelCtrl codes list 15 with
// a blank on each side.
bool lists_tunevo_code(const StrAsc& codes)
{
    return codes.find(" 15 ") < codes.length();
}

// Carries no request: take_up_head looks at the queue when the event arrives, so a surplus one
// either takes up the next waiting request or just returns.
class NextEvent : public Event {
public:
    explicit NextEvent(EventReceiver* session) : Event(VeyraPelgramSession::event_next, session) {}
};

} // namespace

// Holds the transaction itself because it has already left the queue when the event is posted.
// receive delivers it without looking at the state, so the answer still goes out if the session
// has gone idle meanwhile.
class VeyraPelgramSession::CommandComplete : public Event {
public:
    CommandComplete(VeyraPelgramSession* session, const SharedPtr<Transaction>& transaction,
                    const SharedPtr<Message>& response)
        : Event(event_command_complete, static_cast<EventReceiver*>(session)),
          transaction(transaction),
          response(response)
    {
    }
    SharedPtr<Transaction> transaction;
    SharedPtr<Message> response;
};

// Opens nothing; add_transaction starts the link. This form starts it on a router, the other one
// on a ClientBase.
VeyraPelgramSession::VeyraPelgramSession(const SharedPtr<LibraryManager>& library, const SharedPtr<Router>& router,
                                         const StrUni& router_name, uint2 address)
    : comm_manager(new CommResourceManager), library(library), router(router)
{
    comm_manager->set_router_name(router_name);
    comm_manager->set_pelgram_address(address);
}

VeyraPelgramSession::VeyraPelgramSession(const SharedPtr<LibraryManager>& library, Veyra::ClientBase* beside,
                                         const StrUni& router_name, uint2 address)
    : comm_manager(new CommResourceManager), library(library), beside(beside)
{
    comm_manager->set_router_name(router_name);
    comm_manager->set_pelgram_address(address);
}

VeyraPelgramSession::~VeyraPelgramSession()
{
    life.end();
    // Dropped without calling the clients. The senders in them, like getter and setter, were
    // started with a plain pointer to comm_manager, so it is released after all of them.
    transactions.clear();
    getter.bind(nullptr);
    setter.bind(nullptr);
    comm_manager.bind(nullptr);
    settings.clear();
    device_desc.bind(nullptr);
}

void VeyraPelgramSession::add_transaction(TransactionClient* client, const SharedPtr<Message>& request,
                                          uint4 max_retries, uint4 timeout_ms, uint1 tran_no)
{
    if (tran_no != 0)
        throw std::invalid_argument("Cannot specify the server transaction number");
    if (request.get_rep() == nullptr)
        return;
    SharedPtr<Transaction> transaction(new Transaction);
    transaction->client = client;
    transaction->request = request;
    transaction->max_retries = max_retries;
    transaction->timeout = timeout_ms;
    transactions.push_back(transaction);
    // Idle means there is no link yet, or the last one has ended. If the start throws, fail_all
    // reports this request, already queued, and leaves the session idle for another try.
    if (state == state_idle) {
        try {
            if (beside != nullptr)
                comm_manager->start(this, beside);
            else
                comm_manager->start(this, router);
            state = state_starting;
        } catch (const std::exception&) {
            fail_all();
        }
    } else if (transactions.size() == 1) {
        // Needed only when the queue was empty: a request behind others is taken up when the one
        // before it is done, and during the start the getter's completion posts the first event.
        post_next();
    }
}

bool VeyraPelgramSession::supports_defaults()
{
    if (pass_through)
        return true;
    return std::any_of(settings.begin(), settings.end(), [](const CachedSetting& cached) {
        return cached.setting->get_desc().get_default_value().length() > 0;
    });
}

void VeyraPelgramSession::map_model(StrAsc& model) { map_model_name(model); }

// take_up_head is reached only from receive, by way of this event, so a long queue does not nest
// one answer inside another.
void VeyraPelgramSession::post_next()
{
    try {
        (new NextEvent(this))->post(true);
    } catch (const Event::BadPost&) {
    } catch (const std::bad_alloc&) {
    }
}

void VeyraPelgramSession::on_started(CommResourceManager*)
{
    if (state != state_starting)
        return;
    try {
        getter.bind(new SettingsGetter);
        getter->set_router_name(comm_manager->get_router_name());
        getter->set_pelgram_address(comm_manager->get_pelgram_address());
        getter->start(this, comm_manager.get_rep());
    } catch (const std::exception&) {
        fail_all();
    }
}

void VeyraPelgramSession::on_failure(CommResourceManager*, uint4)
{
    if (state != state_idle)
        fail_all();
}

void VeyraPelgramSession::on_complete(SettingsGetter* from, uint4 outcome, const NodeSettings& values)
{
    // The pointer test drops results from a getter that release has since let go, even when a new
    // start is under way.
    if (state != state_starting || from != getter.get_rep())
        return;
    if (outcome != SettingsGetterClient::outcome_success) {
        fail_all();
        return;
    }
    try {
        build_cache(values);
    } catch (const std::exception&) {
        fail_all();
        return;
    }
    state = state_ready;
    post_next();
}

void VeyraPelgramSession::build_cache(const NodeSettings& values)
{
    settings.clear();
    device_desc.bind(nullptr);
    pass_through = false;
    for (const auto& value : values) {
        if (value.name.compare_no_case("PelCtrlCodes") && lists_tunevo_code(value.value))
            pass_through = true;
        if (value.name.compare_no_case("Model") && device_desc.get_rep() == nullptr) {
            StrAsc model(value.value);
            map_model(model);
            auto found = library->find_model(model);
            if (found != library->end())
                device_desc = *found;
        }
    }
    // The node answers for itself in this mode, so a model without a description is no error.
    if (pass_through)
        return;
    if (device_desc.get_rep() == nullptr)
        throw std::runtime_error("the library has no description of the node's model");
    auto catalog_at = device_desc->find_catalog(0);
    if (catalog_at == device_desc->catalogs_end())
        throw std::runtime_error("the node's description has no catalogue of major version 0");
    SettingCatalog& catalog = **catalog_at;
    for (const auto& value : values) {
        SharedPtr<Setting> setting(new Setting(*catalog.find_setting_by_name(value.name, true)));
        settings.push_back({false, setting});
        setting->read_formatted_str(value.value, false);
        setting->clear_has_changed();
    }
    // Adds catalogue settings the node did not report, unless their description says to ignore
    // that, so that clients can read and set them as well.
    for (const SharedPtr<SettingDesc>& desc : catalog) {
        bool returned = std::any_of(values.begin(), values.end(), [&](const Veyra::PgRouter::NodeSetting& value) {
            return value.name.compare(desc->get_name(), false) == 0;
        });
        if (returned || desc->get_ignore_not_present())
            continue;
        SharedPtr<Setting> setting(new Setting(desc));
        setting->clear_has_changed();
        settings.push_back({false, setting});
    }
    // The binary searches need this order; the two loops above append in the node's order and then
    // the catalogue's.
    std::stable_sort(settings.begin(), settings.end(),
                     [](const CachedSetting& a, const CachedSetting& b) { return cached_id(a) < cached_id(b); });
}

void VeyraPelgramSession::receive(SharedPtr<Event>& event)
{
    if (event->get_type() == event_command_complete) {
        auto* complete = dynamic_cast<CommandComplete*>(event.get_rep());
        if (complete != nullptr)
            CachedAnswers::deliver(complete->transaction->client, complete->transaction->request, complete->response);
    } else if (event->get_type() == event_next) {
        take_up_head();
    }
}

void VeyraPelgramSession::take_up_head()
{
    if (state != state_ready || transactions.empty())
        return;
    SharedPtr<Transaction> head = transactions.front();
    if (head->started)
        return;   // waiting for a server client
    head->started = true;
    if (pass_through) {
        send_pass_through(head);
        return;
    }
    // Popped before it is served: if the answer ends the session, release hands the whole
    // remaining queue to fail_each, and this request would be reported as failed besides its own
    // answer. start_commit puts it back when it must wait.
    transactions.pop_front();
    auto alive = life.watch();
    CachedAnswers::serve(head->client, head->request, pelgram_trace_prefix,
                         [&](Message& request, const CachedAnswers::RequestHead& request_head) {
                             return answer(head, request, request_head.type);
                         });
    // The client may have destroyed the session, or the answer may have ended it. While a commit
    // is running the state is still ready; the event then finds the started commit at the front
    // and returns.
    if (alive && state == state_ready)
        post_next();
}

// Forwards type and body only. The header is stripped and the transaction number is not sent, so
// the reply is matched by its sender pointer and renumbered from the request kept at the front of
// the queue.
void VeyraPelgramSession::send_pass_through(const SharedPtr<Transaction>& transaction)
{
    try {
        Message& request = *transaction->request;
        SharedPtr<Pelgram::PelCtrlMessage> command(new Pelgram::PelCtrlMessage);
        command->set_message_type(request.get_message_type());
        command->set_destination_address(comm_manager->get_pelgram_address());
        command->set_send_class(pass_through_send_class);
        if (request.length() > Message::header_size)
            command->add_bytes(request.get_storage() + Message::header_size, request.length() - Message::header_size);
        transaction->sender.bind(new PelctrlMessageSender);
        transaction->sender->set_router_name(comm_manager->get_router_name());
        transaction->sender->set_command(command);
        transaction->sender->start(this, comm_manager.get_rep());
    } catch (const std::exception&) {
        fail_all();
    }
}

void VeyraPelgramSession::on_complete(PelctrlMessageSender* sender, uint4 outcome, const reply_handle& reply, uint4)
{
    if (transactions.empty() || transactions.front()->sender.get_rep() != sender)
        return;   // a sender of a run that failed or ended
    if (outcome != PelctrlMessageSenderClient::outcome_success || reply.get_rep() == nullptr) {
        fail_all();
        return;
    }
    SharedPtr<Transaction> head = transactions.front();
    transactions.pop_front();
    Pelgram::PelCtrlMessage& answer = *reply;
    SharedPtr<Message> response(new Message(answer.get_message_type(), head->request->get_tran_no()));
    uint4 header = answer.get_header_length();
    if (answer.length() > header)
        response->add_bytes(answer.get_storage() + header, answer.length() - header);
    // Posted, so that the client is called from receive and not from within the sender's callback.
    try {
        (new CommandComplete(this, head, response))->post(true);
    } catch (const Event::BadPost&) {
    } catch (const std::bad_alloc&) {
    }
    post_next();
}

// A null result tells serve not to call the client: control has then answered through end_session
// or handed the commit to the setter. The transaction is passed along for those two cases.
SharedPtr<Message> VeyraPelgramSession::answer(const SharedPtr<Transaction>& transaction, Message& request,
                                                uint1 type)
{
    CachedAnswers::RequestHead head{type, request.get_tran_no(), 0};
    SharedPtr<Message> response = CachedAnswers::make_response(head);
    switch (type) {
    case Message::type_get_settings:
        return get_settings(request, response);
    case Message::type_set_settings:
        return set_settings(request, response);
    case Message::type_get_setting_fragment:
    case Message::type_set_setting_fragment:
        response->add_byte(pelgram_no_fragments);
        return response;
    case Message::type_control:
        return control(transaction, request, response);
    default:
        CachedAnswers::refuse_type(head);
        return {};
    }
}

SharedPtr<Message> VeyraPelgramSession::get_settings(Message& request, const SharedPtr<Message>& response)
{
    uint2 first = request.whats_left() >= 2 ? request.read_uint2() : 0;
    uint2 end = request.whats_left() >= 2 ? request.read_uint2() : 0xFFFF;
    response->add_byte(1);
    response->add_uint2(device_desc.get_rep() != nullptr ? device_desc->get_device_type() : 0);
    response->add_byte(0);
    response->add_byte(0);
    response->add_byte(0);
    // The range is half open: identifiers from first up to but not including end. With settings 2,
    // 5, 5, 9, first 3 and end 9 give both 5s, and the flag is set to 1 because 9 remains. An end
    // at or below first gives no records.
    auto begin_at = CachedAnswers::first_at_least(settings.begin(), settings.end(), first, cached_id);
    auto end_at = CachedAnswers::first_at_least(begin_at, settings.end(), end, cached_id);
    for (auto it = begin_at; it != end_at; ++it) {
        SharedPtr<Message> value = CachedAnswers::value_of(*it->setting);
        uint4 length = value->length() - Message::header_size;
        response->add_uint2(cached_id(*it));
        response->add_uint2(uint2(length));
        response->add_bytes(value->get_storage() + Message::header_size, length);
    }
    if (end_at != settings.end())
        response->replace_byte(1, pelgram_more_flag_offset);
    return response;
}

SharedPtr<Message> VeyraPelgramSession::set_settings(Message& request, const SharedPtr<Message>& response)
{
    response->add_byte(1);
    // A record needs at least five bytes here: identifier, length and one byte of value; fewer end
    // the loop. Each record read adds three bytes to the answer, so two make a body of 1 + 2 * 3 =
    // 7.
    while (request.whats_left() >= 5) {
        uint2 identifier = request.read_uint2();
        uint2 length = request.read_uint2();
        if (length > request.whats_left())
            throw Stream::ReadException();
        SharedPtr<Message> value(new Message);
        request.read_bytes_to(*value, length);
        response->add_uint2(identifier);
        auto found = CachedAnswers::match_search(settings.begin(), settings.end(), identifier, cached_id);
        if (found == settings.end()) {
            response->add_byte(pelgram_status_unknown);
            continue;
        }
        found->setting->read_message(value);
        // Only the cache changes here; start_commit picks entries by this mark, whether or not the
        // value differs from the old one.
        found->changed = true;
        response->add_byte(pelgram_status_taken);
    }
    return response;
}

SharedPtr<Message> VeyraPelgramSession::control(const SharedPtr<Transaction>& transaction, Message& request,
                                                 const SharedPtr<Message>& response)
{
    uint1 action = request.read_byte();
    switch (action) {
    case pelgram_commit:
        // True means the commit waits for the setter, or has already been reported as failed;
        // either way it must not be ended here.
        if (start_commit(transaction))
            return {};
        end_session(transaction, control_nothing_to_write);
        return {};
    case pelgram_cancel:
    case pelgram_alternate_cancel:
        end_session(transaction, control_ended);
        return {};
    case pelgram_revert:
        // Defaults go into the cache only and reach the node with the next commit.
        for (CachedSetting& cached : settings)
            if (cached.setting->set_default())
                cached.changed = true;
        response->add_byte(control_reverted);
        return response;
    case pelgram_keep_alive:
        response->add_byte(control_kept_alive);
        return response;
    default:
        end_session(transaction, control_unknown);
        return {};
    }
}

bool VeyraPelgramSession::start_commit(const SharedPtr<Transaction>& transaction)
{
    setter.bind(new SettingsSetter);
    setter->set_router_name(comm_manager->get_router_name());
    setter->set_pelgram_address(comm_manager->get_pelgram_address());
    bool any = false;
    for (CachedSetting& cached : settings) {
        if (!cached.changed || cached.setting->get_read_only())
            continue;
        std::ostringstream text;
        // The setter takes text, so numbers must not follow the program's locale: the classic one
        // streams 1234.5 as it stands, where another might give 1.234,5.
        text.imbue(std::locale::classic());
        cached.setting->format(text, false);
        std::string value = text.str();
        setter->add_setting(cached.setting->get_desc().get_name(), StrAsc(value.data(), uint4(value.size())));
        any = true;
    }
    if (!any)
        return false;
    // The commit holds the head of the queue until the setter answers.
    transactions.push_front(transaction);
    // The commit is back in the queue, so fail_all reports it along with the rest when the start
    // throws.
    try {
        setter->start(this, comm_manager.get_rep());
    } catch (const std::exception&) {
        fail_all();
    }
    return true;
}

void VeyraPelgramSession::on_complete(SettingsSetter* from, uint4 outcome, uint4)
{
    // release lets go of the setter, so a late report from an ended run does not match.
    if (from != setter.get_rep())
        return;
    if (outcome != SettingsSetterClient::outcome_success) {
        fail_all();
        return;
    }
    if (transactions.empty())
        return;
    SharedPtr<Transaction> head = transactions.front();
    // Taken out of the queue first, or end_session would both answer it and report it as failed.
    transactions.pop_front();
    end_session(head, control_written);
}

std::list<SharedPtr<VeyraPelgramSession::Transaction>> VeyraPelgramSession::release()
{
    std::list<SharedPtr<Transaction>> taken;
    // Empties the queue before a client is called, so requests that clients add meanwhile go to
    // the new queue and not into the list being failed.
    taken.swap(transactions);
    comm_manager->finish();
    getter.bind(nullptr);
    setter.bind(nullptr);
    return taken;
}

bool VeyraPelgramSession::fail_each(const std::list<SharedPtr<Transaction>>& failed)
{
    auto alive = life.watch();
    for (const SharedPtr<Transaction>& transaction : failed) {
        CachedAnswers::deliver_failure(transaction->client, transaction->request);
        // The client just called may have destroyed the session, so the loop stops and uses no
        // member after that.
        if (!alive)
            return false;
    }
    return true;
}

void VeyraPelgramSession::end_session(const SharedPtr<Transaction>& transaction, uint1 outcome)
{
    // State, link and cache are reset before the client hears the outcome, so a request it adds
    // from on_complete starts a new link and is not among those failed below.
    state = state_idle;
    std::list<SharedPtr<Transaction>> behind = release();
    settings.clear();
    device_desc.bind(nullptr);
    SharedPtr<Message> response(new Message(Message::response_to(Message::type_control),
                                            transaction->request->get_tran_no()));
    response->add_byte(outcome);
    auto alive = life.watch();
    CachedAnswers::deliver(transaction->client, transaction->request, response);
    // Requests queued behind the end would otherwise never be answered.
    if (alive)
        fail_each(behind);
}

void VeyraPelgramSession::fail_all()
{
    // Idle again: the next request starts a new link and is answered.
    state = state_idle;
    fail_each(release());
}

} // namespace Tev::Tunevo
