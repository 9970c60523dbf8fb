/*
 * Writes one value into a table column of a station's logger, or reads values back, as a chain of
 * messages in which each answer triggers the next step. The write path opens a broker session,
 * fetches the table's definitions, checks the column, converts the value to the column's type and
 * only then sends the set command. The read path is a single command whose answer is turned into a
 * record. Both end in post_complete, which shuts the transaction down and posts an event that
 * receive hands to the client. Table, column, subscripts and value are set before start and stay
 * fixed while the messages run.
 */
#include "veyra/device/variables.h"

#include "datafiles/table_desc.h"
#include "foundation/number_format.h"
#include "veyra/device/common_strings.h"

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Veyra::Device {

namespace {

namespace VariableType {
constexpr uint4 open_broker = 151;
constexpr uint4 open_broker_ack = 152;
// The old pair is used with servers older than table_def_version. Which of the two answers arrives
// also decides how the subscripts of a scalar column are written.
constexpr uint4 get_table_def_old = 403;
constexpr uint4 table_def_old = 404;
constexpr uint4 get_table_def = 430;
constexpr uint4 table_def = 431;
// Also compared with a column's modifying_cmd: a column that names another command is reported as
// read only.
constexpr uint4 set_variable = 276;
constexpr uint4 set_variable_ack = 277;
constexpr uint4 get_variable = 1010;
constexpr uint4 variable_values = 1011;
} // namespace VariableType

const char* const table_def_version = "1.3.1";

// Column data types grouped by how a value is written for them.
enum column_group_type {
    column_boolean,
    column_byte,
    column_two_bytes,
    column_four_bytes,
    column_float,
    column_double,
    column_string,
    column_other,
};

// Types that differ only in byte order share a group, because the message fixes the order of the
// bytes it carries. The sign is dropped too, since signed and unsigned values of one width are
// written as the same bits.
column_group_type column_group(uint4 column_type)
{
    switch (column_type) {
    case Tev::TevBool:
    case Tev::TevBool8:
    case Tev::TevBool2:
    case Tev::TevBool4:
        return column_boolean;
    case Tev::TevUInt1:
    case Tev::TevInt1:
        return column_byte;
    case Tev::TevUInt2:
    case Tev::TevInt2:
    case Tev::TevInt2Lsf:
    case Tev::TevUInt2Lsf:
        return column_two_bytes;
    case Tev::TevUInt4:
    case Tev::TevInt4:
    case Tev::TevInt4Lsf:
    case Tev::TevUInt4Lsf:
        return column_four_bytes;
    case Tev::TevFp4:
    case Tev::TevIeee4:
    case Tev::TevIeee4Lsf:
        return column_float;
    case Tev::TevIeee8:
    case Tev::TevIeee8Lsf:
        return column_double;
    case Tev::TevAscii:
        return column_string;
    // Every write function refuses column_other, so a data type not listed above ends as a failed
    // conversion instead of as bytes of a guessed width.
    default:
        return column_other;
    }
}

// A whole number read from the text by a stream in the locale; false when
// none can be read or it lies outside [least, most]. Read wide, so a sign
// never wraps into an unsigned range.
bool read_whole(const StrAsc& text, const std::locale& locale, int8 least, int8 most, int8& value)
{
    // Only the front of the text has to be a number: reading stops at the first character that
    // cannot belong to it, so "12abc" gives 12. Digit grouping follows the locale. A number too
    // big for long long makes the extraction fail and is refused like text without digits.
    std::istringstream in(std::string(text.c_str(), text.length()));
    in.imbue(locale);
    long long read = 0;
    if (!(in >> read) || read < least || read > most)
        return false;
    value = read;
    return true;
}

// Turns the false of read_whole into an exception, which on_table_definitions catches and reports
// as outcome_conversion_failed.
int8 whole_or_throw(const StrAsc& text, const std::locale& locale, int8 least, int8 most, const char* failure)
{
    int8 value = 0;
    if (!read_whole(text, locale, least, most, value))
        throw std::invalid_argument(failure);
    return value;
}

// Real numbers are read in the classic locale, so the decimal separator is a point whatever locale
// the whole numbers are read with.
double text_to_real(const StrAsc& text)
{
    return Tev::str_to_double(text.c_str(), std::locale::classic(), true);
}

// A float or double truncated towards zero to a 64-bit integer; NaN, the
// infinities and values beyond its range are no integer at all.
int8 truncated(double value)
{
    // 2^63 is exact as a double while 2^63 - 1 is not, so the upper test is >= against 2^63. The
    // lower one is a plain <, because -2^63 itself still fits. The test must come before the cast,
    // which is undefined for a value out of range.
    constexpr double limit = 9223372036854775808.0;   // 2^63
    double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole >= limit || whole < -limit)
        throw std::invalid_argument("Floating point value out of the column's range");
    return int8(whole);
}

float narrowed(double value)
{
    float result = Tev::narrow_to_float(value);
    // Only a finite number that turns infinite is an error. An infinity or NaN given as such
    // passes through, since a float column can hold it.
    if (std::isinf(result) && std::isfinite(value))
        throw std::invalid_argument("Floating point value out of the column's range");
    return result;
}

bool is_unsigned_kind(uint4 kind)
{
    using namespace VariableSetterHelpers;
    return kind == kind_uint4 || kind == kind_uint2 || kind == kind_uint1;
}

// An integer kind's value as its own width holds it.
int8 integer_value(const VariableSetterHelpers::value_type& value)
{
    using namespace VariableSetterHelpers;
    switch (value.kind) {
    case kind_uint4:
        return int8(uint4(value.whole));
    case kind_int4:
        return int8(int4(value.whole));
    case kind_uint2:
        return int8(uint2(value.whole));
    case kind_int2:
        return int8(int2(value.whole));
    case kind_uint1:
        return int8(uint1(value.whole));
    default:
        return int8(int1(value.whole));
    }
}

// Keeps the low bits of the number in two's complement: -1 becomes 0xFFFF in a two-byte column,
// and 70000 becomes 4464. Callers pass only the byte, two-byte and four-byte groups, so the
// default case is the four-byte one.
void write_integer_bits(Tev::Messaging::Message& out, int8 value, column_group_type group)
{
    switch (group) {
    case column_byte:
        out.add_byte(uint1(value));
        break;
    case column_two_bytes:
        out.add_uint2(uint2(value));
        break;
    default:
        out.add_uint4(uint4(value));
        break;
    }
}

// True has a different form in each group: 0xFF in a boolean column, 1 in an integer column and
// -1.0 in a float column.
void write_bool(Tev::Messaging::Message& out, bool flag, column_group_type group)
{
    switch (group) {
    case column_boolean:
        out.add_byte(flag ? 0xFF : 0x00);
        break;
    case column_byte:
    case column_two_bytes:
    case column_four_bytes:
        write_integer_bits(out, flag ? 1 : 0, group);
        break;
    case column_float:
        out.add_float(flag ? -1.0f : 0.0f);
        break;
    default:
        throw std::invalid_argument("Invalid type conversion");
    }
}

void write_float(Tev::Messaging::Message& out, float number, column_group_type group)
{
    switch (group) {
    case column_boolean:
        // NaN compares unequal to zero, so it is written as true here, while the integer columns
        // refuse it through truncated.
        out.add_byte(number != 0.0f ? 0xFF : 0x00);
        break;
    case column_byte:
    case column_two_bytes:
        write_integer_bits(out, truncated(number), group);
        break;
    case column_four_bytes: {
        int8 whole = truncated(number);
        if (whole < 0 || whole > int8(0xFFFFFFFF))
            throw std::invalid_argument("Floating point value out of the column's range");
        out.add_uint4(uint4(whole));
        break;
    }
    case column_float:
        out.add_float(number);
        break;
    case column_double:
        out.add_double(double(number));
        break;
    default:
        throw std::invalid_argument("Unsupported type conversion");
    }
}

void write_double(Tev::Messaging::Message& out, double number, column_group_type group)
{
    switch (group) {
    case column_byte:
    case column_two_bytes:
    case column_four_bytes:
        // The fraction is dropped towards zero before the bits are cut to width: 3.9 gives 3, and
        // -1.5 in a two-byte column gives -1, sent as 0xFFFF.
        write_integer_bits(out, truncated(number), group);
        break;
    case column_float:
        out.add_float(narrowed(number));
        break;
    case column_double:
        out.add_double(number);
        break;
    default:
        throw std::invalid_argument("Invalid type conversion");
    }
}

void write_integer(Tev::Messaging::Message& out, const VariableSetterHelpers::value_type& value,
                   column_group_type group)
{
    // Taken at the kind's own width first, so that a wider column extends it properly: in a
    // four-byte column an int1 of -1 becomes 0xFFFFFFFF, while a uint1 of 255 stays 255.
    int8 number = integer_value(value);
    switch (group) {
    case column_boolean:
        out.add_byte(number != 0 ? 0xFF : 0x00);
        break;
    case column_byte:
    case column_two_bytes:
    case column_four_bytes:
        write_integer_bits(out, number, group);
        break;
    case column_float:
        out.add_float(is_unsigned_kind(value.kind) ? float(uint8(number)) : float(number));
        break;
    case column_double:
        out.add_double(double(number));
        break;
    default:
        throw std::invalid_argument("conversion not supported");
    }
}

} // namespace

