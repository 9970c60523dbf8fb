#include "foundation/command_line.h"

#include "platform/process.h"
#include "platform/text.h"

#include <mutex>
#include <string>

namespace Tev {

namespace {

// White space as the wide classification of a UTF-8 C library has it, but
// the same whatever the process locale: ASCII white space and the Unicode
// separators, without the no-break spaces.
bool is_wide_space(char16_t c)
{
    if (c < 0x80)
        return Platform::is_space(c);
    switch (c) {
    case 0x0085: case 0x1680: case 0x2028: case 0x2029: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A && c != 0x2007;
    }
}

enum class State { between, comment, dash, option_name, argument, option_value };

// Whether the parser reads the text back as it stands: no white space and
// none of the grouping characters; a positional argument also must not
// start as an option or a comment would.
bool stands_alone(const StrUni& text, bool positional)
{
    if (text.empty() || (positional && (text[0] == u'-' || text[0] == u'#')))
        return false;
    for (uint4 i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        if (c == u'"' || c == u'{' || c == u'}' || is_wide_space(c))
            return false;
    }
    return true;
}

// Appends the text grouped so that the parser gives it back: runs without
// double quotes in double quotes (everything else is plain there), each
// double quote in braces (where quotes are plain).
void append_grouped(StrUni& out, const StrUni& text, bool positional)
{
    if (stands_alone(text, positional)) {
        out.append(text);
        return;
    }
    if (text.empty()) {
        out.append(u"\"\"", 2);
        return;
    }
    bool in_quotes = false;
    for (uint4 i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        if (c == u'"') {
            if (in_quotes)
                out.append(u'"');
            in_quotes = false;
            out.append(u"{\"}", 3);
        } else {
            if (!in_quotes)
                out.append(u'"');
            in_quotes = true;
            out.append(c);
        }
    }
    if (in_quotes)
        out.append(u'"');
}

MsgExcept cannot_carry(std::size_t position, const char* why)
{
    std::string text = "The program's argument " + std::to_string(position) +
                       " cannot be passed on as command-line text: " + why;
    return MsgExcept(text.c_str());
}

} // namespace

void CommandLine::add_expected_option(const StrAsc& name)
{
    expected_options.insert(name);
}

void CommandLine::parse(const char16_t* text)
{
    option_values.clear();
    arguments.clear();
    if (text == nullptr)
        return;

    State state = State::between;
    StrUni token;
    StrAsc option;
    bool quoted = false;
    unsigned depth = 0;

    auto take_option_name = [&]() {
        StrAsc name = token.to_utf8_joined();
        if (expected_options.find(name) == expected_options.end())
            throw ExcUnknownOption(name);
        option = name;
        token.clear();
    };
    auto store_token = [&]() {
        if (state == State::argument)
            arguments.push_back(token.to_utf8_joined());
        else
            option_values[option] = token.to_utf8_joined();
        token.clear();
    };

    for (const char16_t* pos = text; *pos;) {
        char16_t c = *pos;
        switch (state) {
        case State::between:
            if (c == u'-')
                state = State::dash;
            else if (c == u'#')
                state = State::comment;
            else if (!is_wide_space(c)) {
                state = State::argument;
                continue; // the same character again, as part of the argument
            }
            break;
        case State::comment:
            if (c == u'\n')
                state = State::between;
            break;
        case State::dash:
            if (c == u'-')
                state = State::option_name;
            else {
                token.append(u'-');
                state = State::argument;
                continue;
            }
            break;
        case State::option_name:
            if (is_wide_space(c)) {
                take_option_name();
                option_values[option] = StrAsc();
                state = State::between;
            } else if (c == u'=' || c == u':') {
                take_option_name();
                state = State::option_value;
            } else
                token.append(c);
            break;
        case State::argument:
        case State::option_value:
            if (c == u'{' && !quoted) {
                if (depth++ > 0)
                    token.append(c);
            } else if (c == u'}' && !quoted) {
                if (depth == 0)
                    throw MsgExcept("Unmatched braces in input");
                if (--depth > 0)
                    token.append(c);
            } else if (c == u'"' && depth == 0)
                quoted = !quoted;
            else if (is_wide_space(c) && !quoted && depth == 0) {
                store_token();
                state = State::between;
            } else
                token.append(c);
            break;
        }
        ++pos;
    }

    if (quoted)
        throw MsgExcept("Unmatched quotation marks in input");
    if (depth > 0)
        throw MsgExcept("Unmatched braces in input");
    switch (state) {
    case State::argument:
    case State::option_value:
        store_token();
        break;
    case State::option_name:
        if (!token.empty()) {
            take_option_name();
            option_values[option] = StrAsc();
        }
        break;
    default:
        break;
    }
}

StrAsc CommandLine::command_line_text(const std::vector<StrAsc>& arguments)
{
    StrUni text;
    for (std::size_t position = 0; position < arguments.size(); ++position) {
        const StrAsc& argument = arguments[position];
        StrUni units(argument, true);
        // Parsed values come back as UTF-8; bytes that do not decode to the
        // same text would come back as something else.
        if (!(units.to_utf8_joined().view() == argument.view()))
            throw cannot_carry(position, "it is not UTF-8 text");
        if (position > 0)
            text.append(u' ');
        if (units.length() >= 2 && units[0] == u'-' && units[1] == u'-') {
            uint4 end = 2;
            while (end < units.length() && units[end] != u'=' && units[end] != u':')
                ++end;
            StrUni name = units.sub(2, end - 2);
            bool fits = !name.empty();
            for (uint4 i = 0; fits && i < name.length(); ++i)
                fits = !is_wide_space(name[i]);
            if (!fits)
                throw cannot_carry(position, "an option needs a name without white space");
            text.append(units.data(), end);
            if (end < units.length()) {
                text.append(units[end]);
                append_grouped(text, units.sub(end + 1), false);
            }
        } else {
            append_grouped(text, units, true);
        }
    }
    return text.to_utf8_joined();
}

const char* CommandLine::get_command_line()
{
    // Filled once, before other threads exist as a rule; the lock keeps a
    // late first call safe all the same.
    static std::mutex lock;
    static StrAsc* cache = new StrAsc; // never destroyed: the text outlives every caller
    std::lock_guard<std::mutex> hold(lock);
    if (cache->length() == 0) {
        std::vector<StrAsc> arguments;
        for (const std::string& argument : Platform::own_arguments())
            arguments.emplace_back(argument.data(), uint4(argument.size()));
        *cache = command_line_text(arguments);
    }
    return cache->c_str();
}

bool CommandLine::get_argument(StrAsc& out, unsigned index) const
{
    if (index >= arguments.size())
        return false;
    out = arguments[index];
    return true;
}

bool CommandLine::get_option_value(const StrAsc& name, StrAsc& out) const
{
    auto found = option_values.find(name);
    if (found == option_values.end())
        return false;
    out = found->second;
    return true;
}

} // namespace Tev
