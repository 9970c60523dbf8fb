#include "foundation/one_shot.h"

#include "foundation/text_helpers.h"

#include <exception>
#include <vector>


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
      failed(false)
{
    last_id = 0;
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
    clock->wake(wake);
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
        clock->wake(wake);
    }
    return id;
}

void OneShot::disarm(uint4& id)
{
    timers.erase(id);
    firing.erase(id);
    id = 0;
}

void OneShot::reset(uint4 id)
{
    auto it = timers.find(id);
    if (it != timers.end())
        it->second.start_tick = clock->now();
}

uint4 OneShot::get_elapsed(uint4 id) const
{
    auto it = timers.find(id);
    if (it == timers.end())
        return 0xFFFFFFFFu;
    return ::counter_elapsed(it->second.start_tick, clock->now());
}

bool OneShot::any_due() const
{
    uint4 now = clock->now();
    for (const auto& [id, timer] : timers)
        if (::counter_elapsed(timer.start_tick, now) >= timer.interval)
            return true;
    return false;
}

bool OneShot::is_working() const
{
    return !failed.load() && is_running() && next_wait.load() <= longest_sleep;
}

void OneShot::remove_client(OneShotClient* client)
{
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.client == client)
            it = timers.erase(it);
        else
            ++it;
    }
    for (auto it = firing.begin(); it != firing.end();) {
        if (it->second == client)
            it = firing.erase(it);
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
        uint4 elapsed = ::counter_elapsed(it->second.start_tick, now);
        if (elapsed >= it->second.interval) {
            expired.push_back(it->second);
            firing[it->first] = it->second.client;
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
    clock->wake(wake);
    // Callbacks may arm, disarm or destroy timers, or this service. Once the
    // service is gone its remaining timers are dropped, as at any
    // destruction.
    auto alive = life.watch();
    for (const Timer& timer : expired) {
        if (!alive)
            return;
        if (firing.erase(timer.id) == 0)
            continue;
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
            uint4 pass = pass_tick.load();
            uint4 since_pass = ::counter_elapsed(pass, clock->now());
            uint4 wait = next_wait.load();
            uint4 left = since_pass < wait ? wait - since_pass : 0;
            if (!wake_pending.load() && left > poll_window) {
                clock->sleep_until(wake, pass + wait);
                if (stop.load())
                    continue;
            }
            (new OneShotHelpers::event_thread_fired(this))->post(true);
        } catch (std::exception&) {
            failed.store(true);
        }
    }
}
