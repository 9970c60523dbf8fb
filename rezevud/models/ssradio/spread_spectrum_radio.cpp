/*
 * Runs three families of spread spectrum radio through one device class: an SsFamily record holds
 * the ports, rates, text rows and plan format, and the methods read it where the families differ.
 * The constructor turns the port rows into stacks with a link layer at the bottom and a Pelgram
 * layer on top. After that, much depends on is_stand_alone, which is worked out from the current
 * joins of the wired ports: a radio on its own acts as a device with the base class's properties,
 * while an attached one shows its own page and is left out of the network map. The texts have to
 * be added before a method formats one.
 */
#include "rezevud/models/ssradio/spread_spectrum_radio.h"

#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/common/datalogger_device.h"

#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

// ---- the three families ----

constexpr SsPort jx263a_ports[] = {
    {1, "RS-232", 55, 1, SsLayer::rs232, 0, SsPortFor::all},
    {9, "USB", 50, 16, SsLayer::usb, 0, SsPortFor::all},
    {5, "Radio", 25, 7, SsLayer::radio, 0, SsPortFor::all},
    {2, "SDC7", 51, 2, SsLayer::sdc, 3, SsPortFor::all},
    {3, "SDC8", 52, 2, SsLayer::sdc, 5, SsPortFor::all},
    {7, "SDC10", 53, 2, SsLayer::sdc, 8, SsPortFor::all},
    {8, "SDC11", 54, 2, SsLayer::sdc, 10, SsPortFor::all},
    {6, "QR I/O ME Master", 100, 2, SsLayer::me_master, 0, SsPortFor::all},
};
// Type ids from the table above, in the order the ports are offered. is_stand_alone walks the same
// list, so a wired port left out would neither be offered nor count as an attachment. The radio's
// 5 is absent on purpose: list_free_stacks handles it separately.
constexpr int4 jx263a_offers[] = {1, 9, 2, 3, 7, 8, 6};

// The same ports under the JX271's own stack type ids.
constexpr SsPort jx271_ports[] = {
    {1, "RS-232", 55, 1, SsLayer::rs232, 0, SsPortFor::all},
    {7, "USB", 50, 16, SsLayer::usb, 0, SsPortFor::all},
    {8, "Radio", 25, 7, SsLayer::radio, 0, SsPortFor::all},
    {2, "SDC7", 51, 2, SsLayer::sdc, 3, SsPortFor::all},
    {3, "SDC8", 52, 2, SsLayer::sdc, 5, SsPortFor::all},
    {4, "SDC10", 53, 2, SsLayer::sdc, 8, SsPortFor::all},
    {5, "SDC11", 54, 2, SsLayer::sdc, 10, SsPortFor::all},
    {6, "QR I/O ME Master", 100, 2, SsLayer::me_master, 0, SsPortFor::all},
};
// The ports come in the same order as for the JX263A, but the numbers are this table's own: 7 is
// USB here and SDC10 there, and 8 is the radio here and SDC11 there.
constexpr int4 jx271_offers[] = {1, 7, 2, 3, 4, 5, 6};

// The last column splits the types: has_port leaves a USB type with RS-232, USB and the radio, and
// the others with everything except USB.
constexpr SsPort six_type_ports[] = {
    {1, "RS-232", 55, 1, SsLayer::rs232, 0, SsPortFor::all},
    {9, "USB", 50, 16, SsLayer::usb, 0, SsPortFor::usb_types},
    {5, "Radio", 25, 7, SsLayer::radio, 0, SsPortFor::all},
    {2, "SDC7", 51, 2, SsLayer::sdc, 3, SsPortFor::qrio_types},
    {3, "SDC8", 52, 2, SsLayer::sdc, 5, SsPortFor::qrio_types},
    {4, "QR I/O ME", 100, 2, SsLayer::me, 1, SsPortFor::qrio_types},
    {6, "QR I/O ME Master", 100, 2, SsLayer::me_master, 0, SsPortFor::qrio_types},
    {7, "SDC10", 53, 2, SsLayer::sdc, 8, SsPortFor::qrio_types},
    {8, "SDC11", 54, 2, SsLayer::sdc, 10, SsPortFor::qrio_types},
};
// Names the ports of both groups, though no type has USB together with QR I/O. An id the type
// lacks is passed over, since the lookups find no stack for it.
constexpr int4 six_type_offers[] = {1, 2, 3, 4, 7, 8, 6, 9};