// ---------------------------------------------------------------- value conversion

namespace VariableSetterHelpers {

value_type value_type::of_text(const StrAsc& text)
{
    value_type value;
    value.kind = kind_text;
    value.text = text;
    return value;
}

// The number is stored without a check against the kind. convert_for_column checks the range
// before it calls this; for other callers integer_value cuts the number to the kind's width when
// it is written.
value_type value_type::of_whole(uint4 kind, int8 number)
{
    value_type value;
    value.kind = kind;
    value.whole = number;
    return value;
}

value_type value_type::of_real(uint4 kind, double number)
{
    value_type value;
    value.kind = kind;
    value.real = number;
    return value;
}

// Text has to pass through here before write_value, which takes text for string columns only. Each
// numeric case picks the kind with the column's own width and sign, so a value that got through
// needs no further narrowing.
value_type convert_for_column(const value_type& value, uint4 column_type, const std::locale& locale)
{
    if (value.kind != kind_text)
        return value;
    const StrAsc& text = value.text;
    switch (column_type) {
    case Tev::TevBool:
    case Tev::TevBool8:
    case Tev::TevBool2:
    case Tev::TevBool4: {
        const auto& names = std::use_facet<std::numpunct<char>>(locale);
        std::string true_name = names.truename();
        std::string false_name = names.falsename();
        // The locale's words are tried before the text is read as a number.
        if (text.compare_no_case(true_name.c_str()))
            return value_type::of_whole(kind_bool, 1);
        if (text.compare_no_case(false_name.c_str()))
            return value_type::of_whole(kind_bool, 0);
        // Any number other than zero counts as true, so "0.5" and "2" both give 1.
        return value_type::of_whole(kind_bool, text_to_real(text) != 0.0 ? 1 : 0);
    }
    case Tev::TevFp4:
    case Tev::TevIeee4:
    case Tev::TevIeee4Lsf:
        // Narrowed now, so that text beyond the float range fails here as a conversion. Widening
        // the float back to double is exact, and write_value recovers the same float from it.
        return value_type::of_real(kind_float, double(narrowed(text_to_real(text))));
    case Tev::TevIeee8:
    case Tev::TevIeee8Lsf:
        return value_type::of_real(kind_double, text_to_real(text));
    case Tev::TevUInt4:
    case Tev::TevUInt4Lsf:
        // The limits are those of the column, not of the reader: "4294967295" passes, while
        // "4294967296" and "-1" are read correctly and then refused.
        return value_type::of_whole(kind_uint4,
                                    whole_or_throw(text, locale, 0, 0xFFFFFFFFLL, "UInt4 conversion failure"));
    case Tev::TevInt4:
    case Tev::TevInt4Lsf:
        return value_type::of_whole(kind_int4, whole_or_throw(text, locale, std::numeric_limits<int4>::min(),
                                                              std::numeric_limits<int4>::max(),
                                                              "Integer conversion failure"));
    case Tev::TevUInt2:
    case Tev::TevUInt2Lsf:
        return value_type::of_whole(kind_uint2, whole_or_throw(text, locale, 0, 65535, "UInt2 conversion failure"));
    case Tev::TevInt2:
    case Tev::TevInt2Lsf:
        return value_type::of_whole(kind_int2,
                                    whole_or_throw(text, locale, -32768, 32767, "Int2 conversion failure"));
    case Tev::TevUInt1:
        return value_type::of_whole(kind_uint1, whole_or_throw(text, locale, 0, 255, "UInt1 conversion failure"));
    case Tev::TevInt1:
        return value_type::of_whole(kind_int1, whole_or_throw(text, locale, -128, 127, "Int1 conversion failure"));
    case Tev::TevAscii:
        return value;
    default:
        throw std::invalid_argument("unsupported type");
    }
}

// The kind picks the write function and the column's group picks the form within it. A throw can
// come after the caller has already put other fields in the message, so a message whose write
// failed must not be sent.
void write_value(Tev::Messaging::Message& out, const value_type& value, uint4 column_type)
{
    column_group_type group = column_group(column_type);
    switch (value.kind) {
    case kind_bool:
        write_bool(out, value.whole != 0, group);
        return;
    case kind_float:
        write_float(out, float(value.real), group);
        return;
    case kind_double:
        write_double(out, value.real, group);
        return;
    case kind_uint4:
    case kind_int4:
    case kind_uint2:
    case kind_int2:
    case kind_uint1:
    case kind_int1:
        write_integer(out, value, group);
        return;
    case kind_text:
        if (group != column_string)
            throw std::invalid_argument("conversion not supported");
        out.add_str(value.text);
        return;
    // Reached when start was called without any set_value: the default kind_not_set passes
    // convert_for_column unchanged and fails here, which the client sees as
    // outcome_conversion_failed.
    default:
        throw std::invalid_argument("type not specified");
    }
}

} // namespace VariableSetterHelpers

