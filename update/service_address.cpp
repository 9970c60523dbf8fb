/*
 * Finds the base address for a server selector, looking first at an address set for the process
 * and then at the settings file. Both sources go through checked_address, so callers get the same
 * form whichever one answers. The process-wide addresses are shared between threads under one
 * lock, while the file is parsed without it. Nothing read from the file is kept, so an edit takes
 * effect at the next call.
 */
#include "update/service_address.h"

#include "foundation/exceptions.h"
#include "foundation/setting_file.h"
#include "platform/text.h"
#include "transport/uri.h"

#include <mutex>
#include <string>
#include <string_view>

namespace Tev::SoftwareUpdate {

namespace {

// Indexed by selector, so the order must match the values of ServerSelector, and selector_count
// must match the length.
const char* const names[] = {"production", "development", "staging"};
constexpr int selector_count = 3;
// Far more than three addresses need; a larger file is not this setting.
constexpr uint4 max_file_size = 16384;

// The lock guards the addresses; an empty one means that none is set and the file decides.
struct Overrides {
    std::mutex lock;
    StrAsc addresses[selector_count];
};

Overrides& overrides()
{
    static auto* values = new Overrides;   // never destroyed, like every process-wide object
    return *values;
}

bool is_known(int selector) { return selector >= 0 && selector < selector_count; }

// The address without trailing "/"; empty when it is not an http or https
// address with a host.
StrAsc checked_address(std::string_view text)
{
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    StrAsc address(text);
    try {
        Uri uri(address);
        bool web = uri.get_protocol().compare("http", false) == 0 || uri.get_protocol().compare("https", false) == 0;
        if (!web || uri.get_host().empty() || address.find("://") >= address.length())
            return StrAsc();
    } catch (const std::exception&) {
        return StrAsc();
    }
    return address;
}

StrAsc setting_text(const char* selector_text)
{
    StrAsc text("the update service's ");
    text += selector_text;
    text += " address";
    return text;
}

// The selector's line of the file; throws when there is none.
StrAsc read_from_file(int selector)
{
    // The file is located anew on each call, so a changed environment variable is followed too.
    std::filesystem::path path = SettingFile::locate(ServiceAddress::file_variable, ServiceAddress::file_name);
    StrBin bytes;
    if (!SettingFile::read_text(path, bytes, max_file_size)) {
        StrAsc message("No address of the update service is set up: the file ");
        message += SettingFile::quoted(path);
        message += " cannot be read. Put a line such as \"production https://host:port\" there, or name the file "
                   "in the environment variable ";
        message += ServiceAddress::file_variable;
        message += ".";
        throw MsgExcept(message);
    }
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.length());
    // Both views point into bytes, which therefore has to stay alive and unchanged until the
    // address is copied out below.
    std::string_view found;
    bool have = false;
    while (!content.empty()) {
        std::size_t end = content.find('\n');
        // On a last line without a newline, end is npos: substr then takes the whole rest, and
        // content becomes empty, which ends the loop.
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        std::size_t start = 0;
        // Trimming both ends lets indented lines match and drops the "\r" of a "\r\n" line end.
        while (start < line.size() && Platform::is_space(static_cast<unsigned char>(line[start])))
            ++start;
        line.remove_prefix(start);
        while (!line.empty() && Platform::is_space(static_cast<unsigned char>(line.back())))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t gap = 0;
        while (gap < line.size() && !Platform::is_space(static_cast<unsigned char>(line[gap])))
            ++gap;
        if (!Platform::equal_no_case(line.substr(0, gap), names[selector]))
            continue;
        // The value is the whole rest of the line, so a remark after the address would become part
        // of it.
        std::string_view value = line.substr(gap);
        while (!value.empty() && Platform::is_space(static_cast<unsigned char>(value.front())))
            value.remove_prefix(1);
        // The search goes on after a match, so the last matching line counts even when its address
        // is bad; an earlier good one is not used instead.
        found = value;
        have = true;
    }
    // A line with the name alone sets have and leaves found empty, so it ends in the "not an http
    // or https address" error below and not in this one.
    if (!have) {
        StrAsc message("The file ");
        message += SettingFile::quoted(path);
        message += " names no ";
        message += setting_text(names[selector]);
        message += ": add a line \"";
        message += names[selector];
        message += " https://host:port\".";
        throw MsgExcept(message);
    }
    // Only the chosen line is checked; a bad address of another selector does no harm here.
    StrAsc address = checked_address(found);
    if (address.empty()) {
        StrAsc message("The ");
        message += setting_text(names[selector]);
        message += " in ";
        message += SettingFile::quoted(path);
        message += " is not an http or https address.";
        throw MsgExcept(message);
    }
    return address;
}

} // namespace

const char* ServiceAddress::selector_name(int selector) { return is_known(selector) ? names[selector] : nullptr; }

StrAsc ServiceAddress::get(int selector)
{
    if (!is_known(selector))
        throw MsgExcept("Unknown update server selector");
    {
        // The inner block releases the lock before the file is read, so a slow disk does not hold
        // up other callers. The result is made while the lock is still held.
        Overrides& values = overrides();
        std::lock_guard<std::mutex> guard(values.lock);
        if (!values.addresses[selector].empty())
            return values.addresses[selector];
    }
    return read_from_file(selector);
}

void ServiceAddress::set(int selector, const StrAsc& address)
{
    if (!is_known(selector))
        throw MsgExcept("Unknown update server selector");
    // Checking comes before the lock and the store, so a refused address leaves the earlier one in
    // place. With an empty argument checked stays empty, and storing that removes the setting.
    StrAsc checked;
    if (!address.empty()) {
        checked = checked_address(address.view());
        if (checked.empty()) {
            StrAsc message("The ");
            message += setting_text(names[selector]);
            message += " must be an http or https address.";
            throw MsgExcept(message);
        }
    }
    Overrides& values = overrides();
    std::lock_guard<std::mutex> guard(values.lock);
    values.addresses[selector] = checked;
}

} // namespace Tev::SoftwareUpdate
