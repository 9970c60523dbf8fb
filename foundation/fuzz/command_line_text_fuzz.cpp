// libFuzzer entry point of the command-line text builder: the input is an
// argument list (arguments separated by zero bytes). Either the builder
// refuses an argument, or parsing its text gives back exactly the positional
// arguments and the options' values of the list.
#include "foundation/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<StrAsc> arguments;
    std::vector<std::string> positional;
    std::map<StrAsc, std::string, Tev::LessNoCase> options;
    Tev::CommandLine line;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        std::string argument = input.substr(start, end - start);
        arguments.emplace_back(argument.data(), uint4(argument.size()));
        if (argument.size() >= 2 && argument[0] == '-' && argument[1] == '-') {
            std::size_t separator = argument.find_first_of("=:", 2);
            std::string name = argument.substr(2, separator == std::string::npos ? std::string::npos : separator - 2);
            StrAsc key(name.data(), uint4(name.size()));
            line.add_expected_option(key);
            options[key] = separator == std::string::npos ? std::string() : argument.substr(separator + 1);
        } else {
            positional.push_back(argument);
        }
        start = end + 1;
    }
    StrAsc text;
    try {
        text = Tev::CommandLine::command_line_text(arguments);
    } catch (const Tev::MsgExcept&) {
        return 0;
    }
    line.parse(StrUni(text, true).c_str()); // must not throw
    StrAsc value;
    if (line.argument_count() != positional.size())
        std::abort();
    for (unsigned i = 0; i < positional.size(); ++i)
        if (!line.get_argument(value, i) || std::string(value.c_str(), value.length()) != positional[i])
            std::abort();
    for (const auto& [name, expected] : options)
        if (!line.get_option_value(name, value) || std::string(value.c_str(), value.length()) != expected)
            std::abort();
    return 0;
}
