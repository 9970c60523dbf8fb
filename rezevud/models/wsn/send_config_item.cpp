/*
 * Keeps the connection choices for sending the sensors' configuration file and turns them into a
 * to-do entry with a link. The link from get_action_uri is the one execute recognises; following
 * it passes the item to the dialog opener registered for the whole program. Setters raise the
 * changed flag only for a different value, and writing the plan clears it. The file text itself is
 * produced by the owning base station on request, so it reflects the sensors linked at that time.
 */
#include "rezevud/models/wsn/send_config_item.h"

#include "foundation/html.h"
#include "foundation/exceptions.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/wsn_sensor_device.h"
#include "rezevud/models/wsn/dev_hkb300.h"
#include "transport/uri.h"

#include <stdexcept>
#include <utility>

namespace Tev::Rezevud {

namespace {

SendConfigOpener& opener()
{
    // Made on first use and never deleted, so it can be called from any static initialiser and no
    // destructor runs for it at exit.
    static auto* kept = new SendConfigOpener;
    return *kept;
}

StrAsc escaped(const StrAsc& text)
{
    return Html::escape(text, true);
}

} // namespace

void set_send_config_opener(SendConfigOpener value)
{
    opener() = std::move(value);
}

SendConfigFileItem::SendConfigFileItem(DevHkb300* owner) : TodoItemBase(owner, 1, 0), owner(owner) {}

void SendConfigFileItem::set_com_port_id(const StrAsc& value)
{
    // The comparison is exact: "com3" after "COM3" counts as a new value.
    if (HksRules::same_text(value, com_port_id))
        return;
    com_port_id = value;
    set_changed(true);
}

void SendConfigFileItem::set_file_name(const StrAsc& value)
{
    if (HksRules::same_text(value, file_name))
        return;
    file_name = value;
    set_changed(true);
}

void SendConfigFileItem::set_baud_rate(int4 value)
{
    if (value == baud_rate)
        return;
    baud_rate = value;
    set_changed(true);
}

void SendConfigFileItem::set_use_tcp(bool value)
{
    if (value == use_tcp)
        return;
    use_tcp = value;
    set_changed(true);
}

void SendConfigFileItem::set_security_code(uint2 value)
{
    if (value == security_code)
        return;
    security_code = value;
    set_changed(true);
}

void SendConfigFileItem::write_sensor_config(std::ostream& out) const
{
    owner->write_sensor_config(out);
}

StrAsc SendConfigFileItem::get_title() const
{
    // Plain text, unlike the entry below: names such as "A<b>" appear as typed, and escaping is
    // left to whoever puts the title into HTML.
    return hkb300_texts().format(6, {get_station_name().c_str(), owner->get_name().c_str()});
}

void SendConfigFileItem::describe(Html::Tag& container, bool with_picture)
{
    (void)with_picture;
    // The finished text is inserted as markup so that its link works. Names, link and date must
    // therefore be escaped before they are formatted in; the link also needs it for the "&"
    // between its parameters.
    const StrAsc station = escaped(get_station_name());
    const StrAsc name = escaped(owner->get_name());
    const StrAsc link = escaped(get_action_uri());
    StrAsc html;
    if (is_done()) {
        StrAsc when;
        get_completed().format(when, "%#c");
        const StrAsc date = escaped(when);
        html = hkb300_texts().format(8, {station.c_str(), name.c_str(), link.c_str(), date.c_str()});
    } else {
        html = hkb300_texts().format(7, {station.c_str(), name.c_str(), link.c_str()});
    }
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(html, StrAsc(), true)));
}

StrAsc SendConfigFileItem::get_action_uri() const
{
    Uri link;
    link.add_param("cmd", "configure");
    // The parameters added here are what names_own_device checks when the link comes back.
    add_device_params(link);
    link.add_param("special", "send-config");
    return link.format();
}

bool SendConfigFileItem::execute(const Uri& link)
{
    // A link for another device or task is refused before anything can throw, so a caller can
    // offer the same link to one item after another.
    if (!HksRules::same_text(link.find_param("cmd"), "configure") ||
        !HksRules::same_text(link.find_param("special"), "send-config") ||
        !names_own_device(link))
        return false;
    get_device()->require_in_plan();
    // An empty function would throw std::bad_function_call when called; this check gives a message
    // that names the cause.
    if (!opener())
        throw std::logic_error("The program registered no send-configuration dialog");
    opener()(*this);
    return true;
}

void SendConfigFileItem::read_xml(Xml::Element& element)
{
    auto found = element.find_child(u"send-config-file");
    // The base part is read even when the child element is absent. In that case the connection
    // choices keep the values they hold, which for a new item are the defaults.
    TodoItemBase::read_xml(element);
    if (found == element.end())
        return;
    Xml::Element& child = **found;
    // Cleared first because a missing attribute means an empty port, not the previous one.
    com_port_id.clear();
    if (child.has_attr(u"com-port-id"))
        child.get_attr_str(com_port_id, u"com-port-id");
    // Either failing names the element and attribute, as the other plan
    // reads do.
    const char16_t* attribute = u"baud-rate";
    // The variable names the attribute being read at each moment, so a single handler can report
    // the right one: it moves to "use-tcp" only after the baud rate has been read.
    try {
        baud_rate = child.get_attr_int4(attribute);
        attribute = u"use-tcp";
        use_tcp = child.get_attr_bool(attribute);
    } catch (const std::exception&) {
        throw MsgExcept(read_error_text("Failed to get attribute", child, attribute));
    }
    file_name.clear();
    if (child.has_attr(u"file-name"))
        child.get_attr_str(file_name, u"file-name");
    // Unlike the port and the file name, a missing code leaves the held value alone.
    if (child.has_attr(u"security-code"))
        security_code = child.get_attr_uint2(u"security-code");
}

void SendConfigFileItem::write_xml(Xml::Element& element)
{
    auto child = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"send-config-file")));
    child->set_attr_str(com_port_id, u"com-port-id");
    child->set_attr_int4(baud_rate, u"baud-rate");
    child->set_attr_bool(use_tcp, u"use-tcp");
    child->set_attr_str(file_name, u"file-name");
    child->set_attr_uint2(security_code, u"security-code");
    TodoItemBase::write_xml(element);
    // Cleared last, once all values have been written into the element.
    set_changed(false);
}

} // namespace Tev::Rezevud
