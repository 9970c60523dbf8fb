/*
 * Converts five small record settings between their public fields and three outer forms: a binary
 * message, a text argument list and a JSON object. For each record, read and write must name the
 * fields in the same order, as the message carries no tags. In text, format and parse_arguments
 * are tied by position, in JSON write_json and read_json_value by member name. A new field
 * therefore has to go into all six methods. The helpers at the top fetch an argument by index and
 * carry the reason given when it is missing.
 */
#include "veyra/settings/device_record_settings.h"

#include "veyra/settings/setting_text.h"

namespace Veyra::Device {

using namespace Tev;
using namespace SettingText;

namespace {

// The braces make the date one argument although a space separates day and time, and the space
// after them parts it from the next field. Parsing counts on both.
const char* const schedule_base_format = "{%Y%m%d %H:%M:%S.%3} ";
// Stops at whole seconds, so a compile time that has passed through text loses its fraction, while
// the binary form carries the full count.
const char* const compiled_format = "{%Y%m%d %H:%M:%S} ";

// Hands back the bare count instead of a ZirDate, so that a caller can hold the date back until
// the fields after it have been read.
bool read_date(Messaging::Message& message, int8& nanoseconds)
{
    return message.read_int8(nanoseconds);
}

// Looks at the first argument only, which is where both schedules keep their flag. The two reasons
// tell an absent flag from one that parse_flag does not accept.
bool flag_argument(const std::vector<StrAsc>& arguments, const char* missing, const char* wrong)
{
    bool flag = false;
    if (!parse_flag(argument(arguments, 0, missing), flag))
        refuse(wrong);
    return flag;
}

uint4 number_argument(const std::vector<StrAsc>& arguments, std::size_t index, const char* missing)
{
    return parse_uint4(argument(arguments, index, missing).c_str());
}

ZirDate date_argument(const std::vector<StrAsc>& arguments, std::size_t index, const char* missing)
{
    return ZirDate::from_str(argument(arguments, index, missing).c_str());
}

// Writes by length instead of up to a terminating zero, so a zero byte inside the text does not
// cut it short.
void quoted(std::ostream& out, const StrAsc& text)
{
    out << '"';
    out.write(text.c_str(), text.length());
    out << '"';
}

} // namespace

// ---- ClockCheckSchedule ----

void ClockCheckSchedule::format(std::ostream& out) const
{
    out << (schedule_on ? "1 " : "0 ");
    // The format string ends in a space, so none is written before the interval. With the flag
    // set, an interval of 3600 and a deviation of 5, the line reads 1, the braced date, 3600 and
    // 5.
    base.format(out, schedule_base_format);
    out << interval << ' ' << max_deviation;
}

bool ClockCheckSchedule::read(Messaging::Message& message)
{
    int8 nanoseconds = 0;
    // The chain of || runs left to right and stops at the first failure, so its order is the
    // message layout: 1 + 8 + 4 + 4 = 17 bytes. The flag and numbers go straight into the members,
    // and those read before a failure keep their new values; only the date waits in a local.
    if (!message.read_bool(schedule_on) || !read_date(message, nanoseconds) || !message.read_uint4(interval) ||
        !message.read_uint4(max_deviation))
        return false;
    base = ZirDate(nanoseconds);
    return true;
}

void ClockCheckSchedule::write(Messaging::Message& message) const
{
    write_flag(message, schedule_on);
    // get_count must give the same nanosecond count that read passes to the ZirDate constructor,
    // or the date would shift on each round trip.
    message.add_int8(base.get_count());
    message.add_uint4(interval);
    message.add_uint4(max_deviation);
}

Json::ValueHandle ClockCheckSchedule::write_json() const
{
    auto* object = new Json::Object;
    // The handle takes ownership at once, so the object is freed if a later call throws. The plain
    // pointer stays in use because set_property belongs to Json::Object, not to the base type the
    // handle refers to.
    Json::ValueHandle handle(object);
    object->set_property("schedule_on", new_json_flag(schedule_on));
    object->set_property("base", new_json_date(base));
    object->set_property("interval", new_json_number(interval));
    object->set_property("max_deviation", new_json_number(max_deviation));
    return handle;
}

void ClockCheckSchedule::parse_arguments(const std::vector<StrAsc>& arguments)
{
    // Members are assigned one by one, so a refusal at a later argument leaves the earlier ones
    // changed. Given only a flag and a date, the call ends at index 2 with both already stored.
    schedule_on = flag_argument(arguments, "Expected the scheduled-on component", "Syntax error interpreting scheduled-on");
    base = date_argument(arguments, 1, "Expected the schedule base time component");
    interval = number_argument(arguments, 2, "Expected the interval component");
    max_deviation = number_argument(arguments, 3, "Expected the maximum deviation component");
}

void ClockCheckSchedule::read_json_value(const Json::ValueHandle& json)
{
    const Json::Object& object = json_object(json);
    schedule_on = member_flag(object, "schedule_on");
    base = member_date(object, "base");
    interval = member_uint4(object, "interval");
    max_deviation = member_uint4(object, "max_deviation");
}

// ---- CollectSchedule ----

void CollectSchedule::format(std::ostream& out) const
{
    out << (schedule_on ? "1 " : "0 ");
    base.format(out, schedule_base_format);
    out << collect_interval << ' ' << primary_collect_interval << ' ' << primary_max_retry_count << ' '
        << secondary_collect_interval;
}

bool CollectSchedule::read(Messaging::Message& message)
{
    int8 nanoseconds = 0;
    // The layout is the flag, the date and four uint4 values, 1 + 8 + 16 = 25 bytes. As in
    // ClockCheckSchedule, the date is stored only after the last number has arrived.
    if (!message.read_bool(schedule_on) || !read_date(message, nanoseconds) ||
        !message.read_uint4(collect_interval) || !message.read_uint4(primary_collect_interval) ||
        !message.read_uint4(primary_max_retry_count) || !message.read_uint4(secondary_collect_interval))
        return false;
    base = ZirDate(nanoseconds);
    return true;
}

void CollectSchedule::write(Messaging::Message& message) const
{
    write_flag(message, schedule_on);
    message.add_int8(base.get_count());
    message.add_uint4(collect_interval);
    message.add_uint4(primary_collect_interval);
    message.add_uint4(primary_max_retry_count);
    message.add_uint4(secondary_collect_interval);
}

Json::ValueHandle CollectSchedule::write_json() const
{
    auto* object = new Json::Object;
    Json::ValueHandle handle(object);
    object->set_property("schedule_on", new_json_flag(schedule_on));
    object->set_property("base", new_json_date(base));
    object->set_property("collect_interval", new_json_number(collect_interval));
    object->set_property("primary_collect_interval", new_json_number(primary_collect_interval));
    object->set_property("primary_max_retry_count", new_json_number(primary_max_retry_count));
    object->set_property("secondary_collect_interval", new_json_number(secondary_collect_interval));
    return handle;
}

void CollectSchedule::parse_arguments(const std::vector<StrAsc>& arguments)
{
    schedule_on = flag_argument(arguments, "Expecting the schedule-on component", "Syntax error for schedule_on");
    // Without a base the interval is missing too, and that is the reason.
    if (arguments.size() > 1)
        base = ZirDate::from_str(arguments[1].c_str());
    // The numbers start at index 2 because the braced date counts as a single argument, so a full
    // text has six arguments. Unlike the date above, these four are required.
    collect_interval = number_argument(arguments, 2, "Expecting the collect-interval component");
    primary_collect_interval = number_argument(arguments, 3, "Expecting the primary-collect-interval component");
    primary_max_retry_count = number_argument(arguments, 4, "Expecting the primary-max-retry-count component");
    secondary_collect_interval = number_argument(arguments, 5, "Expecting the secondary-collect-interval component");
}

void CollectSchedule::read_json_value(const Json::ValueHandle& json)
{
    const Json::Object& object = json_object(json);
    schedule_on = member_flag(object, "schedule_on");
    base = member_date(object, "base");
    collect_interval = member_uint4(object, "collect_interval");
    primary_collect_interval = member_uint4(object, "primary_collect_interval");
    primary_max_retry_count = member_uint4(object, "primary_max_retry_count");
    secondary_collect_interval = member_uint4(object, "secondary_collect_interval");
}

// ---- LoggerProgramInfo ----

void LoggerProgramInfo::format(std::ostream& out) const
{
    out << resp_code << ' ';
    quoted(out, program_name);
    out << ' ';
    // compiled_format brings its own trailing space, which is why the result text follows without
    // a separator, whereas the program name needs one written on each side.
    when_compiled.format(out, compiled_format);
    quoted(out, result_text);
}

bool LoggerProgramInfo::read(Messaging::Message& message)
{
    int8 nanoseconds = 0;
    // The two texts have varying lengths, so the date has no fixed offset and can be found only by
    // reading the name first. A message that ends within the result text leaves when_compiled as
    // it was, but the code and name are already replaced.
    if (!message.read_uint4(resp_code) || !message.read_str(program_name) || !read_date(message, nanoseconds) ||
        !message.read_str(result_text))
        return false;
    when_compiled = ZirDate(nanoseconds);
    return true;
}

void LoggerProgramInfo::write(Messaging::Message& message) const
{
    message.add_uint4(resp_code);
    message.add_str(program_name);
    message.add_int8(when_compiled.get_count());
    message.add_str(result_text);
}

Json::ValueHandle LoggerProgramInfo::write_json() const
{
    auto* object = new Json::Object;
    Json::ValueHandle handle(object);
    object->set_property("resp_code", new_json_number(resp_code));
    object->set_property("program_name", new_json_text(program_name));
    object->set_property("when_compiled", new_json_date(when_compiled));
    object->set_property("result_text", new_json_text(result_text));
    return handle;
}

void LoggerProgramInfo::parse_arguments(const std::vector<StrAsc>& arguments)
{
    resp_code = number_argument(arguments, 0, "Expected the resp-code component");
    program_name = argument(arguments, 1, "Expected the program-name component");
    when_compiled = date_argument(arguments, 2, "Expected the when_compiled component");
    result_text = argument(arguments, 3, "Expected the result-text component");
}

void LoggerProgramInfo::read_json_value(const Json::ValueHandle& json)
{
    const Json::Object& object = json_object(json);
    resp_code = member_uint4(object, "resp_code");
    program_name = member_text(object, "program_name");
    when_compiled = member_date(object, "when_compiled");
    result_text = member_text(object, "result_text");
}

// ---- LowLevelPollSchedule ----

void LowLevelPollSchedule::format(std::ostream& out) const
{
    out << interval << ' ' << router_offset << ' ' << computer_offset;
}

bool LowLevelPollSchedule::read(Messaging::Message& message)
{
    // The offsets are signed but travel as uint4, so they are read into unsigned locals and cast.
    // The bytes FF FF FF FB arrive as 4294967291 and become -5.
    uint4 router = 0;
    uint4 computer = 0;
    if (!message.read_uint4(interval) || !message.read_uint4(router))
        return false;
    // Stored before the second offset is read, so a message that ends here leaves a new router
    // offset beside the old computer offset.
    router_offset = int4(router);
    if (!message.read_uint4(computer))
        return false;
    computer_offset = int4(computer);
    return true;
}

void LowLevelPollSchedule::write(Messaging::Message& message) const
{
    message.add_uint4(interval);
    // The cast keeps the bit pattern, so -5 goes out as 4294967291 and the cast in read restores
    // it.
    message.add_uint4(uint4(router_offset));
    message.add_uint4(uint4(computer_offset));
}

Json::ValueHandle LowLevelPollSchedule::write_json() const
{
    auto* object = new Json::Object;
    Json::ValueHandle handle(object);
    object->set_property("interval", new_json_number(interval));
    // JSON carries the signed value itself, -5 and not 4294967291, which is why read_json_value
    // fetches the offsets with member_int4 and the interval with member_uint4.
    object->set_property("router_offset", new_json_number(router_offset));
    object->set_property("computer_offset", new_json_number(computer_offset));
    return handle;
}

void LowLevelPollSchedule::parse_arguments(const std::vector<StrAsc>& arguments)
{
    interval = number_argument(arguments, 0, "Expected the interval component");
    // Both offsets pass through the unsigned parser and are cast afterwards, so a result of
    // 4294967291 is stored as -5, the same mapping as in the binary form.
    router_offset = int4(number_argument(arguments, 1, "Expected the router-offset component"));
    computer_offset = int4(number_argument(arguments, 2, "Expected the computer-offset component"));
}

void LowLevelPollSchedule::read_json_value(const Json::ValueHandle& json)
{
    const Json::Object& object = json_object(json);
    interval = member_uint4(object, "interval");
    router_offset = member_int4(object, "router_offset");
    computer_offset = member_int4(object, "computer_offset");
}

// ---- TapiCountryCode ----

void TapiCountryCode::format(std::ostream& out) const
{
    // The name stands in braces here, not in quotes as in LoggerProgramInfo, so a name with spaces
    // stays one argument. This record also ends its text with a newline, which the others do not.
    out << country_code << " {";
    out.write(country_name.c_str(), country_name.length());
    out << "}\n";
}

bool TapiCountryCode::read(Messaging::Message& message)
{
    // The && keeps the order of code, then name. If the name cannot be read the result is false,
    // though country_code already holds the new number.
    return message.read_uint4(country_code) && message.read_str(country_name);
}

void TapiCountryCode::write(Messaging::Message& message) const
{
    message.add_uint4(country_code);
    message.add_str(country_name);
}

Json::ValueHandle TapiCountryCode::write_json() const
{
    auto* object = new Json::Object;
    Json::ValueHandle handle(object);
    object->set_property("country_code", new_json_number(country_code));
    object->set_property("country_name", new_json_text(country_name));
    return handle;
}

void TapiCountryCode::parse_arguments(const std::vector<StrAsc>& arguments)
{
    // The code must be the first argument and the name the second, as format writes them; neither
    // falls back to its default when absent.
    country_code = number_argument(arguments, 0, "");
    country_name = argument(arguments, 1, "");
}

void TapiCountryCode::read_json_value(const Json::ValueHandle& json)
{
    const Json::Object& object = json_object(json);
    country_code = member_uint4(object, "country_code");
    country_name = member_text(object, "country_name");
}

} // namespace Veyra::Device
