/*
 * Builds the to-do entry that asks for the server's configuration, and answers the link inside it.
 * The entry's HTML comes from numbered texts in the "Harvex" device section, filled with values
 * that are escaped first. The link made by get_action_uri goes into that HTML and comes back
 * through execute, which hands the item to one opener shared by the whole process.
 */
#include "rezevud/models/harvex/harvex_todo_item.h"

#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "transport/uri.h"

#include <vector>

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

HarvexSetupOpener& setup_opener()
{
    // Built empty on first use, so a registration made early at start finds it constructed;
    // execute reads the empty state as "nobody registered".
    static HarvexSetupOpener registered;
    return registered;
}

} // namespace

void set_harvex_setup_opener(HarvexSetupOpener opener)
{
    setup_opener() = std::move(opener);
}

HarvexTodoItem::HarvexTodoItem(DevHarvex* server) : TodoItemBase(server, 0, 1), server(server) {}

StrAsc HarvexTodoItem::get_title() const
{
    return todo_texts().format(9, {get_station_name().c_str(), server->get_name().c_str()});
}

void HarvexTodoItem::describe(Html::Tag& container, bool with_picture)
{
    // Left empty without a picture: the text still gets its last argument.
    StrAsc picture;
    if (with_picture)
        picture = StrAsc("memory:") + server->get_image_file_name();
    // Named strings, because format takes bare pointers: each must outlive the call.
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
        // Text 11 takes address and date between name and link, text 10 does not, so the argument
        // order must follow each text.
        html = todo_texts().format(
            11, {station.c_str(), name.c_str(), address.c_str(), date.c_str(), link.c_str(), picture.c_str()});
    } else {
        html = todo_texts().format(10, {station.c_str(), name.c_str(), link.c_str(), picture.c_str()});
    }
    // First what would make the export fail or put the map wrong, until
    // mended: the entry's link is below it.
    std::vector<StrAsc> warnings;
    server->list_port_warnings(warnings);
    for (const StrAsc& warning : warnings)
        container.add_tag(SharedPtr<Html::Tag>(new Html::Text(
            StrAsc("<p><font color=\"blue\">") + escaped_text(warning) + "</font></p>", StrAsc(), true)));
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(html, StrAsc(), true)));
}

StrAsc HarvexTodoItem::get_action_uri() const
{
    Uri link;
    link.add_param("cmd", "configure");
    add_device_params(link);
    return link.format();
}

bool HarvexTodoItem::execute(const Uri& link)
{
    if (link.find_param("cmd").compare("configure", true) != 0 || !names_own_device(link) || !setup_opener())
        return false;
    // Reached only with an opener set: calling an empty std::function throws
    // std::bad_function_call.
    return setup_opener()(*this);
}

StrAsc HarvexTodoItem::failure_title()
{
    return todo_texts().format(29);
}

StrAsc HarvexTodoItem::failure_page(const char* what)
{
    const StrAsc text = escaped_text(what);
    return todo_texts().format(28, {text.c_str()});
}

} // namespace Tev::Rezevud