int4 jx263a_radio_kind(uint4 type_code)
{
    return type_code == 72 ? 12 : 11;
}

// Types 79, 80 and 109 use their own type code as the kind, and any other code falls back to 78.
int4 jx271_radio_kind(uint4 type_code)
{
    return type_code == 79 || type_code == 80 || type_code == 109 ? int4(type_code) : 78;
}

// A USB type shares its kind with an older-numbered one: 50 goes with 12 and 51 with 13. The rest,
// 49 among them, get 11.
int4 six_type_radio_kind(uint4 type_code)
{
    if (type_code == 12 || type_code == 50)
        return 12;
    if (type_code == 13 || type_code == 51)
        return 13;
    return 11;
}

// True for 49, 50 and 51. has_port asks this only in the family that sets it; the other two leave
// the function null.
bool six_type_has_usb(uint4 type_code)
{
    return type_code >= 49 && type_code <= 51;
}

// The page rows of each section, and a row of our own each for a stored
// address the page cannot show.
const LocalStringLoader::EnglishRow jx263a_page_texts[] = {
    {3, "Is Pelgram Node", nullptr},
    {4,
     "This check box controls whether this radio will act as a Pelgram node.\nBy making this radio a Pelgram "
     "node, other Pelgram devices can query the radio\nfor signal strength.  Note:  If the radio is attached to a "
     "KV2700, KV4700, KV380,\nKV385 using QR I/O SDC7, SDC8, SDC10, or SDC11, the datalogger will obtain the\nsignal "
     "strength using the SDC protocol.",
     nullptr},
    {5, "Pelgram Address:", nullptr},
    {6, "Specifies the Pelgram address of this radio.", nullptr},
    {7, "The Pelgram address is the same as that used by %1%:%2%", nullptr},
    {8, "The stored Pelgram address %1% lies outside 0 to 4094: choose another", nullptr},
    {0, nullptr, nullptr},
};

// Row 5 borrows its text from the JX263A table by position, not by row number: index 1 there is
// row 4. A row put in front of it in that table would change the text here. The row numbers differ
// from family to family, which is why each family lists its own for the page.
const LocalStringLoader::EnglishRow jx271_page_texts[] = {
    {4, "Is Pelgram Node", nullptr},
    {5, jx263a_page_texts[1].english, nullptr},
    {6, "Pelgram Address:", nullptr},
    {7, "Specifies the Pelgram address of this radio.", nullptr},
    {8, "The Pelgram address is the same as that used by %1%:%2%", nullptr},
    {10, "The stored Pelgram address %1% lies outside 0 to 4094: choose another", nullptr},
    {0, nullptr, nullptr},
};

// Row 12 is no page text but the link note that check_link shows. It is already HTML, so whatever
// replaces %1% has to be escaped first.
const LocalStringLoader::EnglishRow six_type_texts[] = {
    {7, "Is Pelgram Node", nullptr},
    {8, "Pelgram Address:", nullptr},
    {9,
     "This check box controls whether this radio will act as a Pelgram node.\nBy making this radio a Pelgram "
     "node, other Pelgram devices can query the radio\nfor signal strength.  Note:  If the radio is attached to a "
     "KV2700, KV4700, KV380,\nKV385 using QR I/O SDC7 or SDC8, the datalogger will obtain the signal "
     "strength\nusing the SDC protocol.",
     nullptr},
    {10, "Specifies the Pelgram address of this radio.", nullptr},
    {11, "The Pelgram address is the same as that used by %1%:%2%", nullptr},
    {12,
     "<p>The operating system of the %1% must be version 4 or newer in order to support\nSDC10 or SDC11</p>",
     nullptr},
    {13, "The stored Pelgram address %1% lies outside 0 to 4094: choose another", nullptr},
    {0, nullptr, nullptr},
};

// Throws if the family's section is not there, so add_spread_spectrum_texts has to run before any
// text is formatted.
const LocalStringLoader& family_texts(const SsFamily& family)
{
    const LocalStringLoader* texts = find_device_text_section(family.section);
    if (texts == nullptr)
        throw std::logic_error(std::string("No text section ") + family.section);
    return *texts;
}

std::string decimal(uint4 value)
{
    return std::to_string(value);
}

} // namespace

