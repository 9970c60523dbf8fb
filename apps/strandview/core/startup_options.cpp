#include "apps/strandview/core/startup_options.h"

#include "foundation/command_line.h"

namespace Strandview {

namespace {

constexpr const char* option_server = "Server";
constexpr const char* option_work_dir = "WorkDir";
constexpr const char* option_user = "User";
constexpr const char* option_password = "Password";
constexpr const char* option_write_strings = "write-strings";
constexpr const char* option_help = "help";

// Every option, as "--help" and a refused option name them.
const char* const options_named = "--Server, --User, --Password, --WorkDir, --write-strings and --help";

} // namespace

StartupOptions read_startup_options(const char* command_line)
{
    Tev::CommandLine parser;
    for (const char* name :
         {option_server, option_work_dir, option_user, option_password, option_write_strings, option_help})
        parser.add_expected_option(name);
    StrUni text(StrAsc(command_line ? command_line : ""), true);
    parser.parse(text.c_str());

    StartupOptions options;
    StrAsc value;
    if (parser.get_option_value(option_help, value)) {
        options.help = true;
        return options;
    }
    if (parser.get_option_value(option_write_strings, value)) {
        options.strings_folder = value;
        return options;
    }
    if (parser.get_option_value(option_server, value)) {
        options.server = value;
        options.login_given = true;
    }
    if (parser.get_option_value(option_user, value)) {
        options.user_name = StrUni(value, true);
        options.login_given = true;
    }
    if (parser.get_option_value(option_password, value)) {
        options.password = StrUni(value, true);
        options.login_given = true;
    }
    return options;
}

void store_command_line_login(const StartupOptions& options, Tev::LoginManager& store)
{
    if (!options.login_given)
        return;
    store.load();
    store.add_login(options.server, options.user_name, options.password, true, true);
}

StrAsc command_line_error(const std::exception& error)
{
    StrAsc text(error.what());
    if (auto unknown = dynamic_cast<const Tev::CommandLine::ExcUnknownOption*>(&error)) {
        text += " \"--";
        text += unknown->option_name();
        text += "\"; the options are ";
        text += options_named;
        text += ".";
    }
    return text;
}

StrAsc startup_options_help()
{
    return "Strandview shows the Pelgram network of a Harvex server's router as a graph.\n\n"
           "strandview [--Server=HOST[:PORT]] [--User=NAME] [--Password=PASSWORD] [--WorkDir=FOLDER]\n"
           "strandview --write-strings=FOLDER\n"
           "strandview --help\n\n"
           "--Server=HOST[:PORT]   the server to log on to (port 6789 unless given); with --User or\n"
           "                       --Password, that log-on is remembered and made without asking\n"
           "--User=NAME            the user name of that log-on\n"
           "--Password=PASSWORD    its password\n"
           "--WorkDir=FOLDER       accepted and without effect (the working folder is the settings')\n"
           "--write-strings=FOLDER writes the English texts of every section into the folder and ends\n"
           "--help                 says this and ends\n\n"
           "Option names match in any letter case; a value follows \"=\" or \":\".";
}

} // namespace Strandview
