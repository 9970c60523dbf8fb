// Strandview's command line: "--Server", "--User" and "--Password" (a login
// the launcher or a shortcut hands over), "--WorkDir" (accepted, without
// effect: the working folder comes from the registry) and "--write-strings"
// (the English string files into a folder, then the program ends), and
// "--help" (the options said, then the program ends). Option names match in
// any letter case; an argument with one dash is a plain argument and is
// ignored.
#pragma once

#include "foundation/login_manager.h"
#include "foundation/strings.h"

#include <exception>
#include <optional>

namespace Strandview {

struct StartupOptions {
    // "--help": the options are said and the program ends.
    bool help = false;
    // "--write-strings": the folder to write the string files into.
    std::optional<StrAsc> strings_folder;
    // One of server, user and password was given.
    bool login_given = false;
    StrAsc server{"localhost"};
    StrUni user_name;
    StrUni password;
};

// Reads the process command line (Tev::CommandLine's text form, program
// first). Throws what Tev::CommandLine::parse throws: an undeclared option,
// unmatched braces or quotation marks.
StartupOptions read_startup_options(const char* command_line);

// A login given on the command line becomes the store's current login:
// the store is read from its file, then the login goes first, remembered,
// with automatic log-on set (the store saves its file). Without one the
// store is left as its file has it. Throws what the store's save throws.
void store_command_line_login(const StartupOptions& options, Tev::LoginManager& store);

// The reason a command line was refused, for the user: the exception's
// text, with the option's name and the options there are when it was not
// declared.
StrAsc command_line_error(const std::exception& error);

// What "--help" says: the options and what each does.
StrAsc startup_options_help();

} // namespace Strandview