// Built on the first call and kept until the program ends. The 5 is the type id of the radio row
// in jx263a_ports and has to match it, or radio_stack throws. The zeros switch things off: no
// operating system note on links, and no type whose link table drops the hop sequence.
const SsFamily& jx263a_family()
{
    static const SsFamily family{"JX263A",
                                 jx263a_ports,
                                 jx263a_offers,
                                 5,
                                 115200,
                                 115200,
                                 62,
                                 jx263a_radio_kind,
                                 nullptr,
                                 "spreadSpectrum",
                                 SsPlanForm::attribute,
                                 {0, 0},
                                 0,
                                 0,
                                 {19400, 19401, 19399, 19402, 3, 5, 4, 6, 7, 8, false},
                                 make_jx263a_form_summary};
    return family;
}

// The radio is stack 8 here. 78 is the type whose link table leaves out the hop sequence. The plan
// child differs from the JX263A's only in the case of its first letter, so it has to be compared
// with case.
const SsFamily& jx271_family()
{
    static const SsFamily family{"JX271",
                                 jx271_ports,
                                 jx271_offers,
                                 8,
                                 115200,
                                 115200,
                                 67,
                                 jx271_radio_kind,
                                 nullptr,
                                 "SpreadSpectrum",
                                 SsPlanForm::attribute,
                                 {0, 0},
                                 0,
                                 78,
                                 {19450, 19451, 19449, 19452, 4, 6, 5, 7, 8, 10, false},
                                 make_jx263a_form_summary};
    return family;
}

// Uses the JX271's child name in the plan but another form: the flag is an element inside the
// child, not an attribute. Stacks 7 and 8, SDC10 and SDC11, get the note of text row 12 when
// linked. This is also the one family with a USB test, so its types differ in their ports.
const SsFamily& spread_spectrum_family()
{
    static const SsFamily family{"RF Spread Spectrum",
                                 six_type_ports,
                                 six_type_offers,
                                 5,
                                 38400,
                                 38400,
                                 0,
                                 six_type_radio_kind,
                                 six_type_has_usb,
                                 "SpreadSpectrum",
                                 SsPlanForm::versioned_child,
                                 {7, 8},
                                 12,
                                 0,
                                 {6001, 6000, 6000, 6001, 7, 8, 9, 10, 11, 13, true},
                                 make_six_type_form_summary};
    return family;
}

// Each table goes in under its family's section name, the same key family_texts looks up.
void add_spread_spectrum_texts()
{
    // add_english keeps a row already there: a second call adds nothing.
    add_device_texts(jx263a_family().section, jx263a_page_texts);
    add_device_texts(jx271_family().section, jx271_page_texts);
    add_device_texts(spread_spectrum_family().section, six_type_texts);
}

SpreadSpectrumRadio::SpreadSpectrumRadio(const SsFamily& family, uint4 type_code, uint4 id)
    : DeviceBase(type_code, id), family(family)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    // Made before the loop because the radio row puts this very layer into its stack. The joins
    // counted through radio are therefore those of the radio port.
    radio.bind(new RadioNetworkMember(this, family.radio_kind(type_code)));
    for (const SsPort& row : family.ports) {
        // Works during construction because the base already holds the type code and the family is
        // set before the body runs.
        if (!has_port(row))
            continue;
        SharedPtr<ProtocolStackMember> layer;
        switch (row.layer) {
        case SsLayer::rs232:
            layer.bind(new Rs232StackMember(this, 1, 1200, family.rs232_max_rate, family.rs232_max_rate, false));
            break;
        case SsLayer::usb:
            layer.bind(new UsbSerialStackMember(this, 1, family.usb_rate, family.usb_rate, family.usb_rate, false,
                                                family.usb_device_type));
            break;
        case SsLayer::radio:
            layer = radio;
            break;
        case SsLayer::sdc:
        case SsLayer::me:
            layer.bind(new QrioStackMember(this, row.qrio_mode, 115200, 1200, 115200, false));
            break;
        case SsLayer::me_master:
            layer.bind(new QrioStackMember(this, row.qrio_mode, 38400, 9600, 38400, true));
            break;
        }
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(row.type_id, row.type_id, this, row.name, row.weight, row.kind, 60000, 60000));
        // The order matters: link_layer takes the first member and pelgram_layer the last.
        // Swapped, the join counts behind is_linked and is_stand_alone would be read from the
        // Pelgram layer.
        stack->add_member(layer);
        stack->add_member(SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)));
        add_stack(stack);
    }
}

