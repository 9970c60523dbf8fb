// For start-up benchmark programs (run by hand, on a display such as the one
// testsupport/gui/xvfb_test_launcher.sh gives): the time from starting a
// program in a fresh process to the first window of it that the X server
// maps, and a row of one program's start against the toolkit's minimal frame
// program (testsupport/gui/minimal_frame) started the same way. Each start
// has a private home of its own, new every time, holding only the key file
// the programs protect stored passwords with, so that no start reads what
// an earlier one saved.
#pragma once

#include "testsupport/bench_pairs.h"

#include <X11/Xlib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace Tev::Testing {

// A home folder with the user's stored-secret key (as ./run.sh makes it),
// removed at the end of the scope.
class PrivateHome {
public:
    PrivateHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tev-start-home.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        path = pattern;
        const std::filesystem::path key_folder = std::filesystem::path(path) / ".config" / "tev";
        std::filesystem::create_directories(key_folder);
        chmod(key_folder.c_str(), 0700);
        const std::filesystem::path key = key_folder / "stored-secret.key";
        std::ofstream(key) << "K7QW2M9R";
        chmod(key.c_str(), 0600);
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    const std::string& get_path() const { return path; }

private:
    std::string path;
};

// Starts the program (arguments[0], a path) in a process group of its own,
// with the private home, standard input and output on /dev/null and the
// given variables added to its environment: its process, or -1.
inline pid_t start_in_home(const std::vector<std::string>& arguments, const PrivateHome& home,
                           const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        setenv("HOME", home.get_path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
        unsetenv("TEV_STORED_SECRET_KEY_FILE");
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
        std::perror("fork");
    else
        setpgid(child, child);
    return child;
}

// Seconds from the start of the program (arguments[0], a path) to the map
// of its first top-level window, or a negative number when none is mapped
// within a minute (the reason on standard error). The program is then
// stopped: it and the processes it started.
inline double time_first_window(const std::vector<std::string>& arguments)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display: run it under testsupport/gui/xvfb_test_launcher.sh\n");
        return -1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    PrivateHome home;
    const char* program = arguments.at(0).c_str();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = start_in_home(arguments, home);
    double seconds = -1;
    if (child > 0) {
        const auto end = start + std::chrono::seconds(60);
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        while (seconds < 0) {
            while (seconds < 0 && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect)
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            if (seconds >= 0)
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                std::fprintf(stderr, "%s showed no window within a minute\n", program);
                break;
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "%s ended before it showed a window\n", program);
                break;
            }
            poll(&connection, 1, int(std::min<long long>(left.count(), 100)));
        }
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);
    return seconds;
}

// The widgets of the program's first window, written to `file` as
// widget_description.h has them by the first_window_widgets preload `hook`,
// which ends the program there; false, the reason on standard error, when
// none are written within a minute.
inline bool describe_first_window(const std::vector<std::string>& arguments, const std::string& hook,
                                  const std::string& file)
{
    PrivateHome home;
    std::remove(file.c_str());
    // A sanitized program would refuse a preload before its runtime.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer_options = std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0";
    const pid_t child = start_in_home(arguments, home,
                                      {{"LD_PRELOAD", hook},
                                       {"TEV_FIRST_WINDOW_WIDGETS", file},
                                       {"ASAN_OPTIONS", sanitizer_options}});
    if (child < 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < end) {
        ended = waitpid(child, nullptr, WNOHANG) == child;
        if (!ended)
            usleep(10000);
    }
    kill(-child, SIGKILL);
    if (!ended)
        waitpid(child, nullptr, 0);
    std::error_code error;
    if (std::filesystem::file_size(file, error) > 0 && !error)
        return true;
    std::fprintf(stderr, "%s wrote no description of its first window\n", arguments.at(0).c_str());
    return false;
}

// The data-collection stand-in, started as ./run.sh starts it for Strandview
// and Setwell: with its demonstration network on 127.0.0.1:6789 when no
// server answers there (left as it is when one does), for as long as this
// lives.
class DemoServer {
public:
    explicit DemoServer(const std::string& standin)
    {
        if (answers())
            return;
        int input[2];
        if (pipe(input) != 0)
            return;
        server = fork();
        if (server == 0) {
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(standin.c_str(), standin.c_str(), "--demo", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        feed = input[1];
        for (int i = 0; i < 100 && !answers(); ++i)
            usleep(50000);
        if (!answers())
            std::fprintf(stderr, "the stand-in server did not start: the programs start without it\n");
    }
    ~DemoServer()
    {
        if (feed >= 0)
            close(feed);
        if (server > 0)
            waitpid(server, nullptr, 0);
    }
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

private:
    static bool answers()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(6789);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        return ok;
    }
    pid_t server = -1;
    int feed = -1;
};

// "row | <what>: first window | minimal frame program | ..." from rounds of
// both starts, in turns.
inline void print_first_window_row(std::ostream& out, const std::string& what,
                                   const std::vector<std::string>& ours, const std::vector<std::string>& peer,
                                   const std::string& peer_text, int rounds, double goal)
{
    if (time_first_window(peer) < 0)
        return;
    // The warm-up starts also leave the display's cached visuals made, which
    // the toolkit's first client on a new display makes for every later one.
    // A start is short and the shared machine uneven: four times the rounds.
    auto started = time_pair(4 * rounds, [&] { return time_first_window(ours); },
                             [&] { return time_first_window(peer); });
    print_row(out, what + ": first window, a fresh start", peer_text, started, Goal{goal});
}

inline void print_first_window_row(std::ostream& out, const std::string& what,
                                   const std::vector<std::string>& ours, const std::string& minimal_frame,
                                   int rounds, double goal = 1.5)
{
    print_first_window_row(out, what, ours, {minimal_frame}, "the toolkit's minimal frame program started the same way",
                           rounds, goal);
}

} // namespace Tev::Testing
