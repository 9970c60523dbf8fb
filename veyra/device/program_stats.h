// Device transactions on a logger's program and its data areas:
//   ProgramStatsGetter      1030 {tran, servers from "1.3.9.4": uint1 option
//                           flag}; 1031 {tran, outcome, outcome 1: str OS
//                           version, uint2, str, str power-up program, uint4
//                           program state, str running program, uint2, int8
//                           compile time, str compile result, [str last text]}
//   CollectAreasEnumerator  314 {tran, servers from "1.3.9.1": uint1 255};
//                           315 {tran, count, per area: wstr name, uint4 value
//                           1, value 2 only when 255 was sent} lists areas, the
//                           first time and whenever areas are added; 316
//                           {tran, wstr name} an area deleted; 318 before the
//                           first list: failure
#pragma once

#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "foundation/zir_date.h"
#include "veyra/device/device_transaction.h"

#include <ostream>
#include <vector>

namespace Veyra::Device {

class ProgramStatsGetter;
class CollectAreasEnumerator;

struct program_stats_type {
    StrAsc os_version;
    uint2 first_number = 0;
    StrAsc second_text;
    StrAsc power_up_program;
    uint4 program_state = 0;   // 0 none running, 1 running, 2 compile error, 3 stopped
    StrAsc running_program;
    uint2 second_number = 0;
    Tev::ZirDate compile_time;
    StrAsc compile_result;
    StrAsc last_text;
};

class ProgramStatsGetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_session_failed = 2,
        outcome_invalid_logon = 3,
        outcome_security_blocked = 4,
        outcome_comm_failed = 5,
        outcome_comm_disabled = 6,
        outcome_logger_security_blocked = 7,
        outcome_invalid_device_name = 8,
        outcome_unsupported = 9,
    };
    virtual void on_complete(ProgramStatsGetter* getter, uint4 outcome, const program_stats_type& stats) = 0;
};

class ProgramStatsGetter : public DeviceTransaction<ProgramStatsGetterClient> {
public:
    class event_complete : public Tev::Event {
    public:
        static constexpr uint4 event_id =
            Tev::register_event_type("Veyra::Device::ProgramStatsGetter", "event_complete");
        event_complete(ProgramStatsGetter* getter, ProgramStatsGetterClient* client, uint4 outcome,
                       const program_stats_type& stats)
            : Event(event_id, getter), client(client), outcome(outcome), stats(stats)
        {
        }
        ProgramStatsGetterClient* client;
        uint4 outcome;
        program_stats_type stats;
    };

    ~ProgramStatsGetter() override;
    void set_option_flag(bool flag)
    {
        check_setter();
        option_flag = flag;
    }
    bool get_option_flag() const { return option_flag; }
    void start(ProgramStatsGetterClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);
    static void format_program_state(const program_stats_type& stats, std::ostream& out);
    static void format_report(std::ostream& out, const program_stats_type& stats);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome, const program_stats_type& stats = program_stats_type());

    bool option_flag = false;
};

class CollectAreasEnumeratorClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_session_failed = 1,
        outcome_invalid_logon = 2,
        outcome_security_blocked = 3,
        outcome_invalid_device_name = 4,
        outcome_unsupported = 5,
    };
    virtual void on_area_added(CollectAreasEnumerator*, const StrUni& name, uint4 value1, uint4 value2)
    {
        (void)name, (void)value1, (void)value2;
    }
    virtual void on_area_deleted(CollectAreasEnumerator*, const StrUni& name) { (void)name; }
    virtual void on_started(CollectAreasEnumerator*) {}
    virtual void on_failure(CollectAreasEnumerator* enumerator, uint4 outcome) = 0;
};

namespace CollectAreasEnumeratorHelpers {

// One event class for the four kinds: added, deleted, started, failure.
class area_event : public Tev::Event {
public:
    area_event(uint4 id, Tev::EventReceiver* receiver) : Event(id, receiver) {}
    StrUni name;
    uint4 value1 = 0;
    uint4 value2 = 0;
    uint4 outcome = 0;
};
struct event_area_added : area_event {
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Device::CollectAreasEnumerator", "event_area_added");
    explicit event_area_added(Tev::EventReceiver* receiver) : area_event(event_id, receiver) {}
};
struct event_area_deleted : area_event {
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Device::CollectAreasEnumerator", "event_area_deleted");
    explicit event_area_deleted(Tev::EventReceiver* receiver) : area_event(event_id, receiver) {}
};
struct event_started : area_event {
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Device::CollectAreasEnumerator", "event_started");
    explicit event_started(Tev::EventReceiver* receiver) : area_event(event_id, receiver) {}
};
struct event_failure : area_event {
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Device::CollectAreasEnumerator", "event_failure");
    explicit event_failure(Tev::EventReceiver* receiver) : area_event(event_id, receiver) {}
};

} // namespace CollectAreasEnumeratorHelpers

class CollectAreasEnumerator : public DeviceTransaction<CollectAreasEnumeratorClient> {
public:
    ~CollectAreasEnumerator() override;
    void start(CollectAreasEnumeratorClient* client, ClientBase* other_client);
    bool get_extended_answers() const { return extended_answers; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void on_areas(Message& message);
    void post_failure(uint4 outcome);

    bool extended_answers = false;
};

} // namespace Veyra::Device
