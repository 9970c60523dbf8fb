// Tev::Win32::ProgramRunner starts another program, or opens a document or a
// folder the desktop's way, optionally waits for it to end within a time
// limit, and reports the outcome to a client as the posted event
// event_program_ended. It runs on the caller's thread or on a thread of its
// own; the report always arrives on the GUI thread through the dispatcher.
// A failed start can also be read from the runner itself once the run is
// over (get_start_failure), for callers whose loop cannot take the report.
//
// Programs start with an argument vector made from the parameter text by
// the Windows command-line rules (platform/process.h), never through a
// command interpreter. A program still running when the wait ends early
// (time-out or stop) is ended together with what it started. The show
// command and the verb have no effect here: windows open as their programs
// choose.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/thread.h"

#include <atomic>

namespace Tev::Win32 {

class ProgramRunner : public Tev::Thread {
public:
    class event_program_ended : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Tev::Win32::ProgramRunner", "event_program_ended");

        enum outcome_type : uint4 {
            outcome_ended = 0,          // it ended while waited for; exit_code is valid
            outcome_start_failed = 2,   // failure_text says why
            outcome_not_waited = 3,     // time-out, stop or detach
        };

        event_program_ended(EventReceiver* client, ProgramRunner* runner, uint4 outcome, const StrAsc& failure_text,
                            uint4 exit_code)
            : Event(event_id, client), outcome(outcome), failure_text(failure_text), exit_code(exit_code),
              runner(runner)
        {
        }

        uint4 outcome;
        StrAsc failure_text;
        uint4 exit_code;
        ProgramRunner* runner;
    };

    // Show command values the callers pass (SW_ constants).
    static constexpr int4 show_normal = 1;
    static constexpr int4 show = 5;
    // A time-out without a limit.
    static constexpr uint4 no_time_limit = 0xFFFFFFFF;

    // Texts are UTF-8. Nothing starts yet. A null client gets no report.
    ProgramRunner(EventReceiver* client, const StrAsc& program, const StrAsc& parameters = StrAsc(),
                  uint4 timeout_ms = no_time_limit, int4 show_command = show_normal, bool on_thread = false,
                  bool detach = false, const StrAsc& verb = StrAsc("open"));
    // Stops a wait in progress (ending the program) and waits for the thread.
    ~ProgramRunner() override;

    // On its own thread: starts the thread and returns. Otherwise runs on the
    // caller's thread and returns when the run is over.
    void start() override;
    // Stops the wait (noticed within 100 ms) and waits for the thread to end.
    void wait_for_end() override;
    // Stops the wait as wait_for_end does, without waiting: the program is
    // ended within 100 ms and the report (not waited) comes as ever.
    void request_stop() { stop_requested = true; }

    uint4 get_exit_code() const { return exit_code.load(); }
    // How the last run ended (event_program_ended's outcome), for callers
    // that take no report; read once start() returned on the caller's thread.
    uint4 get_outcome() const { return last_outcome.load(); }
    // Why the last run could not start the program (the report's failure
    // text) and the system's error code; empty and 0 when it started. Set
    // before start() returns on the caller's thread, so a caller without an
    // event loop (a modal dialog) learns of the failure at once; on a thread
    // of its own, read after wait_for_end().
    const StrAsc& get_start_failure() const { return start_failure; }
    uint4 get_start_error() const { return start_error; }
    const StrUni& get_program() const { return program; }
    const StrUni& get_parameters() const { return parameters; }

protected:
    void execute() override;

private:
    EventReceiver* client;
    StrUni program;
    StrUni parameters;
    uint4 timeout;
    int4 show_command;
    StrUni verb;
    std::atomic<bool> stop_requested;
    bool on_thread;
    bool detach;
    std::atomic<uint4> exit_code;
    std::atomic<uint4> last_outcome{event_program_ended::outcome_not_waited};
    StrAsc start_failure;
    uint4 start_error = 0;
};

} // namespace Tev::Win32
