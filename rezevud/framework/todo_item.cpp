#include "rezevud/framework/todo_item.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/rezevud_strings.h"

namespace Tev::Rezevud {

TodoItemBase::TodoItemBase(DeviceBase* device, int4 id, int4 priority) : id(id), priority(priority), device(device)
{
}

void TodoItemBase::set_done(bool done)
{
    if (is_done() == done)
        return;
    completed = done ? ZirDate::now() : ZirDate(int8(0));
    set_changed(true);
    if (device != nullptr)
        device->on_todo_item_changed(*this);
}

void TodoItemBase::reopen()
{
    if (!is_done())
        return;
    completed = ZirDate(int8(0));
    set_changed(true);
}

void TodoItemBase::describe(Html::Tag& container, bool with_picture)
{
    (void)with_picture;
    if (!is_done())
        return;
    StrAsc when;
    completed.format(when, "%c");
    StrAsc line = section(section_todo_item).format(1, {when.c_str()});
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(line, "p", true)));
}

void TodoItemBase::read_xml(Xml::Element& element)
{
    completed = ZirDate(element.get_attr_int8(u"completed-date"));
}

void TodoItemBase::write_xml(Xml::Element& element)
{
    element.set_attr_int8(completed.get_count(), u"completed-date");
    changed = false;
}

} // namespace Tev::Rezevud
