#include "foundation/command_line.h"

#include "platform/text.h"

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
        StrAsc name = token.to_utf8();
        if (expected_options.find(name) == expected_options.end())
            throw ExcUnknownOption(name);
        option = name;
        token.clear();
    };
    auto store_token = [&]() {
        if (state == State::argument)
            arguments.push_back(token.to_utf8());
        else
            option_values[option] = token.to_utf8();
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
