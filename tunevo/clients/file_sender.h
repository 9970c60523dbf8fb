// Tev::Tunevo::FileSender: sends one file to a device over a configuration
// session as a run of file-fragment requests, and reports one outcome at the
// end. A derived class supplies the file's bytes a fragment at a time and
// hears the outcome (the operating-system loader, the voice-file panel).
//
// Messages (numbers big-endian):
//   20, first fragment   security code (uint2), offset 0 (uint4), last
//                        fragment (byte 0 or 1), file name and a NUL, bytes
//   20, later fragments  0 (uint2), offset (uint4), last fragment (byte), bytes
//   148, the answer      outcome (byte), offset (uint4), wait in seconds
//                        (uint2); a refusing outcome (7, or one we do not
//                        know) may add a NUL-terminated text
//   149, unasked         the device can take the next fragment
// A first fragment holds at most 990 bytes less the name (989 for a name of
// odd length), a later one 990. Every fragment after the first carries the
// transaction number the first one got. An accepting answer with a wait
// queues a transaction without a request that takes the device's 149; its
// time-out ends the wait just as well.
//
// GUI thread only. The sender is idle again before on_send_complete, so a
// derived class may start the next transfer from it.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"

namespace Tev::Tunevo {

class FileSender : public TransactionClient {
public:
    enum Outcome : int4 {
        outcome_unrecognised = 0,
        outcome_success = 1,
        outcome_invalid_file_name = 3,
        outcome_link_failed = 4,
        outcome_timed_out = 5,
        outcome_bad_fragment = 6,
        outcome_corrupt = 7,
        outcome_incompatible = 8,   // with the device's own text when it sent one (so outcome 0)
        // The first fragment refused with an answer we do not know and no
        // text: what a device does with a security code not its own.
        outcome_refused_at_start = 9,
    };
    enum State : int4 {
        state_idle = 0,
        state_sending = 1,
        state_waiting = 2,   // for the device's 149
    };
    // The device's outcomes in a 148 answer.
    enum DeviceOutcome : uint1 {
        device_accepted = 1,
        device_complete = 2,
        device_complete_with_value = 3,
        device_bad_file_name = 5,
        device_corrupt = 6,
        device_incompatible = 7,
    };
    static constexpr uint4 max_fragment_length = 990;
    static constexpr uint4 max_file_name_length = 990;
    static constexpr uint4 fragment_retries = 3;
    static constexpr uint4 fragment_timeout = 3000;
    static constexpr uint4 wait_retries = 1;

    FileSender() = default;
    ~FileSender() override = default;
    FileSender(const FileSender&) = delete;
    FileSender& operator=(const FileSender&) = delete;

    void on_complete(SharedPtr<Message>& request, SharedPtr<Message>& response) override;
    void on_failure(SharedPtr<Message>& request, int4 failure) override;

    // Begins a transfer: the first fragment goes out at once. Throws MsgExcept
    // "file sender already started" unless idle, std::invalid_argument "File
    // name is too long" for a name of more than 990 characters and "Invalid
    // session" for a null session; the sender then stays as it was.
    virtual void start(const StrAsc& file_name, const SharedPtr<SessionBase>& session, uint2 security_code);

    // The text of an outcome; outcome 8 gives the device's text when there is one.
    static void describe_failure(StrAsc& out, int4 outcome, const StrAsc& device_message);

    int4 get_state() const { return state; }
    uint4 get_offset() const { return offset; }

protected:
    // Fills fragment (given empty) with at most max_length bytes of the file
    // from offset and sets last_fragment when they end the file.
    virtual void read_fragment(StrBin& fragment, bool& last_fragment, uint4 max_length, uint4 offset) = 0;
    // How the transfer ended; flag and value are the device's outcome 3.
    virtual void on_send_complete(int4 outcome, bool flag, uint4 value, const StrAsc& device_message) = 0;
    // Ends a running transfer with the outcome now, as the session's own
    // report would (a link the derived class saw fail); idle: nothing.
    void abort(int4 outcome);

private:
    // Reads the next fragment and queues it, or finishes once the last one
    // was accepted.
    void send_next();
    // A fragment from read_fragment that does not fit refuses the transfer.
    bool fragment_fits(uint4 max_length) const { return fragment.length() <= max_length; }
    void on_answer(Message& request, Message& answer);
    void finish(int4 outcome, bool flag = false, uint4 value = 0, const StrAsc& device_message = StrAsc());

    StrAsc file_name;
    SharedPtr<SessionBase> session;
    uint2 security_code = 0;
    StrBin fragment;
    int4 state = state_idle;
    bool last_fragment = false;
    uint4 offset = 0;
    uint1 tran_no = 0;
};

} // namespace Tev::Tunevo
