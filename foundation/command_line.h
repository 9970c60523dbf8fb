// Parser of command-line style texts: positional arguments and options
// written with two dashes (--name, --name=value, --name:value), double quotes
// and braces for grouping, and "#" comments up to the end of the line. Only
// options declared beforehand are accepted; option names match without regard
// to letter case. Used for program command lines and for the text forms of
// several server settings.
#pragma once

#include "foundation/exceptions.h"
#include "foundation/strings.h"

#include <exception>
#include <map>
#include <set>
#include <vector>

namespace Tev {

class CommandLine {
public:
    // An option that was not declared; what() is always the same text, the
    // offending name is in option_name().
    class ExcUnknownOption : public std::exception {
    public:
        explicit ExcUnknownOption(const StrAsc& name) : name(name) {}
        const char* what() const noexcept override { return "Unrecognised command line option"; }
        const StrAsc& option_name() const noexcept { return name; }

    private:
        StrAsc name;
    };

    CommandLine() = default;
    virtual ~CommandLine() = default;

    // Declares an option name (without the dashes); a name already declared
    // is not added twice.
    void add_expected_option(const StrAsc& name);

    // Forgets earlier arguments and option values (the declared options stay)
    // and scans the NUL-terminated UTF-16 text; a null pointer is an empty
    // text. Throws MsgExcept for unmatched braces or quotation marks and
    // ExcUnknownOption for an option not declared; what was stored before the
    // failing character stays.
    void parse(const char16_t* text);

    // The argument at that position; false when there is none.
    bool get_argument(StrAsc& out, unsigned index) const;
    // The value of an option that was given (empty when given without one);
    // false when it was not given.
    bool get_option_value(const StrAsc& name, StrAsc& out) const;

    // Number of positional arguments of the last parse.
    unsigned argument_count() const { return unsigned(arguments.size()); }

    // The process's command line as one UTF-8 text: its own arguments
    // (Platform::own_arguments), program first, each written as
    // command_line_text writes it. Built on the first call and kept for the
    // life of the process (the same pointer every time). Throws what
    // command_line_text throws; a later call tries again.
    static const char* get_command_line();

    // The text whose parse gives back exactly these arguments: a "--name",
    // "--name=value" or "--name:value" argument as that option with that
    // value, any other as one positional argument, the grouping (double
    // quotes, braces) added only where a value needs it. An argument that no
    // grouping can carry as itself throws MsgExcept naming its position
    // (from 0): text that is not UTF-8, or an option name that is empty or
    // holds white space.
    static StrAsc command_line_text(const std::vector<StrAsc>& arguments);

private:
    std::set<StrAsc, LessNoCase> expected_options;
    std::map<StrAsc, StrAsc, LessNoCase> option_values;
    std::vector<StrAsc> arguments;
};

} // namespace Tev
