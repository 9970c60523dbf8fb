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

    virtual void read_xml(Xml::Element& element);
    virtual void write_xml(Xml::Element& element);
    virtual bool is_changed() const { return changed; }
    virtual void set_changed(bool value) { changed = value; }

private:
    int4 id;
    int4 priority;
    DeviceBase* device;
    ZirDate completed;
    bool changed = false;
    bool hidden = false;
};

} // namespace Tev::Rezevud
