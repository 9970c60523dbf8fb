// A set-up task that the user carries out on a real device for the plan to
// work (store generated settings, set switches, configure the server). The
// base keeps whether and when it was done, saves that with the plan as the
// "item" element's "completed-date" (nanoseconds since 1990, 0 while due)
// and reports changes to its device; the kinds (with their models) give
// the title, the action link and the action.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "foundation/zir_date.h"

namespace Tev {
class Uri;
}

namespace Tev::Rezevud {

class DeviceBase;

class TodoItemBase {
public:
    TodoItemBase(DeviceBase* device, int4 id, int4 priority);
    virtual ~TodoItemBase() = default;
    TodoItemBase(const TodoItemBase&) = delete;
    TodoItemBase& operator=(const TodoItemBase&) = delete;

    int4 get_id() const { return id; }
    int4 get_priority() const { return priority; }
    DeviceBase* get_device() const { return device; }
    const ZirDate& get_completed() const { return completed; }
    bool is_hidden() const { return hidden; }
    void set_hidden(bool value) { hidden = value; }

    virtual bool is_done() const { return completed.get_count() != 0; }
    // Done now, or due again; an unchanged state changes and reports nothing.
    virtual void set_done(bool done);
    // Due again without a report (the device reports the change itself).
    void reopen();
    virtual StrAsc get_title() const = 0;
    // Appends "Completed on ..." for a done item; nothing for a due one.
    virtual void describe(Html::Tag& container, bool with_picture);
    // The link that runs the task; empty when the program has no action.
    virtual StrAsc get_action_uri() const = 0;
    // Offered a clicked link (the panels offer it to every item in turn):
    // a kind that knows the link as its own carries out the task and
    // answers true. The base knows no link.
    virtual bool execute(const Uri& link)
    {
        (void)link;
        return false;
    }

    virtual void read_xml(Xml::Element& element);
    virtual void write_xml(Xml::Element& element);
    virtual bool is_changed() const { return changed; }
    virtual void set_changed(bool value) { changed = value; }

protected:
    // Adds the parameters "device" and "station" naming the item's device
    // and its station (empty without one) to an action link. Device names
    // are unique only within their station, so the link names both.
    void add_device_params(Uri& link) const;
    // Whether the link's "device" is the device's name and, when the link
    // has a "station" (links written before did not), its station's name;
    // compared byte for byte.
    bool names_own_device(const Uri& link) const;
    // The name of the device's station; empty without one.
    StrAsc get_station_name() const;

private:
    int4 id;
    int4 priority;
    DeviceBase* device;
    ZirDate completed;
    bool changed = false;
    bool hidden = false;
};

} // namespace Tev::Rezevud
