#include "veyra/device/program_stats.h"

#include "foundation/version_number.h"
#include "veyra/device/common_strings.h"

#include <sstream>

namespace Veyra::Device {

namespace {

namespace Type {
constexpr uint4 get_program_stats = 1030;
constexpr uint4 program_stats = 1031;
constexpr uint4 enumerate_areas = 314;
constexpr uint4 areas_added = 315;
constexpr uint4 area_deleted = 316;
constexpr uint4 areas_failed = 318;
} // namespace Type

} // namespace

// ---------------------------------------------------------------- statistics

ProgramStatsGetter::~ProgramStatsGetter()
{
    ProgramStatsGetter::finish();
}

void ProgramStatsGetter::start(ProgramStatsGetterClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [] {});
}

void ProgramStatsGetter::on_devicebase_ready()
{
    Message command(get_device_session_no(), Type::get_program_stats);
    command.add_uint4(next_transaction_no());
    if (server_from("1.3.9.4"))
        command.add_byte(option_flag ? 0xFF : 0x00);
    else
        option_flag = false;
    send_command(command);
}

void ProgramStatsGetter::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 3, 2, 8, 9, 4};
    post_complete(code < std::size(outcomes) ? outcomes[code] : 0);
}

void ProgramStatsGetter::on_message(Router* router, Message& message)
{
    if (!is_answer(message, Type::program_stats)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    message.read_uint4(transaction);
    message.read_uint4(outcome);
    program_stats_type stats;
    if (outcome == 1) {
        // Each read stops at the end of the message; what is missing stays empty.
        int8 compile_time = 0;
        message.read_str(stats.os_version) && message.read_uint2(stats.first_number) &&
            message.read_str(stats.second_text) && message.read_str(stats.power_up_program) &&
            message.read_uint4(stats.program_state) && message.read_str(stats.running_program) &&
            message.read_uint2(stats.second_number) && message.read_int8(compile_time) &&
            (stats.compile_time = Tev::ZirDate(compile_time), message.read_str(stats.compile_result)) &&
            message.get_read_index() < message.length() && message.read_str(stats.last_text);
    }
    static const uint4 outcomes[] = {0, 1, 5, 7, 0, 6};
    post_complete(outcome < std::size(outcomes) ? outcomes[outcome] : 0, stats);
}

void ProgramStatsGetter::post_complete(uint4 outcome, const program_stats_type& stats)
{
    ProgramStatsGetterClient* to = client;
    finish();
    post_quietly(new event_complete(this, to, outcome, stats));
}

void ProgramStatsGetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<event_complete*>(event.get_rep());
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<ProgramStatsGetterClient>(complete->client))
        complete->client->on_complete(this, complete->outcome, complete->stats);
}

void ProgramStatsGetter::format_outcome(std::ostream& out, uint4 outcome)
{
    format_outcome_text(out, outcome,
                        {{1, section_common, CommonStrings::success},
                         {2, nullptr, object_failure_session},
                         {3, nullptr, object_failure_logon},
                         {4, nullptr, object_failure_security},
                         {5, section_common, CommonStrings::comm_failed},
                         {6, section_common, CommonStrings::comm_disabled},
                         {7, section_common, CommonStrings::logger_security_blocked},
                         {8, nullptr, object_failure_not_found},
                         {9, nullptr, object_failure_unsupported}});
}

void ProgramStatsGetter::format_program_state(const program_stats_type& stats, std::ostream& out)
{
    if (stats.program_state <= 3)
        out << section(section_program_stats).get_string(stats.program_state + 1).c_str();
}

void ProgramStatsGetter::format_report(std::ostream& out, const program_stats_type& stats)
{
    std::ostringstream state;
    format_program_state(stats, state);
    std::ostringstream compiled;
    stats.compile_time.format(compiled, "%c");
    out << section(section_program_stats)
               .format(5, {stats.running_program.c_str(), stats.power_up_program.c_str(), state.str().c_str(),
                           compiled.str().c_str(), stats.os_version.c_str(), stats.compile_result.c_str()})
               .c_str();
}

