// What the setting types share when they read outside text and JSON: the
// decimal readers of the 32-bit C library, the split of a text into
// positional arguments, the words of a flag, and the JSON conversions. A
// reader that fails throws; each setting operation that takes outside data
// runs its reader through `guarded`, which turns any failure into false, so
// nothing here reaches a setting's caller.
#pragma once

#include "foundation/command_line.h"
#include "foundation/json.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"
#include "transport/messaging_message.h"

#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace Veyra::SettingText {

// Decimal text as strtoul reads it (leading white space, a sign, digits;
// text without digits is 0, trailing characters are ignored), but a number
// past 32 bits saturates, as on the 32-bit C library (long is 64 bits here).
// A minus sign gives the two's complement.
uint4 parse_uint4(const char* text);
int8 parse_int8(const char* text);
// Digits only, at least one.
bool is_all_digits(const char* text);

// "true" or "1", "false" or "0", without regard to letter case; false for
// any other word, the value then unchanged.
bool parse_flag(const Tev::StrAsc& word, bool& value);

// The reason a text or JSON value was refused; `guarded` catches it.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
[[noreturn]] void refuse(const char* reason);

// Runs a reader of outside data and turns whatever it throws into false.
template <typename F>
bool guarded(F&& reader)
{
    try {
        return reader();
    } catch (const std::exception&) {
        return false;
    }
}

// The positional arguments of a text split as a command line: white space
// separates, an outermost pair of braces or double quotes groups. False for
// unbalanced groups and for an argument in option form.
bool split_arguments(const char* text, std::vector<Tev::StrAsc>& arguments);
// The same with the options named in `options` allowed ("--name=value");
// their values are in `line`. False for an option of another name.
bool split_arguments(const char* text, std::vector<Tev::StrAsc>& arguments, Tev::CommandLine& line,
                     std::initializer_list<const char*> options);

// The argument at that position, or Refused with the reason.
const Tev::StrAsc& argument(const std::vector<Tev::StrAsc>& arguments, std::size_t index, const char* reason);

// ---- message bodies ----

// A flag as the server writes one: a byte, 0xFF for true, 0 for false.
inline void write_flag(Tev::Messaging::Message& message, bool flag) { message.add_byte(flag ? 0xFF : 0x00); }

// ---- JSON ----

// A JSON number as a 64-bit integer: truncated, saturated at the ends, NaN 0.
int8 json_to_int8(double value);
// The value, or std::invalid_argument for an empty handle.
Tev::Json::ValueBase& deref(const Tev::Json::ValueHandle& json);
double json_number(const Tev::Json::ValueHandle& json);
const Tev::StrAsc& json_string(const Tev::Json::ValueBase& json);
// A JSON date: a Date value, or a String the date parser reads.
Tev::ZirDate json_date(const Tev::Json::ValueBase& json);
Tev::Json::Object& json_object(const Tev::Json::ValueHandle& json);
Tev::Json::Array& json_array(const Tev::Json::ValueHandle& json);

// Members of an object: numbers and texts must be present (numbers
// convertible); flags are read leniently, an absent one false.
uint4 member_uint4(const Tev::Json::Object& object, const char* name);
int4 member_int4(const Tev::Json::Object& object, const char* name);
Tev::StrAsc member_text(const Tev::Json::Object& object, const char* name);
bool member_flag(const Tev::Json::Object& object, const char* name);
Tev::ZirDate member_date(const Tev::Json::Object& object, const char* name);

Tev::Json::ValueHandle new_json_flag(bool value);
Tev::Json::ValueHandle new_json_number(double value);
Tev::Json::ValueHandle new_json_text(const Tev::StrAsc& text);
Tev::Json::ValueHandle new_json_date(const Tev::ZirDate& date);

} // namespace Veyra::SettingText
