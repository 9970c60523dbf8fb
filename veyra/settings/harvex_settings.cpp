/*
 * Converts the server's log control, manager key and clock settings from and to their outer forms,
 * and loads the installation's default key from a file. Text and JSON keys share one digit test
 * and replace the held value only after passing it. The default key is read separately: its file
 * is located, checked and turned to upper case, and failure is an exception whose message names
 * the file.
 */
#include "veyra/settings/harvex_settings.h"

#include "foundation/exceptions.h"
#include "foundation/setting_file.h"
#include "platform/text.h"
#include "veyra/settings/setting_text.h"

namespace Veyra::Harvex {

using namespace Tev;
using namespace SettingText;

// ---- LogControl ----

void LogControl::format(std::ostream& out) const
{
    out << (to_disc ? "1 " : "0 ") << bale_count << ' ' << bale_size;
}

bool LogControl::read(Messaging::Message& message)
{
    // The && fixes the wire order of flag, count and size. Fields read before a failure keep their
    // new values.
    return message.read_bool(to_disc) && message.read_uint4(bale_count) && message.read_uint4(bale_size);
}

void LogControl::write(Messaging::Message& message) const
{
    write_flag(message, to_disc);
    message.add_uint4(bale_count);
    message.add_uint4(bale_size);
}

Json::ValueHandle LogControl::write_json() const
{
    auto* object = new Json::Object;
    Json::ValueHandle handle(object);
    object->set_property("to_disc", new_json_flag(to_disc));
    object->set_property("bale_count", new_json_number(bale_count));
    object->set_property("bale_size", new_json_number(bale_size));
    return handle;
}

void LogControl::parse_arguments(const std::vector<StrAsc>& arguments)
{
    if (!parse_flag(argument(arguments, 0, "expected to_disc"), to_disc))
        refuse("syntax error interpreting to_disc");
    bale_count = parse_uint4(argument(arguments, 1, "expected bale_count").c_str());
    bale_size = parse_uint4(argument(arguments, 2, "expected bale_size").c_str());
}

namespace {

// The server's log counts are numbers in JSON: a text or a flag, which the
// shared member conversion would take, is refused.
uint4 log_count_member(const Json::Object& object, const char* name)
{
    auto const found = object.find(name);
    // The null test must come before get_type, and the refusal must leave the function, since the
    // next line relies on the member being there.
    if (found == object.end() || !found->second || found->second->get_type() != Json::type_number)
        refuse("expected a number");
    return member_uint4(object, name);
}

} // namespace

void LogControl::read_json_value(const Json::ValueHandle& json)
{
    const Json::Object& object = json_object(json);
    to_disc = member_flag(object, "to_disc");
    bale_count = log_count_member(object, "bale_count");
    bale_size = log_count_member(object, "bale_size");
}

// ---- SettingIpManagerKey ----

bool SettingIpManagerKey::read(Messaging::Message& message)
{
    StrAsc candidate;
    // Reading into a candidate leaves the held key untouched when the message is short or the
    // length is not key_length.
    if (!message.read_str(candidate) || candidate.length() != key_length)
        return false;
    value = candidate;
    return true;
}

bool SettingIpManagerKey::is_key(const char* text, std::size_t length)
{
    if (length != key_length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (!Platform::is_xdigit(text[i]))
            return false;
    return true;
}

bool SettingIpManagerKey::parse(const char* text)
{
    // Takes the first word of the text: leading spaces are skipped and the word ends at the next
    // space or the terminating zero. Empty or blank text gives length 0, which is_key refuses.
    const char* p = text;
    while (Platform::is_space(*p))
        ++p;
    const char* const start = p;
    while (*p != 0 && !Platform::is_space(*p))
        ++p;
    if (!is_key(start, std::size_t(p - start)))
        return false;
    value = StrAsc(start, key_length);
    return true;
}

bool SettingIpManagerKey::read_json(const SharedPtr<Json::ValueBase>& json)
{
    return guarded([&] {
        const StrAsc& text = json_string(deref(json));
        // Unlike parse, this skips no spaces, so a key with a blank at either end has the wrong
        // length and is refused. Letter case is kept as given.
        if (!is_key(text.c_str(), text.length()))
            refuse("An IP manager key is 32 hexadecimal digits");
        value = text;
        return true;
    });
}

// ---- SettingSystemClock ----

SettingSystemClock::SettingSystemClock(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "local-not-corrected"}, {2, "local-corrected"}, {3, "gmt"}})
{
}

// ---- The default key ----

namespace DefaultIpManagerKey {

std::filesystem::path locate()
{
    return SettingFile::locate(file_variable, "ip-manager.key");
}

StrAsc read()
{
    std::filesystem::path const path = locate();
    std::error_code ec;
    // With the error code argument a failed file query does not throw; it counts as a missing file
    // and gets the setup message below.
    if (!std::filesystem::is_regular_file(path, ec)) {
        StrAsc message("The default IP manager key is not set up: the file ");
        message += SettingFile::quoted(path);
        message += " is missing. Put this installation's key (32 hexadecimal digits) there, or name the key file "
                   "in the environment variable ";
        message += file_variable;
        message += ".";
        throw MsgExcept(message);
    }
    StrBin text;
    bool valid = SettingFile::read_text(path, text, SettingIpManagerKey::key_length) &&
                 text.length() == SettingIpManagerKey::key_length;
    StrAsc key;
    // The loop ends after the first character that is not a hexadecimal digit, or does not run at
    // all if the length was wrong, so key may be partial or empty here.
    for (uint4 i = 0; valid && i < text.length(); ++i) {
        char const c = char(text[i]);
        valid = Platform::is_xdigit(c);
        key.append(char(Platform::to_upper(c)));
    }
    // Done before the result is tested, so the file's text is cleared from the buffer on success
    // and failure alike.
    SettingFile::wipe(text.data(), text.length());
    if (!valid) {
        // The digits gathered before the bad character are cleared too, before the exception
        // leaves the function.
        SettingFile::wipe(key.data(), key.length());
        StrAsc message("The default IP manager key in ");
        message += SettingFile::quoted(path);
        message += " cannot be used: the file must hold 32 hexadecimal digits.";
        throw MsgExcept(message);
    }
    return key;
}

} // namespace DefaultIpManagerKey

} // namespace Veyra::Harvex
