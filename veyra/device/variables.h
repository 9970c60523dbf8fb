// One value of a logger table, written and read through the server.
//   VariableSetter  151 {tran, wstr device name, uint4 broker session} on its
//                   own session opens the station's data broker: 152 {tran,
//                   outcome}; then 430 (servers from "1.3.1") or 403 {tran,
//                   wstr table} on the broker session: 431 / 404 {tran,
//                   outcome, table description}; then on the device session
//                   276 {tran, wstr table, wstr column, uint4 column type,
//                   subscripts, value}: 277 {tran, outcome}. The subscripts
//                   of a scalar column set without any are {1, 1} after a
//                   404 and {0} after a 431, else {count, subscripts}.
//   VariableGetter  1010 {tran, wstr table, wstr column, uint4 subscript
//                   count, subscripts, uint4 value count}; 1011 {tran,
//                   outcome, outcome 1: uint4 data type, uint4 count, the
//                   values' bytes} becomes a record of `count` values.
// Numbers in the set command go most significant byte first, whatever the
// column's own byte order.
#pragma once

#include "datafiles/record.h"
#include "datafiles/value.h"
#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "veyra/device/device_transaction.h"

#include <locale>
#include <ostream>
#include <vector>

namespace Veyra::Device {

class VariableSetter;
class VariableGetter;

namespace VariableSetterHelpers {

enum value_kind : uint4 {
    kind_not_set = 0,
    kind_bool = 1,
    kind_float = 2,
    kind_uint4 = 3,
    kind_int4 = 4,
    kind_uint2 = 5,
    kind_int2 = 6,
    kind_uint1 = 7,
    kind_int1 = 8,
    kind_text = 9,
    kind_double = 10,
};

// The setter's tagged value: a float keeps its value in `real` (exactly, as
// a double), every integer kind and the boolean in `whole`.
struct value_type {
    uint4 kind = kind_not_set;
    int8 whole = 0;
    double real = 0.0;
    StrAsc text;

    static value_type of_text(const StrAsc& text);
    static value_type of_whole(uint4 kind, int8 value);
    static value_type of_real(uint4 kind, double value);
};

// A text value turned into the kind that fits a column of that data type,
// reading whole numbers with the locale and naming its true and false
// words. Throws std::invalid_argument (or the number reader's exception)
// when it does not fit; any other value comes back unchanged.
value_type convert_for_column(const value_type& value, uint4 column_type, const std::locale& locale);

// Writes the value for a column of that data type; throws
// std::invalid_argument when it cannot. A float that is not a number, is
// infinite or lies beyond the integer it is truncated to never reaches an
// integer column, and an integer kind keeps its value in a wider integer or a
// floating-point column (unsigned kinds as unsigned numbers).
void write_value(Tev::Messaging::Message& out, const value_type& value, uint4 column_type);

} // namespace VariableSetterHelpers

class VariableSetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_set = 1,
        outcome_session_failed = 2,
        outcome_invalid_logon = 3,
        outcome_security_blocked = 4,
        outcome_read_only = 5,
        outcome_invalid_table_name = 6,
        outcome_invalid_column_name = 7,
        outcome_invalid_subscript = 8,
        outcome_conversion_failed = 9,
        outcome_comm_failed = 10,
        outcome_comm_disabled = 11,
        outcome_logger_security_blocked = 12,
        outcome_invalid_table_definitions = 13,
        outcome_invalid_device_name = 14,
    };
    virtual void on_complete(VariableSetter* setter, uint4 outcome) = 0;
};

namespace VariableSetterHelpers {

using event_complete = OutcomeEvent<VariableSetterClient,
                                    Tev::register_event_type("Veyra::Device::VariableSetterHelpers", "event_complete")>;

} // namespace VariableSetterHelpers

class VariableSetter : public DeviceTransaction<VariableSetterClient> {
public:
    VariableSetter();
    ~VariableSetter() override;

