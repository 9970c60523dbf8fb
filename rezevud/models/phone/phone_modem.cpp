#include "rezevud/models/phone/phone_modem.h"

#include "foundation/exceptions.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/phone/modem_types.h"

#include <string>

namespace Tev::Rezevud {

namespace {

const LocalStringLoader::EnglishRow model_texts[] = {
    {1, "Phone Link", nullptr},
    {7, "<b>DIP Switch Settings</b><br>", nullptr},
    {8, "closed", nullptr},
    {9, "open", nullptr},
    {10, "Harvex Modem", nullptr},
    {11, "Modem Type:", nullptr},
    {12,
     "<p>Specify the name for this type of modem in Harvex's modem\ndatabase.  This value will control the strings "
     "used by Harvex\nto reset and to initialise the phone modem in preparation for dialing.</p>",
     nullptr},
    {13, "<p>Dialing &quot;%1%&quot;</p>", "%1% is the dial string"},
    {15, "Set DIP switches for %1%:%2%", "%1% is the station, %2% the device"},
    {16, "Custom Modem Type", nullptr},
    {17,
     "<p>Enable this check box so that you can specify your own reset and initialisation\nstrings for this phone "
     "modem.</p>",
     nullptr},
    {18, "Reset:", nullptr},
    {19,
     "<p>Specify the string that the Harvex server will use to reset the modem to its\ndefault state while "
     "dialing.</p>",
     nullptr},
    {20, "Init: ", nullptr},
    {21, "<p>Specify the string that the Harvex server will send to the modem just before\ndialing the modem.</p>",
     nullptr},
    {22, "Harvex Modem (%1%:%2%)", "title of the modem's page: station name, device name"},
    {0, nullptr, nullptr},
};

const LocalStringLoader& texts()
{
    add_phone_modem_texts();
    return *find_device_text_section(section_phone_modem);
}

constexpr int4 port_weight = 50;
constexpr int4 phone_link_weight = 25;
constexpr int4 phone_link_kind = 11;
constexpr uint4 port_interval = 60000;

DialedPhoneStackMember* dialled_layer(const ProtocolStack& stack)
{
    if (stack.get_members().empty())
        return nullptr;
    return dynamic_cast<DialedPhoneStackMember*>(stack.get_members().front().get());
}

bool is_linked(const ProtocolStack* stack)
{
    return stack != nullptr && !stack->get_members().empty() &&
           stack->get_members().front()->get_join_count() > 0;
}

bool has_room(const ProtocolStack* stack)
{
    if (stack == nullptr || stack->get_members().empty())
        return false;
    const ProtocolStackMember& layer = *stack->get_members().front();
    return layer.get_join_count() < layer.get_max_joins();
}

int4 type_of(const Xml::Element& element)
{
    return const_cast<Xml::Element&>(element).get_attr_int4(u"type");
}

bool is_device(const Xml::Element& element)
{
    return element.get_name() == StrUni(u"device");
}

SharedPtr<Xml::Element> add_setting(Xml::Element& settings, uint4 id, const StrAsc& value)
{
    SharedPtr<Xml::Element> setting(new Xml::Element(u"setting", StrUni(value, true)));
    setting->set_attr_uint4(id, u"id");
    return settings.add_child(setting);
}

} // namespace

void add_phone_modem_texts()
{
    // add_english keeps a row already there: a second call adds nothing.
    add_device_texts(section_phone_modem, model_texts);
}

bool is_dial_string_char(char c)
{
    return (c >= '0' && c <= '9') || c == '(' || c == ')' || c == ',' || c == '-' || c == ' ';
}

ModemDipswitchTodoItem::ModemDipswitchTodoItem(DevPhoneModem* owner) : TodoItemBase(owner, 0, 1), owner(owner) {}

StrAsc ModemDipswitchTodoItem::get_title() const
{
    return texts().format(15, {get_station_name().c_str(), owner->get_name().c_str()});
}

void ModemDipswitchTodoItem::describe(Html::Tag& container, bool with_picture)
{
    (void)with_picture;
    owner->describe_notes(container);
    TodoItemBase::describe(container, false);
}

DevPhoneModem::DevPhoneModem(uint4 type_code, uint4 id)
    : DeviceBase(type_code, id), modem_type(default_modem_type)
{
    if (type_code == ym430)
        add_todo_item(SharedPtr<TodoItemBase>(new ModemDipswitchTodoItem(this)));
    pelgram.bind(new PelgramStackMember(this));
    const uint4 qrio_rate = type_code == ym410 ? 9600 : 115200;
    auto qrio = [&](int4 kind) {
        return SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, qrio_rate, 1200, int4(qrio_rate), false));
    };
    switch (type_code) {
    case generic:
        add_port(rs232_port, "RS232", 1,
                 SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 1, 1200, 115200, 115200, false)));
        break;
    case ym410:
        add_port(me_port, "QR I/O ME", 2, qrio(1));
        break;
    case ym430:
        add_port(me_port, "QR I/O ME", 2, qrio(1));
        add_port(sdc7_port, "SDC7", 2, qrio(3));
        add_port(sdc8_port, "SDC8", 2, qrio(5));
        break;
    case ym560:
        add_port(ym560_port, "YM560", 2, qrio(7));
        break;
    case ym580:
        add_port(ym580_port, "YM580", 2, qrio(13));
        break;
    default:
        break;
    }
}

