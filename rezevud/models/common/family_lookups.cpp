#include "rezevud/models/common/family_lookups.h"

#include <string>

namespace Tev::Rezevud {

activity_list::const_iterator find_activity(activity_list::const_iterator first, activity_list::const_iterator last,
                                            uint4 target_id, uint4 kind)
{
    for (; first != last; ++first) {
        const ActivityBase& activity = **first;
        if (activity.get_kind() == kind && activity.get_target() != nullptr &&
            activity.get_target()->get_id() == target_id)
            break;
    }
    return first;
}

ProtocolStack::members_type::const_iterator find_tcp_layer(ProtocolStack::members_type::const_iterator first,
                                                           ProtocolStack::members_type::const_iterator last)
{
    for (; first != last; ++first)
        if (dynamic_cast<const TcpStackMember*>(first->get_rep()) != nullptr)
            break;
    return first;
}

TcpStackMember* first_tcp_layer(const ProtocolStack& stack)
{
    const auto& members = stack.get_members();
    const auto found = find_tcp_layer(members.begin(), members.end());
    return found == members.end() ? nullptr : dynamic_cast<TcpStackMember*>(found->get_rep());
}

SharedPtr<PPPInterface> to_ppp_interface(const SharedPtr<IpInterface>& iface)
{
    return SharedPtr<PPPInterface>(iface);
}

bool is_device_element(Xml::Element& element, const StrAsc& name, uint4 type_code)
{
    if (element.get_name() != StrUni(u"device") || !element.has_attr(u"name") || !element.has_attr(u"type"))
        return false;
    if (element.get_attr_str(u"name") != StrUni(name, true))
        return false;
    return element.get_attr_str(u"type") == StrUni(std::to_string(type_code).c_str(), true);
}

} // namespace Tev::Rezevud
