// One program's start against the toolkit's minimal frame program, each in a
// fresh process with a private home, to the first window shown (built for
// each program by tev_startup_bench, testsupport/gui/CMakeLists.txt). A
// second row starts the toolkit alone making the same widgets as the
// program's first window (first_window_widgets, widget_replica): the least
// a start showing that window takes, with no program behind it; the third
// sets the program beside that start (goal: within 1.2 times it).
//   <program>_startup_bench [--rounds=N] [PATH]
// PATH: another build of the program (an earlier one, say) in its place.
#include "testsupport/gui/first_window.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    std::unique_ptr<Tev::Testing::DemoServer> server;
    if (std::string(TEV_STARTUP_STANDIN).size() > 0)
        server = std::make_unique<Tev::Testing::DemoServer>(TEV_STARTUP_STANDIN);
    std::vector<std::string> program{argc > 1 ? argv[1] : TEV_STARTUP_PROGRAM};
    for (const char* argument : {TEV_STARTUP_ARGUMENTS})
        if (*argument != '\0')
            program.push_back(argument);
    Tev::Testing::print_first_window_row(std::cout, TEV_STARTUP_NAME, program, TEV_MINIMAL_FRAME, options.rounds);
    const std::string widgets = (std::filesystem::temp_directory_path()
                                 / ("tev-first-window-" + std::to_string(getpid()) + ".txt"))
                                    .string();
    if (Tev::Testing::describe_first_window(program, TEV_FIRST_WINDOW_WIDGETS, widgets)) {
        const std::vector<std::string> replica{TEV_WIDGET_REPLICA, widgets};
        Tev::Testing::print_first_window_row(std::cout, std::string(TEV_STARTUP_NAME) + "'s widgets made by the toolkit alone",
                                             replica, TEV_MINIMAL_FRAME, options.rounds);
        Tev::Testing::print_first_window_row(std::cout, TEV_STARTUP_NAME, program, replica,
                                             "the toolkit alone making the same first-window widgets, started the same way",
                                             options.rounds, 1.2);
    }
    std::filesystem::remove(widgets);
    std::cout << "load average " << Tev::Testing::load_average() << "\n";
    return 0;
}
