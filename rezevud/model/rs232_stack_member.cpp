/*
 * Settles the baud rate of one end of a serial line and reports it to the property page, the plan
 * file and the link notes. Two rates are kept apart: the preferred one, which enters the agreement
 * at a join, and the current one, which the line runs at and which changes through set_baud_rate.
 * Loading a plan sets both directly and raises a flag that the next on_join uses up, so read_xml
 * has to come before the join for the stored rate to survive it.
 */
#include "rezevud/model/rs232_stack_member.h"

#include "foundation/html.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <string>

namespace Tev::Rezevud {

std::vector<uint4> rs232_offered_rates(uint4 own_min, uint4 own_max, uint4 partner_min, uint4 partner_max)
{
    static constexpr uint4 rates[] = {1200, 9600, 19200, 38400, 57600, 115200};
    // The overlap of both ranges: 1200 to 115200 against 9600 to 38400 leaves 9600, 19200 and
    // 38400. Ranges that do not meet make lowest exceed highest, and the result is empty.
    const uint4 lowest = std::max(own_min, partner_min);
    const uint4 highest = std::min(own_max, partner_max);
    std::vector<uint4> offered;
    for (uint4 rate : rates)
        if (rate >= lowest && rate <= highest)
            offered.push_back(rate);
    return offered;
}

Rs232StackMember::Rs232StackMember(DeviceBase* device, int4 role, uint4 min_baud_rate, uint4 baud_rate,
                                   uint4 max_baud_rate, bool configurable)
    : ProtocolStackMember(device), role(role), baud_rate(baud_rate), min_baud_rate(min_baud_rate),
      optimal_baud_rate(baud_rate), max_baud_rate(max_baud_rate), configurable(configurable)
{
}

std::vector<uint4> Rs232StackMember::offered_rates() const
{
    if (partner == nullptr || !configurable)
        return {};
    return rs232_offered_rates(min_baud_rate, max_baud_rate, partner->min_baud_rate, partner->max_baud_rate);
}

void Rs232StackMember::write_properties(Xml::Element& element)
{
    if (configurable)
        element.set_attr_uint4(baud_rate, u"baud-rate");
}

void Rs232StackMember::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (partner == nullptr || !configurable)
        return;
    const DeviceBase& device = *get_device();
    // A device outside any station gets a title with an empty station name.
    const StrAsc station = device.get_station() != nullptr ? device.get_station()->get_name() : StrAsc();
    PageRequest request{PageKind::rs232, this, parent, dialog,
                        section(section_rs232)
                            .format(Rs232Text::page_title, {station.c_str(), device.get_name().c_str()})};
    // The same bounds as in rs232_offered_rates, so the page's range agrees with offered_rates.
    request.lowest_rate = std::max(min_baud_rate, partner->min_baud_rate);
    request.highest_rate = std::min(max_baud_rate, partner->max_baud_rate);
    make_page(pages, request);
}

void Rs232StackMember::read_properties(Xml::Element& element)
{
    // A page with nothing chosen saves -1: no rate to take.
    if (!configurable || !element.has_attr(u"baud-rate"))
        return;
    const int8 value = element.get_attr_int8(u"baud-rate");
    // Tested while still signed and wide, so -1 is turned away instead of wrapping to a huge rate.
    if (value <= 0 || value > int8(no_value) || uint4(value) == baud_rate)
        return;
    // The choice is also kept as the preferred rate, so a later join negotiates from it and not
    // from the earlier preference.
    optimal_baud_rate = uint4(value);
    set_baud_rate(optimal_baud_rate, false);
    if (partner != nullptr)
        partner->set_baud_rate(optimal_baud_rate, false);
    get_device()->mark_changed(true, true);
}