// ---------------------------------------------------------------- setter

VariableSetter::VariableSetter() : text_locale(Tev::get_language_locale(-1)) {}

// Closes a broker session that is still open. The call is qualified because virtual dispatch in a
// destructor does not go beyond this class anyway.
VariableSetter::~VariableSetter()
{
    VariableSetter::finish();
}

// The state check matters because the name is used at two points of the transaction, first to
// fetch the definitions and then in the set command. Both have to mean the same table.
void VariableSetter::set_table_name(const StrUni& name)
{
    check_setter();
    table_name = name;
}

void VariableSetter::set_column_name(const StrUni& name)
{
    check_setter();
    column_name = name;
}

void VariableSetter::set_subscripts(const std::vector<uint4>& new_subscripts)
{
    check_setter();
    subscripts = new_subscripts;
}

// Replaces the earlier subscripts even when nothing can be read: "1 2 x 3" leaves {1, 2} and "x"
// leaves none.
void VariableSetter::set_subscripts(const StrAsc& text)
{
    check_setter();
    subscripts.clear();
    std::istringstream in(std::string(text.c_str(), text.length()));
    for (uint4 subscript = 0; in >> subscript;)
        subscripts.push_back(subscript);
}

void VariableSetter::set_value(const StrAsc& text)
{
    check_setter();
    value = VariableSetterHelpers::value_type::of_text(text);
}

