#include "veyra/harvex/network_map_changer.h"

#include "foundation/exceptions.h"
#include "veyra/harvex/harvex_strings.h"
#include "veyra/harvex/network_map_xml.h"
#include "veyra/settings/setting_factories.h"
#include "veyra/settings/setting_names.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace Veyra::Harvex {

namespace {

using Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Element>;
using C = XmlNetworkMapChangerClient;

// An attribute a change needs: its text, or the reader's error when the
// change lacks it.
const Tev::StrUni& needed_text(Element& element, const Tev::StrUni& name)
{
    auto found = element.find_attr(name);
    if (found == element.attr_end())
        throw Tev::MsgExcept(Tev::StrAsc("Failed to get attribute \"") + name.to_utf8() + "\" from element \"" +
                             element.get_name().to_utf8() + "\"");
    return found->second;
}

uint4 needed_number(Element& element, const Tev::StrUni& name)
{
    needed_text(element, name);
    return element.get_attr_uint4(name);
}

// An attribute that may be left out (an anchor, a modem command): empty then.
Tev::StrUni optional_text(Element& element, const Tev::StrUni& name)
{
    auto found = element.find_attr(name);
    return found == element.attr_end() ? Tev::StrUni() : found->second;
}

// The settings of a change, each made by the factory and read from its
// text; anything that does not read throws.
template <typename Setter>
void add_settings(Setter& setter, Element& change, SettingFactory& factory)
{
    for (const ElementHandle& child : change) {
        if (child == nullptr)
            throw Tev::SharedPtrException<Element>();
        uint4 const id = needed_number(*child, MapXml::id);
        SettingHandle setting = factory.make_setting(id);
        if (setting == nullptr)
            throw std::invalid_argument("unknown setting identifier " + std::to_string(id));
        if (!setting->parse(child->get_cdata().to_utf8().c_str()))
            throw std::invalid_argument("unreadable value of setting " + std::to_string(id));
        setter.add_setting(setting);
    }
}

// The operations' own outcomes 2 to 5 (the client base's) pass as they are.
bool base_failure(uint4 outcome)
{
    return outcome >= C::outcome_invalid_logon && outcome <= C::outcome_security_blocked;
}

uint4 mapped(uint4 outcome, std::initializer_list<std::pair<uint4, uint4>> table)
{
    for (const auto& [from, to] : table)
        if (from == outcome)
            return to;
    return base_failure(outcome) ? outcome : uint4(C::outcome_unknown);
}

Tev::StrAsc anchor_type_name(uint4 type)
{
    static const char* const names[] = {"before", "as-child", "after"};
    return type < 3 ? names[type] : "";
}

// The anchor type of an element, read for a text: empty when it does not read.
Tev::StrAsc anchor_type_text(Element& element)
{
    try {
        return anchor_type_name(needed_number(element, MapXml::anchor_type));
    } catch (const std::exception&) {
        return Tev::StrAsc();
    }
}

std::string utf8(const Tev::StrUni& text)
{
    return text.to_utf8().c_str();
}

std::string escaped(const Tev::StrAsc& text)
{
    return Tev::Html::escape(text, true).c_str();
}

std::string escaped(const Tev::StrUni& text)
{
    return escaped(text.to_utf8());
}

// The settings the server refused within an applied change, as "NAME: ids".
void list_refused(std::ostream& out, Element& changes)
{
    bool first_change = true;
    for (const ElementHandle& change : changes) {
        if (change == nullptr)
            continue;
        std::string ids;
        for (const ElementHandle& setting : *change)
            if (setting != nullptr && setting->has_attr(u"failed"))
                ids += (ids.empty() ? "" : ", ") + utf8(optional_text(*setting, MapXml::id));
        if (ids.empty())
            continue;
        out << (first_change ? "" : "; ");
        if (MapXml::is_named(*change, MapXml::set_device_settings))
            out << utf8(optional_text(*change, MapXml::device_name)) << ": " << ids;
        else
            out << "server: " << ids;
        first_change = false;
    }
}

void settings_table(std::ostream& out, Element& change, SettingFactory& factory, const char* (*name_of)(uint4))
{
    const Tev::LocalStringLoader& strings = section(section_map_changer);
    out << "\n<blockquote><table border=\"1\">\n";
    out << "<tr><th><b>" << strings.get_string(7).c_str() << "</b></th><th><b>" << strings.get_string(8).c_str()
        << "</b></th></tr>\n";
    for (const ElementHandle& child : change) {
        if (child == nullptr)
            continue;
        std::string name;
        std::string value = utf8(child->get_cdata());
        try {
            uint4 const id = needed_number(*child, MapXml::id);
            name = name_of(id);
            if (MapXml::is_secret(factory, id))
                value = std::string(value.empty() ? 1 : child->get_cdata().length(), '*');
        } catch (const std::exception&) {
        }
        out << "<tr><td>" << escaped(Tev::StrAsc(name.c_str())) << "</td><td><tt>"
            << escaped(Tev::StrAsc(value.c_str(), uint4(value.size()))) << "</tt></td></tr>\n";
    }
    out << "</table></blockquote>";
}

} // namespace

