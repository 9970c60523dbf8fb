/*
 * Joins QR I/O layers of partner kinds and settles the baud rate of the link. is_compatible
 * screens the pair, on_join keeps the partner and picks a rate, and on_unjoin drops the partner
 * but not the rate. A rate loaded by read_xml is held over one join by a flag, so it is not
 * negotiated away. The null-modem note and the conflict answer share one test.
 */
#include "rezevud/framework/qrio_stack_member.h"

#include "foundation/html.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>

namespace Tev::Rezevud {

uint8 qrio_rates_overlap(uint4 own_min, uint4 own_max, uint4 other_min, uint4 other_max)
{
    // Counted in 64 bits: the full 32-bit range holds 2^32 rates.
    const uint8 lowest = std::max(own_min, other_min);
    const uint8 highest = std::min(own_max, other_max);
    // Compared before subtracting, because the unsigned difference would wrap for ranges that are
    // apart. 1200 to 9600 against 4800 to 19200 gives 9600 - 4800 + 1 = 4801.
    return highest < lowest ? 0 : highest - lowest + 1;
}

int4 qrio_partner_kind(int4 kind)
{
    if (kind < 0 || kind > 21)
        return -1;
    return kind % 2 == 0 ? kind + 1 : kind - 1;
}

QrioStackMember::QrioStackMember(DeviceBase* device, int4 kind, uint4 max_baud_rate, uint4 min_baud_rate,
                                 int4 default_baud_rate, bool needs_null_modem)
    : ProtocolStackMember(device), kind(kind), me_baud_rate(default_baud_rate), max_baud_rate(max_baud_rate),
      min_baud_rate(min_baud_rate), default_baud_rate(default_baud_rate), null_modem(needs_null_modem)
{
}

void QrioStackMember::read_xml(Xml::Element& element)
{
    ProtocolStackMember::read_xml(element);
    me_baud_rate = required_int4(required_child(element, u"qrio"), u"me-baud-rate");
    rate_read = true;
}

void QrioStackMember::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    auto qrio = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"qrio")));
    qrio->set_attr_int4(me_baud_rate, u"me-baud-rate");
}

bool QrioStackMember::is_compatible(const ProtocolStackMember& other) const
{
    auto* port = dynamic_cast<const QrioStackMember*>(&other);
    // Kind -1 needs its own test: qrio_partner_kind(-1) is -1 too, so two such layers would
    // otherwise match.
    if (port == nullptr || kind < 0 || port->kind != qrio_partner_kind(kind))
        return false;
    if (kind > 1)
        return true;
    return qrio_rates_overlap(min_baud_rate, max_baud_rate, port->min_baud_rate, port->max_baud_rate) != 0;
}

void QrioStackMember::on_join(ProtocolStackMember* other)
{
    partner = dynamic_cast<QrioStackMember*>(other);
    // The flag is used up here, so the next join negotiates afresh. Defaults of 9600 and 4800 give
    // 4800, whichever end works it out.
    if (rate_read)
        rate_read = false;
    else if (partner != nullptr)
        set_me_baud_rate(std::min(default_baud_rate, partner->default_baud_rate));
    else
        me_baud_rate = default_baud_rate;
    joined = true;
}

void QrioStackMember::on_unjoin(ProtocolStackMember* other)
{
    (void)other;
    partner = nullptr;
    joined = false;
}

namespace {

// The flag counts only on the master (kind 0); a slave asks the layer it faces. With a null other
// the cast gives null and a slave answers false, while a master never looks at other.
bool needs_qrio_null_modem(int4 kind, bool own_flag, const ProtocolStackMember* other)
{
    if (kind == 0)
        return own_flag;
    if (kind != 1)
        return false;
    auto* master = dynamic_cast<const QrioStackMember*>(other);
    return master != nullptr && master->get_needs_null_modem();
}

} // namespace

bool QrioStackMember::conflicts_with(const ProtocolStackMember* other) const
{
    return needs_qrio_null_modem(kind, null_modem, other);
}

void QrioStackMember::describe_link(Html::Tag& tag, const ProtocolStackMember* other) const
{
    if (needs_qrio_null_modem(kind, null_modem, other))
        tag.add_tag(SharedPtr<Html::Tag>(new Html::Text(text(section_qrio, 1), "", true)));
}

void QrioStackMember::set_me_baud_rate(int4 rate)
{
    if (rate == me_baud_rate)
        return;
    me_baud_rate = rate;
    get_device()->mark_changed(true, true);
}

} // namespace Tev::Rezevud