SpreadSpectrumRadio::~SpreadSpectrumRadio() = default;

// A row for all types, or a family without a USB test, passes at once. Otherwise type 50 keeps the
// USB row and drops SDC7, while type 12 does the opposite.
bool SpreadSpectrumRadio::has_port(const SsPort& port) const
{
    if (port.port_for == SsPortFor::all || family.is_usb_type == nullptr)
        return true;
    const bool usb_type = family.is_usb_type(get_type_code());
    return port.port_for == SsPortFor::usb_types ? usb_type : !usb_type;
}

RadioNetworkMember& SpreadSpectrumRadio::radio_layer() const
{
    return *radio;
}

// Returns null for an id this type has no stack for, which happens in normal use: the offer order
// of the six types names ports of both groups.
ProtocolStack* SpreadSpectrumRadio::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack.get();
    return nullptr;
}

// For callers that cannot do without the radio port; it throws where port would return null.
ProtocolStack& SpreadSpectrumRadio::radio_stack() const
{
    ProtocolStack* stack = port(family.radio_stack);
    if (stack == nullptr)
        throw SharedPtrException<ProtocolStack>();
    return *stack;
}

ProtocolStackMember* SpreadSpectrumRadio::link_layer(int4 type_id) const
{
    const ProtocolStack* stack = port(type_id);
    return stack != nullptr && !stack->get_members().empty() ? stack->get_members().front().get() : nullptr;
}

// Null both when the port is absent and when its top member is not a Pelgram layer.
PelgramStackMember* SpreadSpectrumRadio::pelgram_layer(int4 type_id) const
{
    const ProtocolStack* stack = port(type_id);
    return stack != nullptr && !stack->get_members().empty()
               ? dynamic_cast<PelgramStackMember*>(stack->get_members().back().get())
               : nullptr;
}

// One join is enough here, whereas is_stand_alone asks whether a port is full.
bool SpreadSpectrumRadio::is_linked(int4 type_id) const
{
    const ProtocolStackMember* layer = link_layer(type_id);
    return layer != nullptr && layer->get_join_count() > 0;
}

// The radio counts as attached once a single wired port has as many joins as it can take. The
// radio port is not in the offer order, so radio links leave the answer as it is. Ports the type
// lacks are skipped.
bool SpreadSpectrumRadio::is_stand_alone() const
{
    for (int4 type : family.offer_order) {
        const ProtocolStackMember* layer = link_layer(type);
        if (layer != nullptr && layer->get_join_count() >= layer->get_max_joins())
            return false;
    }
    return true;
}

// An attached radio stores just the two values its own page edits. Since read_properties chooses
// its form by the same test, a snapshot has to be read back in the state it was written in.
void SpreadSpectrumRadio::write_properties(Xml::Element& element)
{
    if (is_stand_alone()) {
        DeviceBase::write_properties(element);
        return;
    }
    element.set_attr_bool(is_managed, u"is-managed");
    element.set_attr_uint2(pelgram_address, u"pelgram-address");
}

void SpreadSpectrumRadio::read_properties(Xml::Element& element)
{
    if (is_stand_alone()) {
        DeviceBase::read_properties(element);
        return;
    }
    // Both are read before either is stored: a snapshot without one changes
    // nothing.
    const bool managed = element.get_attr_bool(u"is-managed");
    const uint2 address = element.get_attr_uint2(u"pelgram-address");
    is_managed = managed;
    pelgram_address = address;
    // A radio that is in no model has nobody to notify, but is marked as changed all the same.
    if (Model* model = get_model())
        model->notify_changed();
    mark_changed(true, true);
}

// A stand-alone radio gets the base class's sheets, an attached one the single page for the node
// flag and the address.
void SpreadSpectrumRadio::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent,
                                               PageDialog* dialog)
{
    if (is_stand_alone()) {
        DeviceBase::make_property_sheets(pages, parent, dialog);
        return;
    }
    make_page(pages, {PageKind::spread_spectrum_radio, this, parent, dialog, get_name()});
}

