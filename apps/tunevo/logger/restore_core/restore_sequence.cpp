/*
 * Drives a restore as a state machine: each step is started through RestoreSequenceSteps, and the
 * matching on_ method moves on when the page reports its end. An end that does not fit the current
 * state is ignored, so late reports after a stop or cancel change nothing. do_next_step works
 * through the plan's files, then its commands, one for each call. What succeeded is noted in
 * settings_restored, sent and commands_done, from which report tells the user what was done and
 * what was left.
 */
#include "apps/tunevo/logger/restore_core/restore_sequence.h"

#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "platform/text.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Tev::Tunevo {

namespace {

const StrAsc& text(uint4 id) { return restore_strings().get_string(id); }

StrAsc joined(std::initializer_list<const char*> parts)
{
    std::string all;
    for (const char* part : parts)
        all += part;
    return StrAsc(std::string_view(all));
}

} // namespace

// The steps are held by reference and must outlive the sequence; the plan is its own.
RestoreSequence::RestoreSequence(RestoreSequenceSteps& steps, RestorePlan plan) : steps(steps), plan(std::move(plan))
{
}

void RestoreSequence::start()
{
    // A second start, or one after refuse or cancel, does nothing.
    if (current != State::ready)
        return;
    // The state changes before the step is started, so an end reported from within start_commit is
    // already accepted. The later steps keep the same order.
    current = State::committing;
    began = true;
    if (!plan.missing_files().empty())
        steps.log(missing_files_logged(plan.missing_files()));
    steps.log(text(RestoreText::changing_settings));
    steps.show_step(StrAsc(), 0, step_range());
    steps.show_file(text(RestoreText::changing_settings), 0, 1);
    steps.start_commit();
}

// began stays false, so no report follows, and the view is not yet told that the restore is over:
// cancel does that later.
void RestoreSequence::refuse(const StrAsc& reason)
{
    current = State::stopped;
    steps.log(joined({reason.c_str(), "\n"}));
}

void RestoreSequence::on_commit_complete(const std::vector<StrAsc>& messages)
{
    if (current != State::committing)
        return;
    for (const StrAsc& message : messages)
        steps.log(joined({"\n  ", message.c_str(), "\n"}));
    steps.log(text(RestoreText::success));
    settings_restored = true;
    current = State::server_settings;
    // Both are started without waiting in between; only on_settings_written moves the sequence on.
    steps.close_link();
    steps.write_server_settings(plan.logger_settings());
}

void RestoreSequence::on_commit_failed(const StrAsc& failure)
{
    if (current == State::committing)
        stop(joined({failure.c_str(), "\n"}));
}

void RestoreSequence::on_link_closed()
{
    // Its outcome tells nothing: the logger is rebooting anyway.
}

void RestoreSequence::on_settings_written()
{
    if (current != State::server_settings)
        return;
    // With a port setting this method is called twice in the same state: the first end starts the
    // port's write, the second finds port_written set and goes on to the reboot wait.
    if (plan.port_setting() && !port_written) {
        port_written = true;
        steps.write_server_settings({*plan.port_setting()});
        return;
    }
    // The settings change is the first step of the bar and the reboot the second; each file taken
    // and each command done adds one.
    step = 1;
    current = State::reboot_wait;
    steps.show_step(text(RestoreText::waiting_for_reboot), step, step_range());
    steps.log(text(RestoreText::waiting_for_reboot));
    steps.start_reboot_wait();
}

void RestoreSequence::on_reboot_waited()
{
    if (current != State::reboot_wait)
        return;
    ++step;
    steps.log(text(RestoreText::success));
    do_next_step();
}

void RestoreSequence::on_reboot_failed(const StrAsc& failure)
{
    // This text is logged as it comes, whereas the other failures get a line break added.
    if (current == State::reboot_wait)
        stop(failure);
}

void RestoreSequence::do_next_step()
{
    // next_file is advanced before the file is sent, so while it runs, and when its end arrives,
    // the file in hand is next_file - 1. next_command works the same way.
    if (next_file < plan.files().size()) {
        const FileToSend& file = plan.files()[next_file++];
        current = State::sending;
        StrAsc message = restore_strings().format(RestoreText::sending, {file.remote.c_str()});
        file_size = file.entry->size;
        steps.log(message);
        steps.show_file(StrAsc(), 0, file_size);
        steps.show_step(message, step, step_range());
        steps.send_file(file);
        return;
    }
    // A loop, since a command left out starts nothing whose end would call this method again.
    // Refused files and commands left out do not move the bar: with three files, one of them
    // refused, and one command naming that one, it ends at 4 of 6.
    while (next_command < plan.program_commands().size()) {
        const ProgramCommand& command = plan.program_commands()[next_command++];
        if (was_skipped(command.file_name)) {
            steps.log(restore_strings().format(RestoreText::program_not_sent, {command.file_name.c_str()}));
            continue;
        }
        current = State::program;
        StrAsc message = restore_strings().format(command.text_id, {command.file_name.c_str()});
        steps.show_step(message, step, step_range());
        steps.log(message);
        steps.run_program_command(command);
        return;
    }
    current = State::complete;
    steps.show_step(text(RestoreText::complete), step, step_range());
    steps.log(text(RestoreText::complete));
    tell_done(true);
}