XmlNetworkMapChanger::~XmlNetworkMapChanger()
{
    XmlNetworkMapChanger::finish();
}

void XmlNetworkMapChanger::set_changes(const ElementHandle& new_changes)
{
    check_setter();
    changes = new_changes;
}

void XmlNetworkMapChanger::start(XmlNetworkMapChangerClient* new_client, ClientBase* other_client)
{
    check_start(new_client);
    if (changes == nullptr)
        throw std::invalid_argument("no changes specified");
    ending = false;
    begin_transaction(new_client, [&] { ClientBase::start(other_client); });
}

void XmlNetworkMapChanger::finish()
{
    device_adder = {};
    branch_mover = {};
    harvex_setter = {};
    device_setter = {};
    retired = {};
    changes = {};
    ending = false;
    active = nullptr;
    // Kept, as a later run may reuse them, but with their sessions closed.
    if (modem_adder != nullptr)
        modem_adder->finish();
    if (modem_changer != nullptr)
        modem_changer->finish();
    Transaction::finish();
}

template <typename Operation>
void XmlNetworkMapChanger::replace(Tev::SharedPtr<Operation>& slot, Operation* fresh)
{
    // The one replaced may be the operation whose report is running now.
    if (slot != nullptr)
        retired = Tev::SharedPtr<ClientBase>(slot);
    slot = Tev::SharedPtr<Operation>(fresh);
}

void XmlNetworkMapChanger::on_clientbase_ready()
{
    position = changes->begin();
    transaction_state = tran_sent;
    take_next();
}

void XmlNetworkMapChanger::on_clientbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 2, 3, 4, 5};
    end_run(by_code(outcomes, code), changes);
}

void XmlNetworkMapChanger::take_next()
{
    while (!ending) {
        if (position == changes->end()) {
            end_run(C::outcome_success, changes);
            return;
        }
        ElementHandle change = *position;
        try {
            if (change == nullptr)
                throw Tev::SharedPtrException<Element>();
            if (start_change(*change))
                return;
        } catch (const std::exception&) {
            end_run(C::outcome_unreadable_change, change);
            return;
        }
        // Applied at once: an empty settings change.
        change->get_attr_str(MapXml::complete) = u"1";
        ++position;
    }
}

bool XmlNetworkMapChanger::start_change(Element& change)
{
    using MapXml::is_named;
    if (is_named(change, MapXml::add_device)) {
        replace(device_adder, new DeviceAdder);
        device_adder->set_device_name(needed_text(change, MapXml::device_name));
        device_adder->set_device_type(needed_number(change, MapXml::device_type));
        device_adder->set_anchor_name(optional_text(change, MapXml::anchor));
        device_adder->set_anchor_code(needed_number(change, MapXml::anchor_type));
        device_adder->start(static_cast<DeviceAdderClient*>(this), this);
        active = device_adder.get_rep();
    } else if (is_named(change, MapXml::move_branch)) {
        replace(branch_mover, new BranchMover);
        branch_mover->set_device_name(needed_text(change, MapXml::device_name));
        branch_mover->set_anchor_name(optional_text(change, MapXml::anchor));
        branch_mover->set_anchor_type(needed_number(change, MapXml::anchor_type));
        branch_mover->start(static_cast<BranchMoverClient*>(this), this);
        active = branch_mover.get_rep();
    } else if (is_named(change, MapXml::set_device_settings)) {
        Tev::StrUni const& device = needed_text(change, MapXml::device_name);
        if (!change.has_children())
            return false;
        replace(device_setter, new Device::SettingsSetter);
        device_setter->set_device_name(device);
        static Device::DeviceSettingFactory factory;
        add_settings(*device_setter, change, factory);
        device_setter->start(static_cast<Device::SettingsSetterClient*>(this), this);
        active = device_setter.get_rep();
    } else if (is_named(change, MapXml::set_harvex_settings)) {
        if (!change.has_children())
            return false;
        replace(harvex_setter, new SettingsSetter);
        static HarvexSettingFactory factory;
        add_settings(*harvex_setter, change, factory);
        harvex_setter->start(static_cast<Harvex::SettingsSetterClient*>(this), this);
        active = harvex_setter.get_rep();
    } else if (is_named(change, MapXml::add_modem_type)) {
        replace(modem_adder, new ModemTypeAdder);
        modem_adder->set_name(needed_text(change, MapXml::name));
        modem_adder->set_reset(optional_text(change, MapXml::reset).to_utf8());
        modem_adder->set_init(optional_text(change, MapXml::init).to_utf8());
        modem_adder->start(static_cast<ModemTypeAdderClient*>(this), this);
        active = modem_adder.get_rep();
    } else if (is_named(change, MapXml::change_modem_type)) {
        replace(modem_changer, new ModemTypeChanger);
        modem_changer->set_name(needed_text(change, MapXml::name));
        modem_changer->set_reset(optional_text(change, MapXml::reset).to_utf8());
        modem_changer->set_init(optional_text(change, MapXml::init).to_utf8());
        modem_changer->start(static_cast<ModemTypeChangerClient*>(this), this);
        active = modem_changer.get_rep();
    } else {
        end_run(C::outcome_invalid_change, *position);
    }
    return true;
}