// ---------------------------------------------------------------- collect areas

CollectAreasEnumerator::~CollectAreasEnumerator()
{
    CollectAreasEnumerator::finish();
}

void CollectAreasEnumerator::start(CollectAreasEnumeratorClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [] {});
}

void CollectAreasEnumerator::on_devicebase_ready()
{
    Message command(get_device_session_no(), Type::enumerate_areas);
    command.add_uint4(next_transaction_no());
    extended_answers = server_from("1.3.9.1");
    if (extended_answers)
        command.add_byte(255);
    send_command(command);
}

void CollectAreasEnumerator::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 2, 1, 4, 5, 3};
    post_failure(code < std::size(outcomes) ? outcomes[code] : 0);
}

void CollectAreasEnumerator::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    bool listing = transaction_state == tran_sent || transaction_state == tran_watching;
    if (type == Type::areas_added && listing) {
        on_areas(message);
    } else if (type == Type::area_deleted && transaction_state == tran_watching) {
        uint4 transaction = 0;
        auto* event = new CollectAreasEnumeratorHelpers::event_area_deleted(this);
        if (message.read_uint4(transaction) && message.read_wstr(event->name))
            post_quietly(event);
        else
            delete event;   // a deletion without its name names nothing
    } else if (type == Type::areas_failed && transaction_state == tran_sent) {
        post_failure(CollectAreasEnumeratorClient::outcome_unknown);
    } else {
        Transaction::on_message(router, message);
    }
}

void CollectAreasEnumerator::on_areas(Message& message)
{
    using AreaHandle = Tev::SharedPtr<CollectAreasEnumeratorHelpers::area_event>;
    // Read whole before anything is reported: a list cut short is a failure.
    uint4 transaction = 0;
    std::vector<AreaHandle> added;
    bool whole = message.read_uint4(transaction) && message.read_counted(added, [&](AreaHandle& area) {
        area = AreaHandle(new CollectAreasEnumeratorHelpers::event_area_added(this));
        return message.read_wstr(area->name) && message.read_uint4(area->value1) &&
               (!extended_answers || message.read_uint4(area->value2));
    });
    if (!whole) {
        post_failure(CollectAreasEnumeratorClient::outcome_unknown);
        return;
    }
    for (auto& area : added) {
        auto* event = new CollectAreasEnumeratorHelpers::event_area_added(this);
        event->name = area->name;
        event->value1 = area->value1;
        event->value2 = area->value2;
        post_quietly(event);
    }
    if (transaction_state == tran_sent) {
        transaction_state = tran_watching;
        post_quietly(new CollectAreasEnumeratorHelpers::event_started(this));
    }
}

void CollectAreasEnumerator::post_failure(uint4 outcome)
{
    auto* event = new CollectAreasEnumeratorHelpers::event_failure(this);
    event->outcome = outcome;
    // Nothing more is taken once the failure is known.
    transaction_state = tran_starting;
    post_quietly(event);
}

void CollectAreasEnumerator::receive(Tev::SharedPtr<Tev::Event>& event)
{
    using namespace CollectAreasEnumeratorHelpers;
    auto* area = dynamic_cast<area_event*>(event.get_rep());
    if (area == nullptr)
        return;
    CollectAreasEnumeratorClient* to = client;
    if (area->get_type() == event_failure::event_id)
        finish();
    if (!Tev::InstanceValidator::is_valid_instance<CollectAreasEnumeratorClient>(to))
        return;
    switch (area->get_type()) {
    case event_area_added::event_id:
        to->on_area_added(this, area->name, area->value1, area->value2);
        break;
    case event_area_deleted::event_id:
        to->on_area_deleted(this, area->name);
        break;
    case event_started::event_id:
        to->on_started(this);
        break;
    case event_failure::event_id:
        to->on_failure(this, area->outcome);
        break;
    default:
        break;
    }
}

} // namespace Veyra::Device
