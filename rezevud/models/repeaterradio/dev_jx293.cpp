/*
 * Builds a radio device out of nine protocol stacks, each a link layer with a Pelgram layer added
 * after it, and decides which of them are offered for linking. The two repeater radio layers are
 * shared between their stacks and the device's own members, so a change made through either is
 * seen by both. Reading the plan, joining and separating all end in a rebuild of the warnings;
 * joins and separations carry it to the other radios of the network.
 */
#include "rezevud/models/repeaterradio/dev_jx293.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/rezevud_strings.h"

#include <stdexcept>
#include <unordered_set>

namespace Tev::Rezevud {

namespace {

namespace J = Jx293Stack;

constexpr const char* section_jx293 = "JX293";

// A missing section throws here, which makes construction of the device fail, since the
// constructor takes two port names from it.
const LocalStringLoader& jx293_texts()
{
    const LocalStringLoader* texts = find_device_text_section(section_jx293);
    if (texts == nullptr)
        throw std::logic_error("No text section JX293");
    return *texts;
}

SharedPtr<ProtocolStackMember> jx293_qrio(DeviceBase* device, int4 kind)
{
    return SharedPtr<ProtocolStackMember>(new QrioStackMember(device, kind, 115200, 1200, 115200, false));
}

// The wired ports in the order they are offered.
constexpr int4 wired_ports[] = {J::rs232, J::sdc7, J::sdc8, J::me, J::sdc10, J::sdc11, J::usb};

bool linked(const ProtocolStackMember* layer)
{
    return layer != nullptr && layer->get_join_count() > 0;
}

} // namespace

DevJx293::DevJx293(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    // Both radio layers must exist before the table below is built, because its master and slave
    // rows copy these pointers.
    master_member.bind(new RepeaterRadioMember(this, repeater_radio_master));
    slave_member.bind(new RepeaterRadioMember(this, repeater_radio_slave));
    struct Row {
        int4 type;
        StrAsc name;
        int4 weight;
        int4 kind;
        SharedPtr<ProtocolStackMember> layer;
    };
    const Row rows[] = {
        {J::rs232, "RS232", 50, 1,
         SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 1, 1200, 115200, 115200, false))},
        {J::sdc7, "SDC7", 51, 2, jx293_qrio(this, 3)},
        {J::sdc8, "SDC8", 52, 2, jx293_qrio(this, 5)},
        {J::me, "QR I/O ME", 100, 2, jx293_qrio(this, 1)},
        {J::master, jx293_texts().get_string(4), 25, 10, master_member},
        {J::slave, jx293_texts().get_string(5), 25, 10, slave_member},
        {J::sdc10, "SDC10", 53, 2, jx293_qrio(this, 8)},
        {J::sdc11, "SDC11", 54, 2, jx293_qrio(this, 10)},
        {J::usb, "USB", 25, 16,
         SharedPtr<ProtocolStackMember>(new UsbSerialStackMember(this, 1, 1200, 115200, 115200, false, 0))},
    };
    for (const Row& row : rows) {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(row.type, row.type, this, row.name, row.weight, row.kind, 60000, 60000));
        // The order matters: link_layer() takes the first member of a stack and pelgram_layer()
        // the last.
        stack->add_member(row.layer);
        stack->add_member(SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)));
        add_stack(stack);
    }
}

DevJx293::~DevJx293() = default;

ProtocolStack* DevJx293::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack.get();
    return nullptr;
}

ProtocolStackMember* DevJx293::link_layer(int4 type_id) const
{
    const ProtocolStack* stack = port(type_id);
    return stack != nullptr && !stack->get_members().empty() ? stack->get_members().front().get() : nullptr;
}

// Gives null for an unknown type, an empty stack, or a last layer of another class.
PelgramStackMember* DevJx293::pelgram_layer(int4 type_id) const
{
    const ProtocolStack* stack = port(type_id);
    return stack != nullptr && !stack->get_members().empty()
               ? dynamic_cast<PelgramStackMember*>(stack->get_members().back().get())
               : nullptr;
}

