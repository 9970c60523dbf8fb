// DeferredRelease: keeps the clients and sessions an owner lets go until the
// next turn of the event loop, so that none is destroyed inside its own
// callback (a client's report is often what ends it). Released in the order
// given: a client before the engine or connection it runs on.
#pragma once

#include "foundation/events.h"
#include "foundation/shared_ptr.h"

#include <functional>
#include <vector>

namespace Tev::Rezevud {

class DeferredRelease : public EventReceiver {
public:
    DeferredRelease() = default;
    // Releases what it still keeps.
    ~DeferredRelease() override { release_now(); }
    DeferredRelease(const DeferredRelease&) = delete;
    DeferredRelease& operator=(const DeferredRelease&) = delete;

    // Empties the pointer; what it held goes on the next turn (at once
    // when no event loop takes the post).
    template <typename T>
    void retire(SharedPtr<T>& held)
    {
        if (!held.get_rep())
            return;
        SharedPtr<T> kept = held;
        held.clear();
        kept_items.push_back([kept]() mutable { kept.clear(); });
        post();
    }
    void release_now();
    bool holds() const { return !kept_items.empty(); }

    void receive(SharedPtr<Event>& event) override;

private:
    void post();

    std::vector<std::function<void()>> kept_items;
    bool posted = false;
};

} // namespace Tev::Rezevud
