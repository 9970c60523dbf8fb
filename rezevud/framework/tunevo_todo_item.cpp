/*
 * Presents a device's live setup as a to-do entry and starts it when its link is clicked.
 * get_action_uri makes the link that describe puts into the entry, and execute later accepts only
 * a link with the same command, method and device. The setup itself is one function shared by all
 * items, which set_live_setup_opener must register before a link is executed.
 */
#include "rezevud/framework/tunevo_todo_item.h"

#include "foundation/html.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/rezevud_strings.h"
#include "transport/uri.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace Tev::Rezevud {

namespace {

enum TunevoTodoText : uint4 {
    text_title = 1,
    text_due = 2,
    text_done = 3,
};

// Built on first use, never destroyed; set at program start.
LiveSetupOpener& opener()
{
    static auto* kept = new LiveSetupOpener;
    return *kept;
}

StrAsc escaped(const StrAsc& text)
{
    return Html::escape(text, true);
}

} // namespace

void set_live_setup_opener(LiveSetupOpener value)
{
    opener() = std::move(value);
}

TunevoTodoItem::TunevoTodoItem(DeviceBase* device, TunevoDevice* tunevo_device, int4 priority)
    : TodoItemBase(device, 0, priority), tunevo_device(tunevo_device)
{
}

// Needs a device: this and describe dereference it without a test, unlike the base's name helpers.
StrAsc TunevoTodoItem::get_title() const
{
    const DeviceBase& device = *get_device();
    return section(section_tunevo_todo_item).format(text_title, {get_station_name().c_str(), device.get_name().c_str()});
}

void TunevoTodoItem::describe(Html::Tag& container, bool with_picture)
{
    const DeviceBase& device = *get_device();
    StrAsc picture;
    if (with_picture)
        picture = StrAsc("memory:") + device.get_image_file_name();
    StrAsc station = escaped(get_station_name());
    StrAsc name = escaped(device.get_name());
    // Escaped like the names, since a link with several parameters holds & characters and the text
    // is added as markup.
    StrAsc link = escaped(get_action_uri());
    picture = escaped(picture);
    const LocalStringLoader& texts = section(section_tunevo_todo_item);
    StrAsc html;
    if (is_done()) {
        StrAsc when;
        get_completed().format(when, "%#c");
        html = texts.format(text_done, {station.c_str(), name.c_str(), link.c_str(), picture.c_str(), when.c_str()});
    } else {
        html = texts.format(text_due, {station.c_str(), name.c_str(), link.c_str(), picture.c_str()});
    }
    // First what would put the settings wrong (a server the device calls
    // with no address to give it), until mended: the entry's link is below.
    std::vector<StrAsc> warnings;
    device.list_port_warnings(warnings);
    for (const StrAsc& warning : warnings)
        container.add_tag(SharedPtr<Html::Tag>(
            new Html::Text(StrAsc("<p><font color=\"blue\">") + escaped(warning) + "</font></p>", StrAsc(), true)));
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(html, StrAsc(), true)));
}

StrAsc TunevoTodoItem::get_action_uri() const
{
    Uri link;
    link.add_param("cmd", "configure");
    link.add_param("method", "tunevo");
    add_device_params(link);
    return link.format();
}

bool TunevoTodoItem::execute(const Uri& link)
{
    // A link meant for another item is answered false before anything is done, so the caller can
    // offer it to the next one.
    if (link.find_param("cmd").compare("configure", true) != 0 || link.find_param("method").compare("tunevo", true) != 0 ||
        !names_own_device(link))
        return false;
    // Comes before the opener, so an exception here keeps the setup from starting.
    get_device()->require_in_plan();
    if (!opener())
        throw std::logic_error("The program registered no live setup");
    // True is answered only once the opener has returned; what it throws passes on to the caller.
    opener()(*this);
    return true;
}

} // namespace Tev::Rezevud