void SpreadSpectrumRadio::read_xml(Xml::Element& element)
{
    // Stands outside the try block, so a failure in the base part reaches the caller; only trouble
    // with the family's child is swallowed.
    DeviceBase::read_xml(element);
    // A plan without the child, or with a value that does not read, keeps
    // the flag as it was.
    try {
        // The name's letter case tells the families' children apart (the
        // strings' own equality ignores it).
        auto child = element.begin();
        while (child != element.end() &&
               std::string((*child)->get_name().to_utf8().c_str()) != family.plan_child)
            ++child;
        if (child == element.end())
            return;
        if (family.plan_form == SsPlanForm::attribute) {
            if ((*child)->has_attr(u"is-managed"))
                is_managed = (*child)->get_attr_bool(u"is-managed");
        } else {
            // Looks for the nested element alone; the version number that write_xml puts on the
            // child is not consulted.
            auto value = (*child)->find_child(StrUni(u"is-managed"));
            if (value != (*child)->end())
                is_managed = (*value)->get_cdata_bool();
        }
    } catch (const std::exception&) {
    }
}

void SpreadSpectrumRadio::write_xml(Xml::Element& element)
{
    SharedPtr<Xml::Element> child(new Xml::Element(StrUni(family.plan_child, false)));
    if (family.plan_form == SsPlanForm::attribute) {
        // The child goes in ahead of the base class's content and is filled afterwards, which
        // works because the element shares it. Moving this line would change the order of elements
        // in the plan file.
        element.add_child(child);
        DeviceBase::write_xml(element);
        child->set_attr_bool(is_managed, u"is-managed");
        return;
    }
    // In this form the base content comes first and the child last, the reverse of the attribute
    // form.
    DeviceBase::write_xml(element);
    child->set_attr_int4(1, u"version");
    SharedPtr<Xml::Element> value(new Xml::Element(u"is-managed"));
    value->set_cdata_bool(is_managed);
    child->add_child(value);
    element.add_child(child);
}

void SpreadSpectrumRadio::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Adds the stack of that type id, or nothing if this type of radio has no such port.
    auto take = [&](int4 type) {
        for (const auto& stack : get_stacks())
            if (stack->get_type_id() == type)
                out.push_back(stack);
    };
    // One wired attachment at most: any linked wired port withdraws them all.
    if (is_stand_alone())
        for (int4 type : family.offer_order)
            take(type);
    // The radio port follows the wired ones and does not depend on them: an attached radio still
    // offers it while its layer has joins left.
    if (radio->get_join_count() < radio->get_max_joins())
        take(family.radio_stack);
}

// Refuses only the way in by radio and out by radio again; radio to wire, wire to radio and wire
// to wire all pass.
bool SpreadSpectrumRadio::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    return !(arriving.get_type_id() == family.radio_stack && leaving.get_type_id() == family.radio_stack);
}

// A stand-alone radio accepts the link on any port, an attached one only on its wired ports.
bool SpreadSpectrumRadio::accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const
{
    (void)link;
    // An attached radio's radio links belong to the device behind it.
    return is_stand_alone() || own_end.get_type_id() != family.radio_stack;
}

// Has to agree with check_link, which repeats these conditions: a port that gains a note there
// needs a yes here. The radio port has its table to show, so it is a yes in every family.
bool SpreadSpectrumRadio::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    const int4 type = own.get_type_id();
    if (type == family.radio_stack)
        return true;
    // A row of 0 means the family has no such note; its stack ids, also 0, are then not compared.
    if (family.os_note_row != 0 && (type == family.os_note_stacks[0] || type == family.os_note_stacks[1]))
        return true;
    return DeviceBase::needs_link_check(own, partner);
}