DevPhoneModem::~DevPhoneModem() = default;

void DevPhoneModem::add_port(int4 type_id, const char* name, int4 kind, SharedPtr<ProtocolStackMember> layer)
{
    SharedPtr<ProtocolStack> stack(
        new ProtocolStack(type_id, type_id, this, name, port_weight, kind, port_interval, port_interval));
    stack->add_member(layer);
    stack->add_member(pelgram);
    add_stack(stack);
}

ProtocolStack* DevPhoneModem::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack.get();
    return nullptr;
}

void DevPhoneModem::set_modem(const StrAsc& type, bool custom, const StrAsc& reset_text, const StrAsc& init_text)
{
    modem_type = type;
    use_custom = custom;
    reset = reset_text;
    init = init_text;
}

void DevPhoneModem::write_properties(Xml::Element& element)
{
    DeviceBase::write_properties(element);
    element.set_attr_str(modem_type, u"modem-type");
    element.set_attr_bool(use_custom, u"use-custom");
    element.set_attr_str(reset, u"reset");
    element.set_attr_str(init, u"init");
}

void DevPhoneModem::read_properties(Xml::Element& element)
{
    DeviceBase::read_properties(element);
    // All four are read before any is stored: a damaged flag changes nothing.
    const StrAsc type = attribute_text(element, u"modem-type");
    const bool custom = element.get_attr_bool(u"use-custom");
    set_modem(type, custom, attribute_text(element, u"reset"), attribute_text(element, u"init"));
    mark_changed(true, true);
}

void DevPhoneModem::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    if (!has_properties())
        return;
    // Each end of a phone link has this page: its title names the end.
    const StrAsc station = get_station() != nullptr ? get_station()->get_name() : StrAsc();
    make_page(pages,
              {PageKind::phone_modem, this, parent, dialog, texts().format(22, {station.c_str(), get_name().c_str()})});
}

void DevPhoneModem::read_xml(Xml::Element& element)
{
    DeviceBase::read_xml(element);
    modem_type = attribute_text(element, u"modem-type");
    if (element.has_attr(u"use-custom")) {
        use_custom = required_bool(element, u"use-custom");
        reset = attribute_text(element, u"reset");
        init = attribute_text(element, u"init");
    }
}

void DevPhoneModem::write_xml(Xml::Element& element)
{
    DeviceBase::write_xml(element);
    element.set_attr_str(modem_type, u"modem-type");
    element.set_attr_bool(use_custom, u"use-custom");
    element.set_attr_str(reset, u"reset");
    element.set_attr_str(init, u"init");
}

SharedPtr<ProtocolStack> DevPhoneModem::make_model_stack(int4 type_id, int4 id)
{
    if (type_id != phone_link_port)
        return {};
    SharedPtr<ProtocolStack> stack(new ProtocolStack(phone_link_port, id, this, texts().get_string(1),
                                                     phone_link_weight, phone_link_kind, port_interval,
                                                     port_interval));
    stack->add_member(SharedPtr<ProtocolStackMember>(new DialedPhoneStackMember(this)));
    stack->add_member(pelgram);
    stack->set_transient(true);
    return stack;
}

void DevPhoneModem::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    out.push_back(make_stack(phone_link_port));
    auto take = [&](int4 type_id) {
        for (const auto& stack : get_stacks())
            if (stack->get_type_id() == type_id && has_room(stack.get()))
                out.push_back(stack);
    };
    switch (get_type_code()) {
    case ym430:
        // One attachment at most: any linked port withdraws all three.
        if (has_room(port(sdc7_port)) && has_room(port(sdc8_port)) && has_room(port(me_port))) {
            take(sdc7_port);
            take(sdc8_port);
            take(me_port);
        }
        break;
    case ym410:
        take(me_port);
        break;
    case ym560:
        take(ym560_port);
        break;
    case ym580:
        take(ym580_port);
        break;
    case generic:
        take(rs232_port);
        break;
    default:
        break;
    }
}

bool DevPhoneModem::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    if (own.get_type_id() != phone_link_port)
        return false;
    const DialedPhoneStackMember* far = dialled_layer(partner);
    return far != nullptr && !far->get_phone_number().empty();
}

void DevPhoneModem::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    if (!needs_link_check(own, partner))
        return;
    // The dial string comes from the plan and the note is HTML.
    const StrAsc number = Html::escape(dialled_layer(partner)->get_phone_number(), true);
    warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(texts().format(13, {number.c_str()}), StrAsc(), true)));
}

