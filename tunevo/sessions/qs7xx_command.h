// One exchange with a satellite transmitter, from wake-up to prompt.
//
// The transmitter speaks a line dialogue without framing: a carriage return
// wakes it and it answers with the prompt "\r\n>"; it echoes every character
// of a command line, prints its answer and ends with the prompt again. A
// Command sends "\r" every 100 ms until the prompt comes (six in all), then
// its text in one write, and waits up to 2500 ms for the echo and the
// closing prompt. An empty command is a pause of 10 ms that sends nothing:
// the session answers a request that needs no transmitter command through
// the same completion path.
//
// Outcomes: 1 the prompt followed the echo (or the pause elapsed); 2 no
// prompt after the wake-ups; 3 no echo within 2500 ms; 4 the echo but no
// closing prompt within the same 2500 ms, or an identification reply without
// its line. A command never sends its text twice. Everything runs on the
// session's (GUI) thread; received text is searched without regard to case.
#pragma once

#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/protocol/session.h"
#include "tunevo/sessions/qs7xx_settings.h"

#include <list>

namespace Tev::Tunevo {

class Qs7xxSession;

namespace Qs7xxHelpers {

class Command : public OneShotClient {
public:
    enum State : int4 {
        state_idle = 0,
        state_waking = 1,
        state_sent = 2,        // awaiting the echo
        state_answer = 3,      // awaiting the closing prompt
        state_pausing = 4,
        state_done = 5,
    };
    enum Outcome : int4 {
        outcome_success = 1,
        outcome_no_prompt = 2,
        outcome_no_echo = 3,
        outcome_no_answer = 4,
    };
    static constexpr uint4 wake_interval = 100;
    static constexpr uint4 max_wakes = 5;         // repeats after the first "\r"
    static constexpr uint4 answer_timeout = 2500;
    static constexpr uint4 pause_interval = 10;

    // tran_no: the request the command works for (0 for identification).
    Command(Qs7xxSession* session, const StrAsc& text, uint1 tran_no);
    ~Command() override;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Throws std::invalid_argument "command is already started" once the
    // command has left the idle state.
    void start();
    // A chunk from the link while this command is the session's current one.
    void on_data(const void* bytes, uint4 count);
    void on_one_shot_fired(uint4 id) override;
    // Keeps the outcome and tells the session; nothing touches the command
    // after that call.
    virtual void on_complete(int4 outcome);
    // Identification commands work for the session, not for a request.
    virtual bool is_internal() const { return false; }

    const StrAsc& get_text() const { return text; }
    uint1 get_tran_no() const { return tran_no; }
    int4 get_state() const { return state; }
    int4 get_outcome() const { return outcome; }
    // After the echo: everything up to and including the closing prompt.
    const StrAsc& get_reply() const { return reply; }
    uint4 get_wake_count() const { return wake_count; }
    // The settings this command's reply carries (get-settings).
    std::list<SharedPtr<TxSettingBase>> settings;

protected:
    Qs7xxSession* session;   // the owner; it outlives its commands
    StrAsc reply;

private:
    void arm(uint4 interval);
    void finish(int4 outcome);
    void take_echo();
    void look_for_prompt();
    // Keeps a flood of bytes without a prompt from growing the reply
    // without bound.
    void trim_reply();

    StrAsc text;
    uint1 tran_no;
    int4 state = state_idle;
    uint4 timer_id = 0;
    uint4 wake_count = 0;
    SharedPtr<OneShot> timers;
    int4 outcome = 0;
};

// "VER\r": the firmware version from the line "Firmware Version: ".
class GetVersionCommand : public Command {
public:
    explicit GetVersionCommand(Qs7xxSession* session);
    void on_complete(int4 outcome) override;
    bool is_internal() const override { return true; }
};

// "SAT\r": the satellite kind from the line "SAT=".
class GetSatCommand : public Command {
public:
    explicit GetSatCommand(Qs7xxSession* session);
    void on_complete(int4 outcome) override;
    bool is_internal() const override { return true; }
};

} // namespace Qs7xxHelpers
} // namespace Tev::Tunevo