bool RestoreSequence::was_skipped(const StrAsc& file_name) const
{
    for (const StrAsc& name : skipped)
        if (Platform::equal_no_case(name.to_string(), file_name.to_string()))
            return true;
    return false;
}

void RestoreSequence::on_send_progress(uint4 bytes_sent)
{
    if (current != State::sending)
        return;
    std::string sent = std::to_string(bytes_sent);
    std::string size = std::to_string(file_size);
    steps.show_file(restore_strings().format(RestoreText::sent_bytes, {sent.c_str(), size.c_str()}), bytes_sent,
                    file_size);
}

void RestoreSequence::on_send_complete(uint4 outcome, const StrAsc& failure)
{
    if (current != State::sending)
        return;
    // Only a file the logger took counts as a step. A refused name is remembered in skipped before
    // going on, because do_next_step consults that list when it reaches the commands.
    if (outcome == outcome_success) {
        ++step;
        sent.push_back(plan.files()[next_file - 1].remote);
        steps.log(text(RestoreText::success));
        do_next_step();
    } else if (outcome == outcome_invalid_file_name) {
        skipped.push_back(plan.files()[next_file - 1].remote);
        steps.log(joined({failure.c_str(), "\n"}));
        do_next_step();
    } else {
        stop(joined({failure.c_str(), "\n"}));
    }
}

void RestoreSequence::on_command_complete(uint4 outcome, const StrAsc& failure)
{
    if (current != State::program)
        return;
    if (outcome != outcome_success) {
        // Its text ends without a line break.
        stop(joined({failure.c_str(), "\n"}));
        return;
    }
    ++step;
    // The index is kept rather than a count, as commands left out may lie between those that ran.
    commands_done.push_back(next_command - 1);
    steps.log(text(RestoreText::success));
    do_next_step();
}

// The reason is logged before the report, and the view is told last, when log and bar are already
// up to date.
void RestoreSequence::stop(const StrAsc& logged)
{
    current = State::stopped;
    steps.log(logged);
    steps.log(report());
    steps.show_step(text(RestoreText::incomplete), step, step_range());
    tell_done(false);
}

void RestoreSequence::tell_done(bool complete)
{
    // Set before the call, so a cancel made from within restore_done does not announce the end a
    // second time.
    told = true;
    steps.restore_done(complete);
}

void RestoreSequence::cancel()
{
    if (current == State::complete || told)
        return;
    // Taken before the state is overwritten. A restore that never started, or was refused, ends
    // without a report.
    const bool running = current != State::ready && current != State::stopped;
    current = State::stopped;
    if (running)
        steps.log(report());
    tell_done(false);
}

// If the settings and a.cr1 went through but b.dat failed, and a.cr1 was to run, the lines after
// the first are "Restored: the settings, a.cr1." and "Not restored: b.dat, a.cr1 compiled and
// running." The settings count as restored once the commit has ended, even if the reboot wait then
// fails.
StrAsc RestoreSequence::report() const
{
    if (!began || current == State::complete)
        return StrAsc();
    const auto& texts = restore_strings();
    std::vector<std::string> done;
    std::vector<std::string> left;
    (settings_restored ? done : left).push_back(text(RestoreText::settings_item).to_string());
    for (const FileToSend& file : plan.files()) {
        bool taken = false;
        for (const StrAsc& name : sent)
            taken = taken || name.to_string() == file.remote.to_string();
        (taken ? done : left).push_back(file.remote.to_string());
    }
    for (std::size_t i = 0; i < plan.program_commands().size(); ++i) {
        const ProgramCommand& command = plan.program_commands()[i];
        // The command that both runs a program and sets it for power up carries the compiling
        // text, so it is listed as a running item.
        const uint4 item =
            command.text_id == RestoreText::setting_power_up ? RestoreText::power_up_item : RestoreText::running_item;
        const bool ran = std::find(commands_done.begin(), commands_done.end(), i) != commands_done.end();
        (ran ? done : left).push_back(texts.format(item, {command.file_name.c_str()}).to_string());
    }
    const auto listed = [](const std::vector<std::string>& items) {
        std::string all;
        for (const std::string& each : items)
            all += (all.empty() ? "" : ", ") + each;
        return all;
    };
    std::string said = text(RestoreText::incomplete).to_string() + "\n";
    said += done.empty() ? text(RestoreText::nothing_restored).to_string()
                         : texts.format(RestoreText::restored_items, {listed(done).c_str()}).to_string();
    if (!left.empty())
        said += texts.format(RestoreText::not_restored_items, {listed(left).c_str()}).to_string();
    return StrAsc(std::string_view(said));
}

} // namespace Tev::Tunevo
