#include "rezevud/framework/gx800_interface.h"

#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"

#include <cstdio>

namespace Tev::Rezevud {

namespace {

// A time attribute that must be there and fit 16 bits.
uint2 required_minutes(Xml::Element& element, const char16_t* attribute)
{
    uint4 value = required_uint4(element, attribute);
    if (value > 0xFFFF)
        throw std::invalid_argument(read_error_text("Value out of range", element, attribute).c_str());
    return uint2(value);
}

const LocalStringLoader& gx800_texts()
{
    return section(section_gx800);
}

StrAsc number_and(int number, uint4 text_id)
{
    return StrAsc(std::to_string(number).c_str()) + " " + gx800_texts().get_string(text_id);
}

} // namespace

Gx800Interface::Gx800Interface(TcpIpHost* host, const StrAsc& name) : IpInterface(host, name) {}

void Gx800Interface::write_cell(Xml::Element& element, bool protect) const
{
    element.set_attr_str(apn, u"apn");
    element.set_attr_uint4(power_on_time, u"power-on-time");
    element.set_attr_uint4(on_duration, u"on-duration");
    element.set_attr_uint4(repeat_cycle, u"repeat-cycle");
    element.set_attr_str(ppp_user_name, u"ppp-user-name");
    if (protect)
        write_secret(element, u"ppp-password", ppp_password);
    else
        element.set_attr_str(ppp_password.value, u"ppp-password");
}

void Gx800Interface::read_cell(Xml::Element& element, bool stored)
{
    StrAsc new_apn = attribute_text(element, u"apn");
    uint2 new_start = required_minutes(element, u"power-on-time");
    uint2 new_duration = required_minutes(element, u"on-duration");
    uint2 new_cycle = required_minutes(element, u"repeat-cycle");
    StrAsc new_user = attribute_text(element, u"ppp-user-name");
    StoredSecret new_password = stored ? read_secret(element, u"ppp-password")
                                       : page_secret(ppp_password, attribute_text(element, u"ppp-password"));
    apn = new_apn;
    power_on_time = new_start;
    on_duration = new_duration;
    repeat_cycle = new_cycle;
    ppp_user_name = new_user;
    ppp_password = new_password;
}

void Gx800Interface::write_xml(Xml::Element& element)
{
    auto cell = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"cell")));
    write_cell(*cell, true);
    IpInterface::write_xml(element);
}

void Gx800Interface::read_xml(Xml::Element& element)
{
    // The cellular values first: when they fail, the IP values stay too.
    read_cell(required_child(element, u"cell"), true);
    IpInterface::read_xml(element);
}

void Gx800Interface::write_properties(Xml::Element& element)
{
    write_cell(element, false);
}

void Gx800Interface::read_properties(Xml::Element& element)
{
    read_cell(element, false);
    mark_host_changed();
}

void Gx800Interface::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (edit_on_create())
        make_page_of(PageKind::gx800, pages, parent, dialog);
}

StrAsc Gx800Interface::get_page_title() const
{
    return gx800_texts().get_string(1);
}

ChoiceItems gx800_start_times()
{
    ChoiceItems items{{gx800_texts().get_string(6), Gx800Interface::always_on}};
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; minute += 15) {
            char text[8];
            std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
            items.push_back({StrAsc(text), hour * 60 + minute});
        }
    return items;
}

ChoiceItems gx800_on_durations()
{
    ChoiceItems items;
    for (int minutes = 10; minutes <= 45; minutes += 5)
        items.push_back({number_and(minutes, 13), minutes});
    for (int hours = 1; hours <= 20; ++hours)
        items.push_back({number_and(hours, 11), hours * 60});
    items.push_back({gx800_texts().get_string(14), 1439});
    return items;
}

ChoiceItems gx800_repeat_cycles()
{
    const LocalStringLoader& texts = gx800_texts();
    ChoiceItems items{{texts.get_string(18), Gx800Interface::repeat_disabled},
                      {texts.get_string(15), 20},
                      {texts.get_string(16), 30},
                      {texts.get_string(12), 60}};
    for (int hours = 2; hours <= 12; ++hours)
        items.push_back({texts.format(17, {std::to_string(hours).c_str()}), hours * 60});
    items.push_back({texts.get_string(18), Gx800Interface::repeat_disabled_too});
    return items;
}

bool gx800_enabling(int4 start_time)
{
    return start_time < Gx800Interface::always_on;
}

uint2 gx800_saved_value(int4 selected, uint2 stored)
{
    if (selected < 0 || selected > 0xFFFF)
        return stored;
    return uint2(selected);
}

PageMessages gx800_messages(const StrAsc& apn)
{
    PageMessages out;
    if (apn.length() == 0)
        out.push_back(PageMessage{23, gx800_texts().get_string(23)});
    return out;
}

} // namespace Tev::Rezevud
