#include "rezevud/models/harvex/harvex_todo_item.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "transport/uri.h"

namespace Tev::Rezevud {

namespace {

const LocalStringLoader& todo_texts()
{
    return *find_device_text_section("Harvex");
}

StrAsc escaped_text(const StrAsc& text)
{
    return Html::escape(text, true);
}

} // namespace

HarvexTodoItem::HarvexTodoItem(DevHarvex* server) : TodoItemBase(server, 0, 1), server(server) {}

StrAsc HarvexTodoItem::get_title() const
{
    return todo_texts().format(9, {get_station_name().c_str(), server->get_name().c_str()});
}

void HarvexTodoItem::describe(Html::Tag& container, bool with_picture)
{
    StrAsc picture;
    if (with_picture)
        picture = StrAsc("memory:") + server->get_image_file_name();
    const StrAsc station = escaped_text(get_station_name());
    const StrAsc name = escaped_text(server->get_name());
    const StrAsc link = escaped_text(get_action_uri());
    picture = escaped_text(picture);
    StrAsc html;
    if (is_done()) {
        StrAsc when;
        get_completed().format(when, "%#c");
        const StrAsc address = escaped_text(server->get_server_address());
        const StrAsc date = escaped_text(when);
        html = todo_texts().format(
            11, {station.c_str(), name.c_str(), address.c_str(), date.c_str(), link.c_str(), picture.c_str()});
    } else {
        html = todo_texts().format(10, {station.c_str(), name.c_str(), link.c_str(), picture.c_str()});
    }
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(html, StrAsc(), true)));
}

StrAsc HarvexTodoItem::get_action_uri() const
{
    Uri link;
    link.add_param("cmd", "configure");
    link.add_param("device", server->get_name());
    return link.format();
}

} // namespace Tev::Rezevud
