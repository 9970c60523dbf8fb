#include "tunevo/sessions/qs7xx_command.h"

#include "tunevo/sessions/qs7xx_session.h"

#include <cstring>
#include <stdexcept>

namespace Tev::Tunevo::Qs7xxHelpers {

namespace {

// More than any answer of a transmitter; what a flood leaves of its tail
// still holds a prompt that arrives at its end.
constexpr uint4 tx_reply_limit = 65536;

// The text between `label` and the next carriage return; false when either
// is missing.
bool tx_line_value(const StrAsc& reply, const char* label, StrAsc& value)
{
    uint4 at = reply.find(label, 0, false);
    if (at >= reply.length())
        return false;
    at += uint4(std::strlen(label));
    uint4 end = reply.find("\r", at);
    if (end >= reply.length())
        return false;
    value = reply.sub(at, end - at);
    return true;
}

} // namespace

Command::Command(Qs7xxSession* session, const StrAsc& text, uint1 tran_no)
    : session(session), text(text), tran_no(tran_no), timers(session->get_timers())
{
}

Command::~Command()
{
    if (!timers.is_null())
        timers->disarm(timer_id);
    settings.clear();
}

void Command::start()
{
    if (state != state_idle)
        throw std::invalid_argument("command is already started");
    if (text.length() == 0) {
        state = state_pausing;
        arm(pause_interval);
        return;
    }
    state = state_waking;
    arm(wake_interval);
    session->send_text("\r", 1);
}

void Command::arm(uint4 interval)
{
    timers->disarm(timer_id);
    timer_id = timers->arm(this, interval);
}

void Command::on_data(const void* bytes, uint4 count)
{
    if (state != state_waking && state != state_sent && state != state_answer)
        return;
    reply.append(static_cast<const char*>(bytes), count);
    trim_reply();
    switch (state) {
    case state_waking:
        if (reply.rfind(tx_prompt) >= reply.length())
            return;
        reply.clear();
        state = state_sent;
        arm(answer_timeout);
        session->send_text(text.c_str(), text.length());
        return;
    case state_sent:
        take_echo();
        return;
    default:
        look_for_prompt();
        return;
    }
}

void Command::take_echo()
{
    uint4 at = reply.find(text.c_str(), 0, false);
    if (at >= reply.length())
        return;
    // Whatever came before the echo (a second prompt from a repeated
    // wake-up, line noise) goes with it.
    reply.cut(0, at + text.length());
    state = state_answer;
    if (reply.length() != 0)
        look_for_prompt();
}

void Command::look_for_prompt()
{
    if (reply.rfind(tx_prompt) >= reply.length())
        return;
    finish(outcome_success);
}

void Command::trim_reply()
{
    if (reply.length() <= tx_reply_limit)
        return;
    reply.cut(0, reply.length() - tx_reply_limit / 2);
}

void Command::on_one_shot_fired(uint4 id)
{
    if (id != timer_id)
        return;
    timer_id = 0;
    switch (state) {
    case state_waking:
        if (wake_count >= max_wakes)
            return finish(outcome_no_prompt);
        ++wake_count;
        arm(wake_interval);
        session->send_text("\r", 1);
        return;
    case state_sent: return finish(outcome_no_echo);
    case state_answer: return finish(outcome_no_answer);
    case state_pausing: return finish(outcome_success);
    default: return;
    }
}

void Command::finish(int4 result)
{
    state = state_done;
    timers->disarm(timer_id);
    on_complete(result);
}

void Command::on_complete(int4 result)
{
    outcome = result;
    session->on_command_complete(this, result);
}

GetVersionCommand::GetVersionCommand(Qs7xxSession* session) : Command(session, "VER\r", 0) {}

void GetVersionCommand::on_complete(int4 result)
{
    if (result == outcome_success) {
        StrAsc value;
        result = outcome_no_answer;
        if (tx_line_value(reply, "Firmware Version: ", value)) {
            uint4 blank = value.find(" ");
            try {
                SharedPtr<VersionNumber> version(new VersionNumber(value.sub(0, blank).c_str()));
                if (!version->empty()) {
                    session->firmware_version = version;
                    result = outcome_success;
                }
            } catch (const std::invalid_argument&) {
                // Not a version: the transmitter stays unidentified.
            }
        }
    }
    Command::on_complete(result);
}

GetSatCommand::GetSatCommand(Qs7xxSession* session) : Command(session, "SAT\r", 0) {}

void GetSatCommand::on_complete(int4 result)
{
    if (result == outcome_success) {
        StrAsc value;
        if (tx_line_value(reply, "SAT=", value)) {
            // Blanks around the kind would keep it from matching the table's.
            uint4 first = 0;
            uint4 end = value.length();
            while (first < end && value[first] == ' ')
                ++first;
            while (end > first && value[end - 1] == ' ')
                --end;
            session->satellite = value.sub(first, end - first);
            session->satellite_known = true;
        } else {
            result = outcome_no_answer;
        }
    }
    Command::on_complete(result);
}

} // namespace Tev::Tunevo::Qs7xxHelpers
