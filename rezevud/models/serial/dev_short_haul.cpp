/*
 * Builds a modem with two ports over one shared Pelgram layer, and turns the connector role of the
 * RS-232 partner into a note on the switch position. The set-up task keeps no copy of the note: it
 * calls back to describe_notes, which asks switch_note, so the task and the device's notes agree
 * and follow the partner present at that moment.
 */
#include "rezevud/models/serial/dev_short_haul.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/serial/serial_ports.h"

namespace Tev::Rezevud {

namespace {

const char* const short_haul_section = "Tev::Rezevud::DevShortHaul";

const LocalStringLoader& texts()
{
    return family_section(short_haul_section);
}

// The switch task: shows the notes, runs nothing.
class Wrd6cSetup : public TodoItemBase {
public:
    explicit Wrd6cSetup(DevShortHaul* device) : TodoItemBase(device, 0, 1), modem(device) {}

    StrAsc get_title() const override
    {
        return texts().format(3, {get_station_name().c_str(), modem->get_name().c_str()});
    }
    void describe(Html::Tag& container, bool with_picture) override
    {
        (void)with_picture;
        modem->describe_notes(container);
    }
    StrAsc get_action_uri() const override { return StrAsc(); }

private:
    // A plain pointer that does not own the modem, so the task must not be used after the device
    // is gone.
    DevShortHaul* modem;
};

} // namespace

DevShortHaul::DevShortHaul(uint4 id) : DeviceBase(short_haul_type_code, id)
{
    rs232.bind(new Rs232StackMember(this, 0, 1200, 9600, 19200, false));
    SharedPtr<ProtocolStackMember> pelgram(new PelgramStackMember(this));
    rs232->set_short_haul_flag(true);
    line.bind(new RadMember(this));
    // The line port's name is the section's, translated when built.
    const StrAsc line_name = texts().get_string(2);
    // The table is local because one name is loaded at run time; line_name has to live until
    // add_port_rows has read the pointer.
    const PortRow rows[] = {
        {ShortHaulStack::rs232, "RS232", 105, 1, {0, 1}},
        {ShortHaulStack::line, line_name.c_str(), 50, 15, {2, 1}},
    };
    ports = add_port_rows(*this, rows, {rs232, pelgram, line});
    add_todo_item(SharedPtr<TodoItemBase>(new Wrd6cSetup(this)));
}

DevShortHaul::~DevShortHaul() = default;

void DevShortHaul::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    for (const auto& stack : ports)
        if (is_free(link_layer_of(*stack)))
            out.push_back(stack);
}

StrAsc DevShortHaul::switch_note() const
{
    const Rs232StackMember* partner = rs232->get_partner();
    // No partner counts as role 0, which gives an empty note like other unmatched roles. The text
    // numbers run opposite to the roles: 1 takes text 5 and 2 takes text 4.
    const int4 kind = partner != nullptr ? partner->get_role() : 0;
    if (kind == 1)
        return texts().get_string(5);
    if (kind == 2)
        return texts().get_string(4);
    return StrAsc();
}

void DevShortHaul::describe_notes(Html::Tag& container)
{
    const StrAsc note = switch_note();
    if (!note.empty())
        container.add_tag(SharedPtr<Html::Tag>(new Html::Text(note, "", true)));
}

} // namespace Tev::Rezevud