void XmlNetworkMapChanger::operation_done(uint4 outcome, bool tell)
{
    active = nullptr;
    if (ending || transaction_state != tran_sent || position == changes->end())
        return;
    if (outcome != C::outcome_success) {
        end_run(outcome, *position);
        return;
    }
    ElementHandle change = *position;
    change->get_attr_str(MapXml::complete) = u"1";
    if (tell)
        post_report(event_change_complete,
                    [this, change](XmlNetworkMapChangerClient* to) { to->on_change_complete(this, change); });
    ++position;
    take_next();
}

void XmlNetworkMapChanger::mark_refused(const std::vector<SettingHandle>& settings)
{
    if (position == changes->end() || *position == nullptr)
        return;
    auto setting = settings.begin();
    for (const ElementHandle& child : **position) {
        if (setting == settings.end())
            break;
        if ((*setting)->get_set_outcome() != Setting::outcome_set)
            child->get_attr_str(u"failed") = u"1";
        ++setting;
    }
}

void XmlNetworkMapChanger::on_complete(DeviceAdder* adder, uint4 outcome)
{
    if (adder != active)
        return;
    operation_done(mapped(outcome, {{1, 1}, {6, 8}, {7, 9}, {8, 10}, {9, 11}}), true);
}

void XmlNetworkMapChanger::on_complete(BranchMover* mover, uint4 outcome)
{
    if (mover != active)
        return;
    // The network being busy is no refusal of the change itself.
    operation_done(mapped(outcome, {{1, 1}, {6, 8}, {7, 9}, {8, 9}, {10, 11}}), true);
}

void XmlNetworkMapChanger::on_complete(SettingsSetter* setter, uint4 outcome)
{
    if (setter != active)
        return;
    if (outcome == Harvex::SettingsSetterClient::outcome_some_errors)
        mark_refused(setter->get_settings());
    operation_done(mapped(outcome, {{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 5}, {6, 4}, {7, 11}}), false);
}

void XmlNetworkMapChanger::on_complete(Device::SettingsSetter* setter, uint4 outcome)
{
    if (setter != active)
        return;
    if (outcome == Device::SettingsSetterClient::outcome_some_errors)
        mark_refused(setter->get_settings());
    operation_done(mapped(outcome, {{1, 1}, {2, 1}, {3, 2}, {4, 8}, {5, 3}, {6, 5}, {7, 4}, {8, 11}}), true);
}

void XmlNetworkMapChanger::on_complete(ModemTypeAdder* adder, uint4 outcome)
{
    if (adder != active)
        return;
    operation_done(mapped(outcome, {{1, 1}, {6, 13}, {8, 11}}), true);
}

void XmlNetworkMapChanger::on_complete(ModemTypeChanger* changer, uint4 outcome)
{
    if (changer != active)
        return;
    operation_done(mapped(outcome, {{1, 1}, {6, 13}, {7, 14}, {8, 15}, {9, 11}}), true);
}

void XmlNetworkMapChanger::end_run(uint4 outcome, const ElementHandle& element)
{
    if (ending)
        return;
    ending = true;
    post_final(event_complete, [this, outcome, element](XmlNetworkMapChangerClient* to) {
        to->on_complete(this, outcome, element);
    });
}