SharedPtr<Xml::Element> DevPhoneModem::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                        const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                        const PelgramLink& hop)
{
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    if (stack.get_type_id() != phone_link_port)
        return parent;
    if (!root || !parent)
        throw SharedPtrException<Xml::Element>();
    const int4 parent_type = type_of(*parent);
    bool base = parent_type != 12 && parent_type != 25 && parent_type != 38 && parent_type != 39;
    // Any Pelgram port above, not only the parent's parent, makes it a remote.
    for (Xml::Element* above = parent->get_parent(); base && above != nullptr && is_device(*above);
         above = above->get_parent()) {
        const int4 type = type_of(*above);
        if (type == 36 || type == 50 || type == 59)
            base = false;
    }
    const Model* model = get_model();
    const Station* station = get_station();
    std::string name;
    if (model != nullptr)
        name = model->get_model_prefix().c_str();
    if (station != nullptr)
        name += station->get_name().c_str();
    const StrAsc notes = station != nullptr ? station->get_notes() : StrAsc();
    if (base) {
        const StrAsc map_name((name + "-phone-base").c_str());
        if (auto found = root->find_elem_if(Xml::DeviceByNameAndType{map_name, map_base_type}, true))
            return found;
        SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
        element->set_attr_int4(map_base_type, u"type");
        element->set_attr_str(map_name, u"name");
        SharedPtr<Xml::Element> settings =
            element->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"settings")));
        if (get_type_code() == generic) {
            add_setting(*settings, MapSetting::phone_modem_type, use_custom ? map_name : modem_type);
            add_setting(*settings, MapSetting::user_description, notes);
            if (use_custom) {
                SharedPtr<Xml::Element> list;
                auto at = root->find_child(StrUni(u"custom-modem-types"));
                if (at != root->end())
                    list = *at;
                else
                    list = root->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"custom-modem-types")));
                SharedPtr<Xml::Element> entry = list->find_elem_if(Xml::CustomModemByName{map_name}, true);
                if (!entry)
                    entry = list->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"custom-modem")));
                entry->set_attr_str(map_name, u"name");
                entry->set_attr_str(reset, u"reset");
                entry->set_attr_str(init, u"init");
            }
        }
        return parent->add_child(element);
    }
    if (parent_type != map_base_type)
        return parent;
    const StrAsc map_name((name + "-phone-rem").c_str());
    if (auto found = root->find_elem_if(Xml::DeviceByNameAndType{map_name, map_remote_type}, true))
        return found;
    const DialedPhoneStackMember* own = dialled_layer(stack);
    const StrAsc number = own != nullptr ? own->get_phone_number() : StrAsc();
    // The server reads the list syntax unquoted: braces or control
    // characters from a damaged plan would change what it reads.
    for (const char* c = number.c_str(); *c != 0; ++c)
        if (!is_dial_string_char(*c))
            throw MsgExcept(StrAsc((std::string("The dial string of ") +
                                    (station != nullptr ? station->get_name().c_str() : "") + ":" +
                                    get_name().c_str() +
                                    " holds characters other than digits, parentheses, commas, hyphens and spaces")
                                       .c_str()));
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_int4(map_remote_type, u"type");
    element->set_attr_str(map_name, u"name");
    SharedPtr<Xml::Element> settings = element->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"settings")));
    add_setting(*settings, MapSetting::dial_string_list,
                StrAsc((std::string("1 {0 {") + number.c_str() + "}}").c_str()));
    add_setting(*settings, MapSetting::user_description, notes);
    return parent->add_child(element);
}

std::array<bool, 8> DevPhoneModem::dip_switches() const
{
    std::array<bool, 8> closed{true, false, false, false, false, false, false, false};
    if (is_linked(port(sdc8_port)))
        closed[1] = true;
    const ProtocolStack* me = port(me_port);
    if (is_linked(me)) {
        closed[0] = false;
        const auto* layer = dynamic_cast<const QrioStackMember*>(me->get_members().front().get());
        const int4 rate = layer != nullptr ? layer->get_me_baud_rate() : 0;
        closed[2] = rate > 38400 && rate <= 57600;
        closed[3] = rate > 9600 && rate <= 38400;
        // Switch 5 follows a second option flag of the QR I/O layers, which
        // no layer here sets: it stays open.
    }
    return closed;
}

void DevPhoneModem::describe_notes(Html::Tag& container)
{
    if (get_type_code() != ym430)
        return;
    const std::array<bool, 8> closed = dip_switches();
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text(texts().get_string(7), StrAsc(), true)));
    auto table = SharedPtr<Html::Table>::make();
    table->set_attr("border", "1");
    for (int switch_number = 1; switch_number <= 8; ++switch_number)
        table->add_tag(SharedPtr<Html::Tag>(
            new Html::Text(StrAsc(("<b>" + std::to_string(switch_number) + "</b>").c_str()), StrAsc(), true)));
    table->add_row();
    for (bool state : closed)
        table->add_tag(SharedPtr<Html::Tag>(new Html::Text(texts().get_string(state ? 8 : 9))));
    container.add_tag(table);
}

} // namespace Tev::Rezevud
