// Finds the rate at which a modem's serial port is set: at each rate of a
// list, three "+" 250 ms apart (the escape to command mode), 250 ms later
// "ATE1V1\r", sent twice more W apart; the modem has answered when what it
// sent since the latest command holds the echoed command followed by "OK".
// W after the third command without an answer the next lower rate follows,
// wrapping from the lowest to the highest. W is 1000 ms until the search has
// come back to its first rate, then 5000 ms. The search has no end of its own.
//
// The finder owns no link and no clock: its host opens the path, starts the
// emulation at a rate, carries bytes and arms one timer; the host reports
// back through the on_ calls. Everything on one thread.
#pragma once

#include "foundation/int_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace Modems {

class BaudFinderHost {
public:
    virtual ~BaudFinderHost() = default;
    // Asks for a path to the serial port; on_path_created follows.
    virtual void request_path() = 0;
    // Starts an emulation at that rate on the path; on_started follows.
    virtual void start_emulation(uint4 rate) = 0;
    // Ends the current emulation (none: nothing).
    virtual void finish_emulation() = 0;
    virtual void send_bytes(std::string_view bytes) = 0;
    // One timer: arming replaces an armed one; on_timer follows.
    virtual void arm_timer(uint4 milliseconds) = 0;
    virtual void disarm_timer() = 0;
    // The search moved on to that rate (select and remember it).
    virtual void rate_changed(uint4 rate) = 0;
    // The attempt at that rate has begun (say so).
    virtual void trying(uint4 rate) = 0;
    // The modem answered at that rate; the search is over.
    virtual void found(uint4 rate) = 0;
};

class BaudFinder {
public:
    static constexpr std::string_view escape = "+";
    static constexpr std::string_view command = "ATE1V1\r";
    static constexpr std::string_view reply = "OK";
    static constexpr uint4 escape_interval = 250;
    static constexpr uint4 first_wait = 1000;
    static constexpr uint4 later_wait = 5000;
    static constexpr uint4 sends_per_phase = 3;

    explicit BaudFinder(BaudFinderHost& host) : host(host) {}

    // Begins a search over the rates (in the choice's order) at start_rate,
    // which joins the list's end when it lacks it. Rates of 0 and an empty
    // list with a start of 0 are not searched: false.
    bool start(std::vector<uint4> rates, uint4 start_rate);
    // Stops the search for good: the timer is disarmed and the emulation
    // finished, so no later step changes the rate.
    void cancel();

    bool is_searching() const { return searching; }
    uint4 current_rate() const { return rates.empty() ? 0 : rates[index]; }
    uint4 get_passes() const { return passes; }
    bool is_escaping() const { return escaping; }

    // The host's reports; each is ignored while no search runs.
    void on_path_created();
    void on_started();
    void on_received(std::string_view bytes);
    void on_timer();
    // The emulation failed: that attempt ends and the next rate follows.
    void on_failure();

private:
    uint4 wait() const { return passes == 0 ? first_wait : later_wait; }
    void send_command();
    void next_rate();

    BaudFinderHost& host;
    std::vector<uint4> rates;
    std::size_t index = 0;
    uint4 start_rate = 0;
    uint4 count = 0;
    uint4 passes = 0;
    std::string received;
    bool searching = false;
    bool escaping = false;
    bool attempt_running = false;   // between on_started and the attempt's end
};

} // namespace Modems
