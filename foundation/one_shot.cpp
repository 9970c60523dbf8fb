#include "foundation/one_shot.h"

#include <exception>
#include <vector>

uint4 OneShotHelpers::event_thread_fired::event_id = Tev::Event::register_type("OneShot::event_thread_fired");

namespace {

constexpr uint4 longest_sleep = 60000;
constexpr uint4 idle_wait = 100;
// Timers due within this many ms are polled rather than slept for.
constexpr uint4 poll_window = 10;

Tev::SharedPtr<Tev::TimerClock> system_clock()
{
    static auto* clock = new Tev::SharedPtr<Tev::TimerClock>(new Tev::SystemTimerClock);
    return *clock;
}

} // namespace

OneShotClient::~OneShotClient()
{
    if (Tev::InstanceValidator::is_valid_instance<OneShot>(one_shot))
        one_shot->remove_client(this);
}

OneShot::OneShot(Tev::SharedPtr<Tev::TimerClock> clock)
    : clock(clock.is_null() ? system_clock() : clock),
      next_wait(0),
      pass_tick(0),
      stop(false),
      wake_pending(false),
      wake(false, false),
      failed(false),
      last_id(0)
{
    pass_tick.store(this->clock->now());
    start();
}

OneShot::~OneShot()
{
    stop_thread();
    timers.clear();
}

void OneShot::stop_thread()
{
    stop.store(true);
    wake.set();
    // Waiting for the thread's end rather than for a "stopped" signal: the
    // thread may fail and return on its own at any moment.
    wait_for_end();
}

uint4 OneShot::arm(OneShotClient* client, uint4 interval)
{
    uint4 id = last_id + 1;
    for (;;) {
        if (id == 0)
            id = 1;
        if (timers.count(id) == 0)
            break;
        ++id;
    }
    last_id = id;
    if (client != nullptr)
        client->one_shot = this;
    timers[id] = Timer{client, interval, clock->now(), id};
    if (!wake_pending.load()) {
        wake_pending.store(true);
        wake.set();
    }
    return id;
}

void OneShot::disarm(uint4& id)
{
    timers.erase(id);
    id = 0;
}

void OneShot::reset(uint4 id)
{
    auto it = timers.find(id);
    if (it != timers.end())
        it->second.start_tick = clock->now();
}

void OneShot::remove_client(OneShotClient* client)
{
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.client == client)
            it = timers.erase(it);
        else
            ++it;
    }
}

void OneShot::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != OneShotHelpers::event_thread_fired::event_id)
        return;
    uint4 now = clock->now();
    uint4 nearest = longest_sleep;
    wake_pending.store(false);
    std::vector<Timer> expired;
    for (auto it = timers.begin(); it != timers.end();) {
        uint4 elapsed = now - it->second.start_tick;   // unsigned: right across the wrap
        if (elapsed >= it->second.interval) {
            expired.push_back(it->second);
            it = timers.erase(it);
        } else {
            uint4 left = it->second.interval - elapsed;
            if (left < nearest)
                nearest = left;
            ++it;
        }
    }
    pass_tick.store(now);
    next_wait.store(nearest);
    // Ends the thread's short wait at once, so that it sleeps for the new
    // next wait.
    wake.set();
    // Callbacks may arm, disarm or destroy timers, or this service: nothing
    // of this object is used from here on.
    for (const Timer& timer : expired) {
        if (Tev::InstanceValidator::is_valid_instance<OneShotClient>(timer.client))
            timer.client->on_one_shot_fired(timer.id);
    }
}

void OneShot::execute()
{
    for (;;) {
        if (stop.load() || failed.load())
            return;
        try {
            clock->sleep(wake, idle_wait);
            if (stop.load())
                continue;
            // The time left of the next wait, counted from the expiry pass
            // that set it.
            uint4 since_pass = clock->now() - pass_tick.load();
            uint4 wait = next_wait.load();
            uint4 left = since_pass < wait ? wait - since_pass : 0;
            if (!wake_pending.load() && left > poll_window) {
                clock->sleep(wake, left);
                if (stop.load())
                    continue;
            }
            (new OneShotHelpers::event_thread_fired(this))->post(true);
        } catch (std::exception&) {
            failed.store(true);
        }
    }
}
