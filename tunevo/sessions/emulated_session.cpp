/*
 * Answers configuration requests from a summary's settings held in memory. add_transaction numbers
 * a request and posts it; receive takes the event and passes it through CachedAnswers::serve to
 * answer, which picks a handler by type. The handlers share one list sorted by identifier, which
 * the constructor fills and nothing here changes later, so set requests are acknowledged without
 * effect. A value too large for a settings answer is announced there by a flagged record and can
 * then be fetched piece by piece through get_fragment.
 */
#include "tunevo/sessions/emulated_session.h"

#include "tunevo/sessions/cached_answers.h"

#include <algorithm>

namespace Tev::Tunevo {

namespace {

constexpr const char* emulated_trace_prefix = "Tev::Tunevo::EmulatedSession";

uint2 summary_setting_id(const SharedPtr<Setting>& setting)
{
    return setting->get_desc().get_identifier();
}

// The outcome of each control action (Tunevo control request), 0 for none.
uint1 emulated_control_outcome(uint1 action)
{
    switch (action) {
    case 1: return 1;   // commit
    case 2: return 3;   // cancel
    case 3: return 5;   // revert to defaults
    case 4: return 6;   // keep-alive or session start
    case 5: return 4;   // alternate cancel
    case 6: return 10;  // Wi-Fi scan: done at once, the networks are those held
    default: return 0;
    }
}

uint4 emulated_body_length(Message& message)
{
    return message.length() - Message::header_size;
}

} // namespace

EmulatedSession::EmulatedSession(const SharedPtr<ConfigSummary>& summary) : summary(summary)
{
    const ConfigSummary& held = *this->summary;   // an empty summary throws here
    settings = held.get_settings();
    // The binary searches need ascending identifiers; the stable sort also keeps settings with
    // equal identifiers in the summary's order.
    std::stable_sort(settings.begin(), settings.end(), [](const SharedPtr<Setting>& a, const SharedPtr<Setting>& b) {
        return summary_setting_id(a) < summary_setting_id(b);
    });
}

EmulatedSession::~EmulatedSession() = default;

void EmulatedSession::add_transaction(TransactionClient* client, const SharedPtr<Message>& request, uint4, uint4,
                                      uint1 tran_no)
{
    if (request.get_rep() == nullptr)
        return;
    if (tran_no == 0) {
        // Zero is skipped on wrap-around because a tran_no of 0 asks for a number: after 254 comes
        // 255, then 1. A number given by the caller leaves the counter alone.
        last_tran_no = last_tran_no == 255 ? 1 : uint1(last_tran_no + 1);
        tran_no = last_tran_no;
    }
    request->set_tran_no(tran_no);
    (new event_transaction_added(this, client, request))->post(true);
}

bool EmulatedSession::supports_defaults()
{
    const SharedPtr<DeviceDesc>& desc = summary->get_device_desc();
    return desc.get_rep() != nullptr && desc->get_offline_defaults();
}

void EmulatedSession::receive(SharedPtr<Event>& event)
{
    auto* added = dynamic_cast<event_transaction_added*>(event.get_rep());
    if (added == nullptr || !InstanceValidator::is_valid_instance<TransactionClient>(added->client))
        return;
    CachedAnswers::serve(added->client, added->request, emulated_trace_prefix,
                         [this](Message& request, const CachedAnswers::RequestHead& head) {
                             return answer(request, head.type);
                         });
}

SharedPtr<Message> EmulatedSession::answer(Message& request, uint1 type)
{
    // The security code is left 0 because make_response uses only the type and number.
    CachedAnswers::RequestHead head{type, request.get_tran_no(), 0};
    SharedPtr<Message> response = CachedAnswers::make_response(head);
    switch (type) {
    case Message::type_get_settings:
        return get_settings(request, response);
    case Message::type_get_setting_fragment:
        return get_fragment(request, response);
    case Message::type_set_settings:
    case Message::type_set_setting_fragment:
        response->add_byte(1);
        return response;
    case Message::type_control:
        return control(request, response);
    default:
        CachedAnswers::refuse_type(head);
        return {};
    }
}

SharedPtr<Message> EmulatedSession::get_settings(Message& request, const SharedPtr<Message>& response)
{
    uint2 first = 0;
    bool after_first = false;
    // Both identifiers may be missing: an empty rest means first 0 and last 0xFFFF. The word
    // 0x8005 means start after 5, so with settings 3, 5, 5, 9 the answer begins at 9.
    if (request.whats_left() >= 2) {
        uint2 word = request.read_uint2();
        after_first = (word & first_is_after) != 0;
        first = uint2(word & ~first_is_after);
    }
    uint2 last = request.whats_left() >= 2 ? request.read_uint2() : 0xFFFF;
    response->add_byte(1);
    response->add_uint2(summary->get_device_type());
    response->add_byte(summary->get_major_version());
    response->add_byte(summary->get_minor_version());
    // Position of the more flag, noted so that the loop can turn it to 1 once it runs out of room.
    uint4 more_at = response->length();
    response->add_byte(0);

    auto begin = settings.begin();
    auto end = settings.end();
    auto from = after_first ? CachedAnswers::after_run_search(begin, end, first, summary_setting_id)
                            : CachedAnswers::match_search(begin, end, first, summary_setting_id);
    auto to = end;
    if (from == end)
        from = begin;
    else
        to = CachedAnswers::after_run_search(from, end, last, summary_setting_id);

    for (auto it = from; it != to; ++it) {
        uint4 body = emulated_body_length(*response);
        // Guards the unsigned subtraction. The six bytes written so far leave 992 for the first
        // record; after its four-byte head, a value of up to 988 bytes goes in whole and one of
        // 989 is left to get_fragment.
        uint4 room = body >= settings_body_limit ? 0 : settings_body_limit - body;
        if (room < 4) {
            response->replace_byte(1, more_at);
            break;
        }
        Setting& setting = **it;
        SharedPtr<Message> value = CachedAnswers::value_of(setting);
        uint4 length = emulated_body_length(*value);
        room -= 4;
        uint2 read_only = setting.get_read_only() ? record_read_only : 0;
        response->add_uint2(summary_setting_id(*it));
        if (length > room) {
            response->add_uint2(uint2(record_by_fragments | read_only));
            // Only the value is left out; a smaller one later in the range may still fit.
            continue;
        }
        // The flag bits cannot clash with the length, which is at most 988 here and so below
        // 0x4000.
        response->add_uint2(uint2(length | read_only));
        response->add_bytes(value->get_storage() + Message::header_size, length);
    }
    return response;
}

SharedPtr<Message> EmulatedSession::get_fragment(Message& request, const SharedPtr<Message>& response)
{
    uint2 identifier = request.read_uint2();
    uint4 offset = request.read_uint4();
    auto found = CachedAnswers::match_search(settings.begin(), settings.end(), identifier, summary_setting_id);
    if (found == settings.end()) {
        response->add_byte(2);
        return response;
    }
    response->add_byte(1);
    SharedPtr<Message> value = CachedAnswers::value_of(**found);
    uint4 total = emulated_body_length(*value);
    if (offset >= total) {
        response->add_uint2(0);
        return response;
    }
    // The outcome byte is already in the body, so a piece holds at most 996 - 1 = 995 bytes. A
    // value of 2000 bytes goes out as 995 and 995 with the more flag, then 10 at offset 1990
    // without it. The check above keeps total - offset above zero.
    uint4 piece = std::min(total - offset, fragment_body_limit - emulated_body_length(*response));
    response->add_uint2(uint2(piece | (offset + piece < total ? fragment_more : 0)));
    response->add_bytes(value->get_storage() + Message::header_size + offset, piece);
    return response;
}

SharedPtr<Message> EmulatedSession::control(Message& request, const SharedPtr<Message>& response)
{
    uint1 outcome = emulated_control_outcome(request.read_byte());
    if (outcome != 0)
        response->add_byte(outcome);
    return response;
}

} // namespace Tev::Tunevo