void XmlNetworkMapChanger::format_outcome(std::ostream& out, uint4 outcome, const ElementHandle& element)
{
    const Tev::LocalStringLoader& strings = section(section_map_changer);
    auto attribute = [&](const Tev::StrUni& name) {
        return element == nullptr ? std::string() : utf8(optional_text(*element, name));
    };
    switch (outcome) {
    case C::outcome_success:
        if (!format_refused(out, element))
            ClientBase::format_failure(out, ClientBase::failure_unknown);
        return;
    case C::outcome_invalid_change:
        out << strings.format(10, {element == nullptr ? "" : utf8(element->get_name()).c_str()}).c_str();
        return;
    case C::outcome_unreadable_change:
        out << strings.get_string(15).c_str();
        return;
    case C::outcome_invalid_device_name:
        out << strings.format(11, {attribute(MapXml::device_name).c_str()}).c_str();
        return;
    case C::outcome_cannot_attach:
        out << strings
                   .format(12, {attribute(MapXml::device_name).c_str(),
                                element == nullptr ? "" : anchor_type_text(*element).c_str()})
                   .c_str();
        return;
    case C::outcome_unsupported_device_type: {
        std::string type_name;
        try {
            if (element != nullptr)
                type_name = device_type_name(needed_number(*element, MapXml::device_type));
        } catch (const std::exception&) {
        }
        out << strings.format(13, {type_name.c_str(), attribute(MapXml::device_name).c_str()}).c_str();
        return;
    }
    case C::outcome_network_locked:
        out << strings.get_string(9).c_str();
        return;
    case C::outcome_invalid_modem_name:
        out << strings.get_string(19).c_str();
        return;
    case C::outcome_built_in_modem:
        out << strings.get_string(20).c_str();
        return;
    case C::outcome_invalid_modem_characters:
        out << strings.get_string(21).c_str();
        return;
    default:
        ClientBase::format_failure(out, base_failure(outcome) ? outcome - 1 : uint4(ClientBase::failure_unknown));
    }
}

bool XmlNetworkMapChanger::format_refused(std::ostream& out, const ElementHandle& changes)
{
    if (changes == nullptr)
        return false;
    std::ostringstream refused;
    list_refused(refused, *changes);
    if (refused.str().empty())
        return false;
    out << section(section_map_changer).format(14, {refused.str().c_str()}).c_str();
    return true;
}

void XmlNetworkMapChanger::describe_changes(Tev::Html::Tag& document, const ElementHandle& changes)
{
    if (changes == nullptr || !changes->has_children())
        return;
    const Tev::LocalStringLoader& strings = section(section_map_changer);
    auto list = Tev::SharedPtr<Tev::Html::List>(new Tev::Html::List(true));
    document.add_tag(list);
    static Device::DeviceSettingFactory device_factory;
    static HarvexSettingFactory harvex_factory;
    for (const ElementHandle& change : *changes) {
        std::ostringstream item;
        if (change == nullptr) {
            list->add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Tev::Html::Text("", "", true)));
            continue;
        }
        using MapXml::is_named;
        auto attribute = [&](const Tev::StrUni& name) { return escaped(optional_text(*change, name)); };
        if (is_named(*change, MapXml::set_harvex_settings)) {
            item << strings.get_string(16).c_str();
            settings_table(item, *change, harvex_factory, harvex_setting_name);
        } else if (is_named(*change, MapXml::add_device)) {
            std::string type_name;
            try {
                type_name = device_type_name(needed_number(*change, MapXml::device_type));
            } catch (const std::exception&) {
            }
            bool const anchored = optional_text(*change, MapXml::anchor).length() != 0;
            item << strings
                        .format(1, {attribute(MapXml::device_name).c_str(), escaped(Tev::StrAsc(type_name.c_str())).c_str(),
                                    anchored ? anchor_type_text(*change).c_str() : "",
                                    attribute(MapXml::anchor).c_str()})
                        .c_str();
        } else if (is_named(*change, MapXml::move_branch)) {
            item << strings
                        .format(5, {attribute(MapXml::device_name).c_str(), anchor_type_text(*change).c_str(),
                                    attribute(MapXml::anchor).c_str()})
                        .c_str();
        } else if (is_named(*change, MapXml::set_device_settings)) {
            item << strings.format(6, {attribute(MapXml::device_name).c_str()}).c_str();
            settings_table(item, *change, device_factory, device_setting_name);
        } else if (is_named(*change, MapXml::add_modem_type) || is_named(*change, MapXml::change_modem_type)) {
            uint4 const text = is_named(*change, MapXml::add_modem_type) ? 17 : 18;
            item << strings
                        .format(text, {attribute(MapXml::name).c_str(), attribute(MapXml::reset).c_str(),
                                       attribute(MapXml::init).c_str()})
                        .c_str();
        }
        std::string const html = item.str();
        list->add_tag(Tev::SharedPtr<Tev::Html::Tag>(
            new Tev::Html::Text(Tev::StrAsc(html.c_str(), uint4(html.size())), "", true)));
    }
}

} // namespace Veyra::Harvex
