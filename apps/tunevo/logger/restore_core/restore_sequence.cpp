#include "apps/tunevo/logger/restore_core/restore_sequence.h"

#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "platform/text.h"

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

RestoreSequence::RestoreSequence(RestoreSequenceSteps& steps, RestorePlan plan) : steps(steps), plan(std::move(plan))
{
}

void RestoreSequence::start()
{
    if (current != State::ready)
        return;
    current = State::committing;
    if (!plan.missing_files().empty())
        steps.log(missing_files_logged(plan.missing_files()));
    steps.log(text(RestoreText::changing_settings));
    steps.show_step(StrAsc(), 0, step_range());
    steps.show_file(text(RestoreText::changing_settings), 0, 1);
    steps.start_commit();
}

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
    current = State::server_settings;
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
    if (plan.port_setting() && !port_written) {
        port_written = true;
        steps.write_server_settings({*plan.port_setting()});
        return;
    }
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

void RestoreSequence::do_next_step()
{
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
    steps.restore_done(true);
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
    if (outcome == outcome_success) {
        ++step;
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
        stop(failure);
        return;
    }
    ++step;
    steps.log(text(RestoreText::success));
    do_next_step();
}

void RestoreSequence::stop(const StrAsc& logged)
{
    current = State::stopped;
    steps.log(logged);
}

void RestoreSequence::cancel()
{
    if (current != State::complete)
        current = State::stopped;
    steps.restore_done(false);
}

} // namespace Tev::Tunevo