void DevJx293::read_xml(Xml::Element& element)
{
    // The base part fails the read as every model's does: a device element
    // read only in part would load as though it were whole.
    DeviceBase::read_xml(element);
    // Cleared first so that a problem from an earlier read does not outlive it.
    legacy_problem = StrAsc();
    auto found = element.find_child(StrUni(u"jx293"));
    if (found != element.end() && (*found)->has_attr(u"transmit-power")) {
        try {
            const int4 power = required_int4(**found, u"transmit-power");
            // The check comes before either setter, so a refused value changes neither radio. Zero
            // and the maximum itself are accepted.
            if (power < 0 || power > repeater_radio_max_power)
                throw std::invalid_argument(read_error_text("Value out of range", **found, u"transmit-power").c_str());
            master_member->set_transmit_power(power);
            slave_member->set_transmit_power(power);
        } catch (const std::exception& e) {
            // Unlike a failure in the base part, a bad value here is kept as a warning and the
            // device still loads.
            legacy_problem = e.what();
        }
    }
    refresh_warnings();
}

void DevJx293::write_xml(Xml::Element& element)
{
    DeviceBase::write_xml(element);
    // The child is written without transmit-power, so reading it back skips the older branch in
    // read_xml().
    element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"jx293")));
}

void DevJx293::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    bool wired_free = true;
    for (int4 type : wired_ports) {
        const ProtocolStackMember* layer = link_layer(type);
        // One full link layer is enough to withdraw every wired port: with one join of one
        // allowed, 1 < 1 is false and wired_free stays false for the rest of the loop. A port
        // without a layer does not block the others.
        wired_free = wired_free && (layer == nullptr || layer->get_join_count() < layer->get_max_joins());
    }
    // Searches the stacks itself because the output list needs the shared pointer, while port()
    // gives a raw one.
    auto take = [&](int4 type) {
        for (const auto& stack : get_stacks())
            if (stack->get_type_id() == type)
                out.push_back(stack);
    };
    if (wired_free)
        for (int4 type : wired_ports)
            take(type);
    const bool master_linked = linked(master_member.get());
    const bool slave_linked = linked(slave_member.get());
    if (!master_linked && !slave_linked) {
        take(J::master);
        // The linked radio port is still listed and the other is held back. If both are linked,
        // the master is the one listed.
        take(J::slave);
    } else if (master_linked) {
        take(J::master);
    } else {
        take(J::slave);
    }
}

// Only master to master is refused; slave to slave, and any pairing with a wired port, may relay.
bool DevJx293::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    return !(arriving.get_type_id() == J::master && leaving.get_type_id() == J::master);
}

void DevJx293::on_stack_joined(ProtocolStack& own, ProtocolStack& partner)
{
    DeviceBase::on_stack_joined(own, partner);
    refresh_networks();
}

void DevJx293::on_stack_separated(ProtocolStack& own, ProtocolStack& partner)
{
    DeviceBase::on_stack_separated(own, partner);
    refresh_networks();
}

void DevJx293::refresh_networks()
{
    // A radio can turn up in both networks or through both of its layers; the set makes sure its
    // warnings are rebuilt once per pass. Members whose device is not a DevJx293 are passed over.
    std::unordered_set<DevJx293*> done;
    for (const RepeaterRadioMember* layer : {master_member.get(), slave_member.get()})
        for (RepeaterRadioMember* member : layer->network())
            if (auto* radio = dynamic_cast<DevJx293*>(member->get_device()))
                if (done.insert(radio).second)
                    radio->refresh_warnings();
}

// The warnings are plain text: the warnings panel escapes what it shows.
void DevJx293::refresh_warnings()
{
    const LocalStringLoader& texts = section(section_repeater_radio);
    // Everything is rebuilt from the current state, so repeated calls do not pile up duplicates.
    clear_warnings();
    for (const RepeaterRadioMember* layer : {master_member.get(), slave_member.get()})
        if (!layer->get_read_problem().empty())
            add_warning(texts.format(9, {layer->get_read_problem().c_str()}));
    if (!legacy_problem.empty())
        add_warning(texts.format(9, {legacy_problem.c_str()}));
    // An unlinked master radio never warns. With one master in the network the size is 1 and
    // nothing is added; a second makes it 2 and the warning appears.
    if (master_member->get_join_count() > 0 && master_member->network_masters().size() > 1)
        add_warning(texts.get_string(8));
}

} // namespace Tev::Rezevud
