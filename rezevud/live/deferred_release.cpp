#include "rezevud/live/deferred_release.h"

#include "foundation/event_names.h"

namespace Tev::Rezevud {

namespace {

constexpr uint4 event_release = Tev::register_event_type("Tev::Rezevud::DeferredRelease", "event_release");

} // namespace

void DeferredRelease::release_now()
{
    std::vector<std::function<void()>> going;
    going.swap(kept_items);
    for (auto& release : going)
        release();
}

void DeferredRelease::post()
{
    if (posted)
        return;
    try {
        (new Event(event_release, this))->post();
        posted = true;
    } catch (const Event::BadPost&) {
        // Without a loop to come back on, the next release_now (or the
        // destructor) lets them go.
    }
}

void DeferredRelease::receive(SharedPtr<Event>& event)
{
    if (event->get_type() != event_release)
        return;
    posted = false;
    release_now();
}

} // namespace Tev::Rezevud