void VariableSetter::set_value(const StrUni& text)
{
    set_value(text.to_utf8());
}

// Keeps the number as an unsigned two-byte kind, so 65535 reaches a four-byte column as 65535 and
// not as -1.
void VariableSetter::set_value(uint2 number)
{
    check_setter();
    value = VariableSetterHelpers::value_type::of_whole(VariableSetterHelpers::kind_uint2, number);
}

void VariableSetter::set_value(const VariableSetterHelpers::value_type& new_value)
{
    check_setter();
    value = new_value;
}

void VariableSetter::start(VariableSetterClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void VariableSetter::start(VariableSetterClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    // The lambda holds router by reference, so it is valid only while this call is running and
    // must not be kept for later.
    begin_transaction(new_client, [&] { DeviceBase::start(router); });
}

// Can be called repeatedly: the number is zeroed once the session is closed, so the calls from
// post_complete, the client and the destructor close it only once.
void VariableSetter::finish()
{
    if (broker_session_no != 0) {
        close_session(broker_session_no);
        broker_session_no = 0;
    }
    Transaction::finish();
}

void VariableSetter::on_devicebase_ready()
{
    // Opened before the command is built, because the command tells the server which session
    // number the broker is to be attached to.
    broker_session_no = open_session();
    Message command(get_session_no(), VariableType::open_broker);
    command.add_uint4(next_transaction_no());
    command.add_wstr(get_device_name());
    command.add_uint4(broker_session_no);
    send_command(command);
}

void VariableSetter::on_devicebase_failure(uint4 code)
{
    // Indexed by the failure code: 1 becomes outcome_invalid_logon, 2 outcome_session_failed, 3
    // outcome_invalid_device_name and 5 outcome_security_blocked, while 4 becomes outcome_unknown.
    static const uint4 outcomes[] = {0, 3, 2, 14, 0, 4};
    post_complete(by_code(outcomes, code));
}

void VariableSetter::on_message(Router* router, Message& message)
{
    // The setter's answers count only while the transaction is in tran_sent. In any other state,
    // and for any other message type, the base class gets the message.
    if (transaction_state == tran_sent) {
        switch (message.get_message_type()) {
        case VariableType::open_broker_ack:
            on_broker_opened(message);
            return;
        case VariableType::table_def:
        case VariableType::table_def_old:
            on_table_definitions(message);
            return;
        case VariableType::set_variable_ack:
            on_set_answer(message);
            return;
        default:
            break;
        }
    }
    Transaction::on_message(router, message);
}

void VariableSetter::on_broker_opened(Message& message)
{
    // Read only to step over it: the outcome follows it in the message.
    uint4 transaction = 0;
    uint4 outcome = 0;
    message.read_uint4(transaction);
    message.read_uint4(outcome);
    if (outcome == 2) {
        post_complete(VariableSetterClient::outcome_invalid_device_name);
        return;
    }
    if (outcome != 1) {
        post_complete(VariableSetterClient::outcome_session_failed);
        return;
    }
    // From here the broker session carries the exchange. The server's version decides which
    // request it gets, and on_message accepts the answer to either one.
    Message command(broker_session_no, server_from(table_def_version) ? VariableType::get_table_def : VariableType::get_table_def_old);
    command.add_uint4(next_transaction_no());
    command.add_wstr(table_name);
    send_message(command);
}

// Checks from the outside in: the server's outcome, the table description, the column, then
// whether it can be written. The first failure ends the transaction with its own outcome, and the
// set command is built only after all of them pass.
void VariableSetter::on_table_definitions(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    Veyra::Broker::TableDesc table(table_name);
    message.read_uint4(transaction);
    if (!message.read_uint4(outcome) || outcome != 1) {
        post_complete(VariableSetterClient::outcome_invalid_table_name);
        return;
    }
    if (!table.read(message)) {
        post_complete(VariableSetterClient::outcome_invalid_table_definitions);
        return;
    }
    Veyra::Broker::ColumnDescHandle column;
    if (!table.find_column(column, column_name)) {
        post_complete(VariableSetterClient::outcome_invalid_column_name);
        return;
    }
    if (column->modifying_cmd != VariableType::set_variable) {
        post_complete(VariableSetterClient::outcome_read_only);
        return;
    }
    // The definitions came over the broker session, but the set command goes over the device
    // session.
    Message command(get_device_session_no(), VariableType::set_variable);
    command.add_uint4(next_transaction_no());
    command.add_wstr(table_name);
    command.add_wstr(column_name);
    command.add_uint4(column->data_type);
    // The special form needs both lists empty. A scalar column given the subscript 3 is sent {1,
    // 3}, and an array column without subscripts is sent a count of 0.
    if (column->dimensions.empty() && subscripts.empty()) {
        if (message.get_message_type() == VariableType::table_def_old) {
            command.add_uint4(1);
            command.add_uint4(1);
        } else {
            command.add_uint4(0);
        }
    } else {
        command.add_uint4(uint4(subscripts.size()));
        for (uint4 subscript : subscripts)
            command.add_uint4(subscript);
    }
    // The value is the last field, and the command is still local here. When the conversion
    // throws, it is dropped unsent and the station's value is not touched.
    try {
        VariableSetterHelpers::write_value(
            command, VariableSetterHelpers::convert_for_column(value, column->data_type, text_locale),
            column->data_type);
    } catch (const std::exception&) {
        post_complete(VariableSetterClient::outcome_conversion_failed);
        return;
    }
    send_message(command);
}

void VariableSetter::on_set_answer(Message& message)
{
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    message.read_uint4(transaction);
    message.read_uint4(server_outcome);
    // Indexed by the server's outcome, whose order differs from the client's: 2 becomes
    // outcome_read_only and 11 outcome_invalid_subscript, while 5 and 10 both become
    // outcome_conversion_failed.
    static const uint4 outcomes[] = {0, 1, 5, 6, 7, 9, 10, 11, 12, 0, 9, 8, 13};
    post_complete(by_code(outcomes, server_outcome));
}

void VariableSetter::on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text)
{
    // Zero means that no broker session is open, so it must not match a closed session numbered 0.
    if (session_no != 0 && session_no == broker_session_no) {
        // Cleared before post_complete, whose call to finish would otherwise close a session that
        // is already gone.
        broker_session_no = 0;
        if (transaction_state == tran_sent)
            post_complete(reason == Tev::Messaging::CloseReason::object_missing
                              ? VariableSetterClient::outcome_invalid_device_name
                              : VariableSetterClient::outcome_session_failed);
        return;
    }
    Transaction::on_session_closed(router, session_no, reason, text);
}

