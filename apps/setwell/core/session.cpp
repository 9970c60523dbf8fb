#include "apps/setwell/core/session.h"

#include "foundation/command_line.h"
#include "foundation/protected_text.h"
#include "platform/process.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace Setwell {

namespace {

unsigned char upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

uint2 read_port(const StrAsc& text)
{
    std::string digits(text.c_str());
    // The refusal names what was given and what is taken.
    auto refuse = [&] {
        throw std::invalid_argument("invalid server port \"" + digits + "\": give a number from 1 to 65535");
    };
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        refuse();
    const unsigned long port = std::stoul(digits);
    if (port == 0 || port > 65535)
        refuse();
    return static_cast<uint2>(port);
}

const char* const option_names[] = {"server-address", "server-port", "user-name", "password", "station", "write-strings"};

// A hand-off line stands the value between braces as it is.
void check_carried(const StrAsc& value, const char* option)
{
    std::string text(value.c_str());
    if (text.find_first_of("{}\"\r\n") != std::string::npos)
        throw std::invalid_argument(std::string("the ") + option +
                                    " holds a brace, a double quote or a line end, which a session request cannot carry");
}

} // namespace

bool KeyLess::operator()(const StrAsc& a, const StrAsc& b) const
{
    const uint4 common = a.length() < b.length() ? a.length() : b.length();
    for (uint4 i = 0; i < common; ++i) {
        const unsigned char x = upper(static_cast<unsigned char>(a[i]));
        const unsigned char y = upper(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.length() < b.length();
}

Session::Session(const StrAsc& command_line)
{
    Tev::CommandLine parser;
    for (const char* name : option_names)
        parser.add_expected_option(name);
    const StrUni wide(command_line, true);
    try {
        parser.parse(wide.c_str());
    } catch (const Tev::CommandLine::ExcUnknownOption& unknown) {
        const std::size_t count = std::size(option_names);
        std::string known;
        for (std::size_t i = 0; i < count; ++i)
            known += std::string(i == 0 ? "" : i + 1 == count ? " and " : ", ") + "--" + option_names[i];
        throw std::invalid_argument("unrecognised command line option \"--" + std::string(unknown.option_name().c_str()) +
                                    "\"; the options are " + known);
    }

    StrAsc value;
    if (parser.get_option_value("server-address", value)) {
        check_carried(value, "server address");
        server_address = value;
    }
    if (parser.get_option_value("server-port", value))
        server_port = read_port(value);
    if (parser.get_option_value("user-name", value)) {
        check_carried(value, "user name");
        user_name = StrUni(value, true);
    }
    if (parser.get_option_value("password", value))
        password = StrUni(value, true);
    if (parser.get_option_value("station", value)) {
        check_carried(value, "station");
        station = StrUni(value, true);
    }
    if (parser.get_option_value("write-strings", value)) {
        strings_folder = value;
        write_strings = true;
    }
    key = server_address;
    key += "_";
    key += station.to_utf8_joined();
}

void Session::write(std::ostream& out) const
{
    out << "--server-address={" << server_address << "} --server-port=" << server_port << " --station={"
        << station.to_utf8_joined() << "}";
    if (user_name.length() != 0)
        out << " --user-name={" << user_name.to_utf8_joined() << "}";
    if (password.length() != 0)
        out << " --password={" << encode_protected_text(password) << "}";
    out << "\n";
    out.flush();
}

void Session::unprotect_password()
{
    password = StrUni(decode_protected_text(password.to_utf8_joined()), true);
}

namespace {

// Opening braces less closing ones.
long brace_depth(const std::string& text)
{
    long depth = 0;
    for (char c : text)
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    return depth;
}

} // namespace

std::vector<StrAsc> join_braced_arguments(const std::vector<StrAsc>& arguments)
{
    std::vector<StrAsc> joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument(arguments[i].c_str(), arguments[i].length());
        const std::size_t sign = argument.rfind("--", 0) == 0 ? argument.find_first_of("=:") : std::string::npos;
        if (sign == std::string::npos || argument.compare(sign + 1, 1, "{") != 0) {
            joined.push_back(arguments[i]);
            continue;
        }
        std::string value = argument.substr(sign + 1);
        std::size_t last = i;
        while (brace_depth(value) > 0 && last + 1 < arguments.size()) {
            ++last;
            value += " ";
            value.append(arguments[last].c_str(), arguments[last].length());
        }
        if (brace_depth(value) != 0 || value.back() != '}') {
            joined.push_back(arguments[i]);   // as it came: the parse says what is wrong
            continue;
        }
        i = last;
        const std::string option = argument.substr(0, sign + 1) + value.substr(1, value.size() - 2);
        joined.emplace_back(option.data(), uint4(option.size()));
    }
    return joined;
}

StrAsc own_command_line()
{
    std::vector<StrAsc> arguments;
    for (const std::string& argument : Tev::Platform::own_arguments())
        arguments.emplace_back(argument.data(), uint4(argument.size()));
    return Tev::CommandLine::command_line_text(join_braced_arguments(arguments));
}

std::vector<SessionHandle> read_requests(const std::vector<std::string>& lines)
{
    std::vector<SessionHandle> requests;
    for (const std::string& line : lines) {
        try {
            SessionHandle request(new Session(StrAsc(line.c_str())));
            request->unprotect_password();
            if (request->station.length() != 0)   // only a start with a station hands over
                requests.push_back(request);
        } catch (const std::exception&) {
            // Dropped without a word: a later start can ask again.
        }
    }
    return requests;
}

SessionHandle SessionTable::take(const SessionHandle& request)
{
    auto found = sessions.find(request->key);
    if (found != sessions.end())
        return found->second;
    sessions.emplace(request->key, request);
    return request;
}

bool SessionTable::remove(const Session& session)
{
    auto found = sessions.find(session.key);
    if (found == sessions.end())
        return true;
    sessions.erase(found);
    return !sessions.empty();
}

SessionHandle SessionTable::find(const StrAsc& key) const
{
    auto found = sessions.find(key);
    return found == sessions.end() ? SessionHandle() : found->second;
}

} // namespace Setwell
