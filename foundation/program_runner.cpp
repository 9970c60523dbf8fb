#include "foundation/program_runner.h"

#include "foundation/exceptions.h"
#include "foundation/text_helpers.h"
#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/process.h"

#include <algorithm>
#include <string>

namespace Tev::Win32 {

namespace {

std::string utf8(const StrUni& text)
{
    StrAsc converted = text.to_utf8();
    return std::string(converted.c_str(), converted.length());
}

// How often a wait looks for a stop request.
constexpr uint4 wait_slice_ms = 100;

} // namespace


ProgramRunner::ProgramRunner(EventReceiver* client, const StrAsc& program, const StrAsc& parameters,
                             uint4 timeout_ms, int4 show_command, bool on_thread, bool detach, const StrAsc& verb)
    : client(client), program(program, true), parameters(parameters, true), timeout(timeout_ms),
      show_command(show_command), verb(verb, true), stop_requested(false), on_thread(on_thread), detach(detach),
      exit_code(0)
{
}

ProgramRunner::~ProgramRunner() { ProgramRunner::wait_for_end(); }

void ProgramRunner::start()
{
    stop_requested = false;
    if (on_thread)
        Thread::start();
    else
        execute();
}

void ProgramRunner::wait_for_end()
{
    stop_requested = true;
    Thread::wait_for_end();
}

void ProgramRunner::execute()
{
    exit_code = 0;
    start_failure = StrAsc();
    start_error = 0;
    uint4 outcome = event_program_ended::outcome_not_waited;
    StrAsc failure_text;
    Platform::ChildProcess child;
    if (!child.start(Platform::shell_arguments(utf8(program), utf8(parameters)))) {
        outcome = event_program_ended::outcome_start_failed;
        start_error = Platform::get_last_error();
        failure_text = OsException::format("program start failed", start_error);
        start_failure = failure_text;
        Platform::set_last_error(0);
    } else {
        uint4 started = Platform::tick_count();
        while (!detach && !stop_requested.load()) {
            uint4 slice = wait_slice_ms;
            if (timeout != no_time_limit) {
                uint4 elapsed = counter_elapsed(started);
                if (elapsed >= timeout)
                    break;
                slice = std::min(slice, timeout - elapsed);
            }
            auto waited = child.wait(slice);
            if (waited == Platform::ChildProcess::WaitResult::ended) {
                outcome = event_program_ended::outcome_ended;
                exit_code = child.exit_code();
                break;
            }
            if (waited == Platform::ChildProcess::WaitResult::failed)
                break;
        }
        if (detach)
            child.detach();
        else if (outcome != event_program_ended::outcome_ended)
            child.terminate();   // the exit code stays 0
    }
    last_outcome = outcome;
    if (client != nullptr && InstanceValidator::is_valid_instance<EventReceiver>(client)) {
        try {
            (new event_program_ended(client, this, outcome, failure_text, exit_code.load()))->post(true);
        } catch (Event::BadPost&) {
        }
    }
}

} // namespace Tev::Win32
