/*
 * Small helpers that build devices and ports for single layers, join stacks without a model, and
 * turn layers and link notes into text that a test can compare.
 */
#include "rezevud/tests/support/layer_fixtures.h"

#include "foundation/html.h"
#include "rezevud/framework/device_base.h"

#include <sstream>

namespace Tev::Rezevud::Testing {

SharedPtr<TestDevice> make_bare_device(uint4 id)
{
    // The name follows from the id, so id 7 gives "D7".
    auto device = SharedPtr<TestDevice>::make(peripheral_type, id, TestTraits{});
    device->set_name(StrAsc(("D" + std::to_string(id)).c_str()));
    return device;
}

SharedPtr<ProtocolStack> add_layer_port(TestDevice& device, SharedPtr<ProtocolStackMember> layer, int4 stack_id)
{
    return device.add_port(20, stack_id, "Port", {std::move(layer)});
}

void link_stacks(ProtocolStack& first, ProtocolStack& second)
{
    // Both calls are made on the stacks directly, so no model or DeviceLink takes part.
    first.join(second);
    second.join(first);
}

void unlink_stacks(ProtocolStack& first, ProtocolStack& second)
{
    first.unjoin(second);
    second.unjoin(first);
}

std::string written_member(ProtocolStackMember& layer)
{
    Xml::Element element(StrUni(u"member"));
    layer.write_xml(element);
    std::ostringstream out;
    element.output(out, false);
    return out.str();
}

SharedPtr<Xml::Element> element_from_text(const std::string& text)
{
    auto element = SharedPtr<Xml::Element>::make(StrUni(u"member"));
    std::istringstream in(text);
    element->input(in);
    return element;
}

std::string link_notes(const ProtocolStack& own, const ProtocolStack& partner)
{
    Html::Empty notes;
    // The first stack's device does the check; swapping the arguments asks the other device
    // instead.
    own.get_device()->check_link(notes, own, partner);
    std::ostringstream out;
    notes.format_children(out);
    return out.str();
}

} // namespace Tev::Rezevud::Testing