    // Only in standby, else exc_invalid_state.
    void set_table_name(const StrUni& name);
    void set_column_name(const StrUni& name);
    void set_subscripts(const std::vector<uint4>& subscripts);
    // Whole numbers separated by white space, up to the first that cannot be
    // read ("" gives none).
    void set_subscripts(const StrAsc& text);
    void set_value(const StrAsc& text);
    // Sent as UTF-8.
    void set_value(const StrUni& text);
    void set_value(uint2 value);
    // Any kind; the conversion for the column still applies.
    void set_value(const VariableSetterHelpers::value_type& value);

    const StrUni& get_table_name() const { return table_name; }
    const StrUni& get_column_name() const { return column_name; }
    const std::vector<uint4>& get_subscripts() const { return subscripts; }
    const VariableSetterHelpers::value_type& get_value() const { return value; }
    uint4 get_broker_session_no() const { return broker_session_no; }

    // exc_invalid_state outside standby; std::invalid_argument "Invalid
    // client pointer" unless the client is live.
    void start(VariableSetterClient* client, ClientBase* other_client);
    void start(VariableSetterClient* client, Tev::SharedPtr<Router> router);
    // Closes the broker session, then the device base's finish.
    void finish() override;

    void on_message(Router* router, Message& message) override;
    void on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void on_broker_opened(Message& message);
    void on_table_definitions(Message& message);
    void on_set_answer(Message& message);
    void post_complete(uint4 outcome);

    StrUni table_name;
    StrUni column_name;
    std::vector<uint4> subscripts;
    VariableSetterHelpers::value_type value;
    std::locale text_locale;
    uint4 broker_session_no = 0;
};

class VariableGetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_session_failed = 2,
        outcome_invalid_logon = 3,
        // 5 to 11: the server's outcomes 2, 3, 8, 4, 5, 6 and 9.
        outcome_server_2 = 5,
        outcome_server_3 = 6,
        outcome_server_8 = 7,
        outcome_server_4 = 8,
        outcome_server_5 = 9,
        outcome_server_6 = 10,
        outcome_server_9 = 11,
        outcome_invalid_device_name = 12,
        outcome_unsupported = 13,
    };
    // The record is empty unless the outcome is 1.
    virtual void on_complete(VariableGetter* getter, uint4 outcome, const Veyra::Broker::RecordHandle& record) = 0;
};

class VariableGetter : public DeviceTransaction<VariableGetterClient> {
public:
    class event_complete : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::VariableGetter", "event_complete");
        event_complete(Tev::EventReceiver* getter, VariableGetterClient* client, uint4 outcome,
                       const Veyra::Broker::RecordHandle& record)
            : Event(event_id, getter), client(client), outcome(outcome), record(record)
        {
        }
        VariableGetterClient* client;
        uint4 outcome;
        Veyra::Broker::RecordHandle record;
    };

    VariableGetter();
    ~VariableGetter() override;

    // Only in standby, else exc_invalid_state.
    void set_table_name(const StrUni& name);
    void set_column_name(const StrUni& name);
    void set_subscripts(const std::vector<uint4>& subscripts);
    // The number of consecutive values to read (1 at first).
    void set_value_count(uint4 count);
    void set_value_factory(const Veyra::Broker::ValueFactoryHandle& factory);

    const StrUni& get_table_name() const { return table_name; }
    const StrUni& get_column_name() const { return column_name; }
    const std::vector<uint4>& get_subscripts() const { return subscripts; }
    uint4 get_value_count() const { return value_count; }
    const Veyra::Broker::ValueFactoryHandle& get_value_factory() const { return value_factory; }

    // exc_invalid_state outside standby; std::invalid_argument "Invalid
    // client pointer" unless the client is live.
    void start(VariableGetterClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void on_values(Message& message);
    void post_complete(uint4 outcome, const Veyra::Broker::RecordHandle& record = Veyra::Broker::RecordHandle());

    StrUni table_name;
    StrUni column_name;
    std::vector<uint4> subscripts;
    uint4 value_count = 1;
    Veyra::Broker::ValueFactoryHandle value_factory;
};

} // namespace Veyra::Device