void VariableSetter::post_complete(uint4 outcome)
{
    // Copied before finish, so the event does not depend on what finish leaves in client. The
    // client hears of the outcome later, through receive, and not from inside the message handler
    // that called this.
    VariableSetterClient* to = client;
    finish();
    post_quietly(new VariableSetterHelpers::event_complete(this, to, outcome));
}

void VariableSetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<VariableSetterHelpers::event_complete*>(event.get_rep());
    // The client may have been destroyed between the posting of the event and its delivery, so the
    // pointer is checked before it is used. Events of other types are ignored.
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<VariableSetterClient>(complete->client))
        complete->client->on_complete(this, complete->outcome);
}

void VariableSetter::format_outcome(std::ostream& out, uint4 outcome)
{
    const char* const own = section_variable_setter;
    // Each row holds an outcome, a text section and a text number. Where the section is null, the
    // number is one of the object_failure texts. A new outcome needs a row here as well as its
    // place in the enum.
    format_outcome_text(out, outcome,
                        {{1, own, 1},
                         {2, nullptr, object_failure_session},
                         {3, nullptr, object_failure_logon},
                         {4, nullptr, object_failure_security},
                         {5, own, 2},
                         {6, own, 3},
                         {7, own, 4},
                         {8, own, 5},
                         {9, own, 6},
                         {10, own, 7},
                         {11, own, 8},
                         {12, own, 9},
                         {13, own, 10},
                         {14, nullptr, object_failure_not_found}});
}

