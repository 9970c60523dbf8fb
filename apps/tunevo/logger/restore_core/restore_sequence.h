// The order of a logger restore, without the toolkit or the server: the
// page starts each step through RestoreSequenceSteps and reports each end
// back; the sequence decides what follows, what is logged and how far the
// bars stand.
//
// Settings commit -> link close and the logger's server settings together
// -> the Pelgram port's baud rate (when one is given) -> the reboot wait
// (until the logger answers again, or it fails) -> each file -> the
// program commands -> complete. A file refused as an invalid file name
// (outcome 4) is logged and skipped, and a program command naming it is
// left out; any other failure stops the restore there, leaving only Cancel.
// A restore that stops, or is cancelled, once it has begun says that it is
// incomplete, what it restored and what not (report).
#pragma once

#include "apps/tunevo/logger/restore_core/restore_plan.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <cstddef>
#include <vector>

namespace Tev::Tunevo {

// What the restore page shows.
class RestoreView {
public:
    virtual ~RestoreView() = default;
    virtual void log(const StrAsc& text) = 0;
    virtual void show_step(const StrAsc& label, uint4 value, uint4 range) = 0;
    virtual void show_file(const StrAsc& detail, uint4 value, uint4 range) = 0;
    // The restore is over, done (complete: Finish is offered) or cancelled:
    // either way the connection must end once the wizard closes.
    virtual void restore_done(bool complete) = 0;
};

// The steps, started by the page, besides what it shows.
class RestoreSequenceSteps : public RestoreView {
public:
    virtual void start_commit() = 0;
    virtual void close_link() = 0;
    virtual void write_server_settings(const std::vector<ServerSettingWrite>& settings) = 0;
    virtual void start_reboot_wait() = 0;
    virtual void send_file(const FileToSend& file) = 0;
    virtual void run_program_command(const ProgramCommand& command) = 0;
};

class RestoreSequence {
public:
    enum class State { ready, committing, server_settings, reboot_wait, sending, program, complete, stopped };

    static constexpr uint4 outcome_success = 1;
    static constexpr uint4 outcome_invalid_file_name = 4;

    RestoreSequence(RestoreSequenceSteps& steps, RestorePlan plan);

    // Logs the settings change and starts the commit.
    void start();
    // A preparation that failed (a backup of another model, say): logged,
    // nothing is written to the logger and only Cancel is left.
    void refuse(const StrAsc& reason);

    void on_commit_complete(const std::vector<StrAsc>& messages);
    void on_commit_failed(const StrAsc& text);
    void on_link_closed();
    void on_settings_written();
    // The logger answers again after its reboot.
    void on_reboot_waited();
    // It did not within the wait's time-out: why (text 114, say).
    void on_reboot_failed(const StrAsc& text);
    void on_send_progress(uint4 bytes_sent);
    void on_send_complete(uint4 outcome, const StrAsc& text);
    void on_command_complete(uint4 outcome, const StrAsc& text);
    // Always allowed; what runs is abandoned by the page.
    void cancel();

    State state() const { return current; }
    // Back and Finish are refused while a step runs (the link close aside)
    // and after a failure; Finish is offered once complete.
    bool may_leave() const { return current == State::complete; }
    uint4 step_value() const { return step; }
    uint4 step_range() const { return plan.step_count(); }
    // Once the restore began and did not complete: that it is incomplete,
    // then what it restored and what not, a line each; else empty.
    StrAsc report() const;

private:
    void do_next_step();
    // A file refused by name was not sent: no program command may name it.
    bool was_skipped(const StrAsc& file_name) const;
    // Logs the text and the report, and tells the view the restore is over.
    void stop(const StrAsc& text);
    void tell_done(bool complete);

    RestoreSequenceSteps& steps;
    RestorePlan plan;
    State current = State::ready;
    uint4 step = 0;
    std::size_t next_file = 0;
    std::size_t next_command = 0;
    std::vector<StrAsc> skipped;
    uint4 file_size = 0;
    bool port_written = false;
    bool began = false;
    bool settings_restored = false;
    std::vector<StrAsc> sent;        // the files the logger took, in order
    std::vector<std::size_t> commands_done;   // of the plan's program commands
    bool told = false;
};

} // namespace Tev::Tunevo
