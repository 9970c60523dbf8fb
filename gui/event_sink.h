// A window's receiver of foundation events (answers of clients, workers and
// devices). The window holds it as a member, so it goes with the window: an
// answer that arrives after the window closed finds no live receiver and is
// dropped by the dispatcher, and one delivered after the window was closed
// (destroyed, or a top-level window waiting for its deletion) is dropped here. Closing a dialog while a device read is under
// way is therefore safe without further care.
#pragma once

#include "foundation/events.h"

#include <functional>

class wxWindow;

namespace Tev::Gui {

class EventSink : public EventReceiver {
public:
    using Handler = std::function<void(SharedPtr<Event>& event)>;

    EventSink(wxWindow* owner, Handler handler) : owner(owner), handler(std::move(handler)) {}

    void receive(SharedPtr<Event>& event) override;

private:
    wxWindow* owner;
    Handler handler;
};

} // namespace Tev::Gui