// ---------------------------------------------------------------- getter

VariableGetter::VariableGetter() : value_factory(new Veyra::Broker::ValueFactory) {}

VariableGetter::~VariableGetter()
{
    VariableGetter::finish();
}

void VariableGetter::set_table_name(const StrUni& name)
{
    check_setter();
    table_name = name;
}

void VariableGetter::set_column_name(const StrUni& name)
{
    check_setter();
    column_name = name;
}

void VariableGetter::set_subscripts(const std::vector<uint4>& new_subscripts)
{
    check_setter();
    subscripts = new_subscripts;
}

void VariableGetter::set_value_count(uint4 count)
{
    check_setter();
    value_count = count;
}

// An empty handle is stored as it is; start is what refuses it.
void VariableGetter::set_value_factory(const Veyra::Broker::ValueFactoryHandle& factory)
{
    check_setter();
    value_factory = factory;
}

void VariableGetter::start(VariableGetterClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [this] {
        // The answer needs a factory for its record: refused here, where the
        // caller can hear of it.
        if (!value_factory)
            throw Tev::SharedPtrException<Veyra::Broker::ValueFactory>();
    });
}

// No broker session or table definitions are needed here: the data type comes with the answer. An
// empty subscript list is sent as a count of 0.
void VariableGetter::on_devicebase_ready()
{
    Message command(get_device_session_no(), VariableType::get_variable);
    command.add_uint4(next_transaction_no());
    command.add_wstr(table_name);
    command.add_wstr(column_name);
    command.add_uint4(uint4(subscripts.size()));
    for (uint4 subscript : subscripts)
        command.add_uint4(subscript);
    command.add_uint4(value_count);
    send_command(command);
}