// Writes one of three things by the port of the link: the operating system note, the base class's
// check for the remaining wired ports, or a table of the radio settings for the radio port.
void SpreadSpectrumRadio::check_link(Html::Tag& warnings, const ProtocolStack& own,
                                     const ProtocolStack& partner) const
{
    const int4 type = own.get_type_id();
    if (family.os_note_row != 0 && (type == family.os_note_stacks[0] || type == family.os_note_stacks[1])) {
        // The note is passed on as finished HTML, so the model name is escaped before it goes in.
        const StrAsc note =
            family_texts(family).format(family.os_note_row, {Html::escape(get_model_name(), true).c_str()});
        warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(note, StrAsc(), true)));
        return;
    }
    if (type != family.radio_stack) {
        DeviceBase::check_link(warnings, own, partner);
        return;
    }
    auto table = SharedPtr<Html::Table>::make();
    // Adds one row of two cells, the label and then its value.
    auto row = [&](const StrAsc& label, const StrAsc& value) {
        table->add_row();
        table->add_tag(SharedPtr<Html::Tag>(new Html::Text(label)));
        table->add_tag(SharedPtr<Html::Tag>(new Html::Text(value)));
    };
    // With a type of 0 each radio shows the hop sequence; in the JX271 family type 78 goes without
    // it.
    if (family.no_hop_row_type == 0 || get_type_code() != family.no_hop_row_type)
        row(RadioNetworkMember::hop_sequence_label(), decimal(radio->get_hop_sequence()).c_str());
    row(RadioNetworkMember::net_address_label(), decimal(radio->get_net_address()).c_str());
    row(RadioNetworkMember::power_mode_label(), radio->power_mode_text());
    row(RadioNetworkMember::retry_level_label(), radio->retry_level_text());
    warnings.add_tag(table);
}

// An empty text means the address may be used. The radio's present address passes without a
// search, so keeping it is not refused even if another device has the same one.
StrAsc SpreadSpectrumRadio::address_refusal(uint2 address) const
{
    if (address == get_pelgram_address())
        return StrAsc();
    DeviceBase* user = nullptr;
    const Model* model = get_model();
    // No refusal without a model to search, without a known user, or when the user found is this
    // radio.
    if (model == nullptr || !model->is_pelgram_address_used(address, &user) || user == nullptr || user == this)
        return StrAsc();
    const StrAsc station = user->get_station() != nullptr ? user->get_station()->get_name() : StrAsc();
    // The names come from the plan and the text goes into HTML.
    return family_texts(family).format(
        family.page.address_taken,
        {Html::escape(station, true).c_str(), Html::escape(user->get_name(), true).c_str()});
}

// Only words the message and does not test the range: 4095 gives "The stored Pelgram address 4095
// lies outside 0 to 4094: choose another".
StrAsc SpreadSpectrumRadio::unshowable_address_text(uint4 address) const
{
    return family_texts(family).format(family.page.address_out_of_range, {decimal(address).c_str()});
}

// Lets the base class do its part, then adds a device entry for a stand-alone radio under the
// server's port element and returns it. An attached radio returns parent unchanged, so what
// follows hangs on the entry already there.
SharedPtr<Xml::Element> SpreadSpectrumRadio::make_network_map(const SharedPtr<Xml::Element>& root,
                                                              ProtocolStack& stack,
                                                              const SharedPtr<Xml::Element>& parent,
                                                              DeviceBase& server, const PelgramLink& hop)
{
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    // An attached radio is transparent: the device behind it is the entry.
    if (!is_stand_alone())
        return parent;
    if (!root)
        throw SharedPtrException<Xml::Element>();
    SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
    if (!branch)
        throw SharedPtrException<Xml::Element>();
    const Model* model = get_model();
    if (model == nullptr)
        throw SharedPtrException<Model>();
    std::string name = station_map_name(*this).c_str();
    // The address is the one of the stack the map came in by, and it becomes part of the name: a
    // map name of Hill with address 12 gives Hill-12.
    const std::string address = decimal(get_pelgram_address(&stack));
    name += "-" + address;
    // Searched from the root, so a radio that is reached again gets its first entry back and no
    // second one.
    if (auto found = root->find_elem_if(Xml::DeviceByNameAndType{StrAsc(name.c_str()), map_device_type}, true))
        return found;
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_int4(map_device_type, u"type");
    element->set_attr_str(StrAsc(name.c_str()), u"name");
    SharedPtr<Xml::Element> settings = element->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"settings")));
    // Writes one setting element, with the value as its text and the id as an attribute.
    auto add_setting = [&](uint4 id, const StrAsc& value) {
        SharedPtr<Xml::Element> setting(new Xml::Element(u"setting", StrUni(value, true)));
        setting->set_attr_uint4(id, u"id");
        settings->add_child(setting);
    };
    add_setting(MapSetting::pelgram_node_identifier, StrAsc(address.c_str()));
    // A radio without a station has no notes, so the description is written empty instead of being
    // left out.
    add_setting(MapSetting::user_description, station != nullptr ? station->get_notes() : StrAsc());
    return branch->add_child(element);
}

} // namespace Tev::Rezevud