void Rs232StackMember::read_xml(Xml::Element& element)
{
    ProtocolStackMember::read_xml(element);
    Xml::Element& rs232 = required_child(element, u"rs232");
    // Both rates are read before either is stored, so a failure here leaves the rates and the flag
    // unchanged.
    const uint4 rate = required_uint4(rs232, u"baud-rate");
    uint4 optimal = optimal_baud_rate;
    if (configurable && rs232.has_attr(u"optimal-baud-rate"))
        optimal = required_uint4(rs232, u"optimal-baud-rate");
    baud_rate = rate;
    optimal_baud_rate = optimal;
    rate_from_plan = true;
}

void Rs232StackMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    auto rs232 = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"rs232")));
    rs232->set_attr_uint4(baud_rate, u"baud-rate");
    if (configurable)
        rs232->set_attr_uint4(optimal_baud_rate, u"optimal-baud-rate");
}

// Roles are not compared: two ports wired alike may be joined, and describe_link then adds the
// null-modem note.
bool Rs232StackMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const Rs232StackMember*>(&other) != nullptr;
}

void Rs232StackMember::on_join(ProtocolStackMember* other)
{
    partner = dynamic_cast<Rs232StackMember*>(other);
    // A link read from a plan runs at the rate the plan stores: a rate set
    // on one end only (a device's own page) or on a fixed port stays as
    // the user left it.
    if (rate_from_plan)
        rate_from_plan = false;
    else if (partner != nullptr)
        set_baud_rate(rs232_agreed_rate(optimal_baud_rate, partner->optimal_baud_rate), false);
    else
        set_baud_rate(optimal_baud_rate, false);
    // Set even when the cast gave no partner: the port is occupied all the same, and
    // get_join_count must report it. Code that needs the other end has to test partner, not
    // joined.
    joined = true;
}

void Rs232StackMember::on_unjoin(ProtocolStackMember* other)
{
    (void)other;
    partner = nullptr;
    joined = false;
    // A rate loaded but not yet used by a join must not hold for a later link; that one negotiates
    // afresh.
    rate_from_plan = false;
}

// A joined line answers before other is looked at. Otherwise a null other or another kind of layer
// gives false, roles 1 and 1 give true, and 1 and 2 or 0 and 0 give false.
bool Rs232StackMember::conflicts_with(const ProtocolStackMember* other) const
{
    if (joined)
        return true;
    auto* line = dynamic_cast<const Rs232StackMember*>(other);
    return line != nullptr && needs_null_modem(role, line->role);
}

void Rs232StackMember::describe_link(Html::Tag& tag, const ProtocolStackMember* other) const
{
    auto* line = dynamic_cast<const Rs232StackMember*>(other);
    if (line != nullptr && needs_null_modem(role, line->role))
        tag.add_tag(SharedPtr<Html::Tag>(new Html::Text(text(section_rs232, 1), "", true)));
    // The temporary from to_string lives until the whole statement ends, so its c_str() is valid
    // while format runs.
    if (joined)
        tag.add_tag(SharedPtr<Html::Tag>(
            new Html::Text(section(section_rs232).format(Rs232Text::connects_at, {std::to_string(baud_rate).c_str()}),
                           "", true)));
}

// Propagation goes one step: the partner is called with false and does not call back.
void Rs232StackMember::set_baud_rate(uint4 rate, bool propagate)
{
    if (rate == baud_rate)
        return;
    baud_rate = rate;
    if (propagate && partner != nullptr)
        partner->set_baud_rate(rate, false);
    get_device()->mark_changed(true, true);
}

// The two rates are lowered independently: with a preference of 38400 and a current rate of 9600,
// a limit of 19200 brings the preference to 19200 and leaves the line at 9600.
void Rs232StackMember::set_max_baud_rate(int4 rate)
{
    max_baud_rate = uint4(rate);
    if (int4(optimal_baud_rate) > rate)
        optimal_baud_rate = uint4(rate);
    if (int4(baud_rate) > rate)
        set_baud_rate(uint4(rate), false);
}

} // namespace Tev::Rezevud