void VariableGetter::on_devicebase_failure(uint4 code)
{
    // Code 3 becomes outcome_invalid_device_name and code 4 outcome_unsupported, which have other
    // numbers than in the setter's table.
    static const uint4 outcomes[] = {0, 3, 2, 12, 13};
    post_complete(by_code(outcomes, code));
}

void VariableGetter::on_message(Router* router, Message& message)
{
    if (transaction_state == tran_sent && message.get_message_type() == VariableType::variable_values)
        on_values(message);
    else
        Transaction::on_message(router, message);
}

void VariableGetter::on_values(Message& message)
{
    using C = VariableGetterClient;
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    message.read_uint4(transaction);
    message.read_uint4(server_outcome);
    if (server_outcome != 1) {
        static const uint4 outcomes[] = {0, 0, 5, 6, 8, 9, 10, 0, 7, 11};
        post_complete(by_code(outcomes, server_outcome));
        return;
    }
    uint4 data_type = 0;
    uint4 count = 0;
    if (!message.read_uint4(data_type) || !message.read_uint4(count)) {
        post_complete(C::outcome_unknown);
        return;
    }
    // The values must all be there before anything is built for them: a
    // count alone reserves nothing, and zeros for missing values would read
    // as values the logger holds.
    uint4 size = Tev::data_type_size(data_type);
    uint4 left = message.whats_left();
    // The product is taken in 64 bits: a count of 0x40000001 with 4-byte values would wrap to 4 in
    // 32 bits and pass with only 4 bytes left. A size of 0 is refused because any count would then
    // seem to fit and the loop below would run for it.
    if (size == 0 || uint8(count) * size > left) {
        post_complete(C::outcome_unknown);
        return;
    }
    Veyra::Broker::RecordHandle record;
    try {
        Veyra::Broker::RecordDescHandle desc(new Veyra::Broker::RecordDesc(get_device_name(), table_name));
        for (uint4 i = 1; i <= count; ++i) {
            Veyra::Broker::ValueDescHandle value(new Veyra::Broker::ValueDesc);
            value->name = column_name;
            value->data_type = data_type;
            // Several values are told apart by their position in the answer, counted from 1: three
            // values get 1, 2 and 3, whatever subscripts were asked for. A single value gets none.
            if (count > 1)
                value->subscripts.push_back(i);
            desc->values.push_back(value);
        }
        record.bind(new Veyra::Broker::Record(desc, *value_factory));
        std::vector<unsigned char> bytes(left);
        message.read_bytes(bytes.data(), left);
        // The answer is read without a time of its own, so the record is stamped with the moment
        // it is processed here. All the remaining bytes are passed on, not just count times size.
        record->set(0, 0, Tev::ZirDate::now(), bytes.data(), left);
    } catch (const std::exception&) {
        // A data type the factory has no value for, or values that do not
        // tile the record.
        post_complete(C::outcome_unknown);
        return;
    }
    post_complete(C::outcome_success, record);
}

// Follows the setter's order: keep the client, finish, then post. The record travels inside the
// event until receive passes it on.
void VariableGetter::post_complete(uint4 outcome, const Veyra::Broker::RecordHandle& record)
{
    VariableGetterClient* to = client;
    finish();
    post_quietly(new event_complete(this, to, outcome, record));
}

void VariableGetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<event_complete*>(event.get_rep());
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<VariableGetterClient>(complete->client))
        complete->client->on_complete(this, complete->outcome, complete->record);
}

// Only these five outcomes have a row; outcome_unknown and the server outcomes 5 to 11 have none.
void VariableGetter::format_outcome(std::ostream& out, uint4 outcome)
{
    format_outcome_text(out, outcome,
                        {{1, section_common, CommonStrings::success},
                         {2, nullptr, object_failure_session},
                         {3, nullptr, object_failure_logon},
                         {12, nullptr, object_failure_not_found},
                         {13, nullptr, object_failure_unsupported}});
}

} // namespace Veyra::Device
