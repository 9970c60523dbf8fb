// Helpers for the tests of the layer kinds: bare devices to hang layers on,
// links made and removed as the model makes them, and a layer's "member"
// element as text.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/xml.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/tests/support/test_devices.h"

#include <string>

namespace Tev::Rezevud::Testing {

// A device of no test type's traits, to carry the layers under test.
SharedPtr<TestDevice> make_bare_device(uint4 id);

// A port of one layer on the device.
SharedPtr<ProtocolStack> add_layer_port(TestDevice& device, SharedPtr<ProtocolStackMember> layer, int4 stack_id = 1);

// Joins (or unjoins) the stacks both ways, as a link between them does.
void link_stacks(ProtocolStack& first, ProtocolStack& second);
void unlink_stacks(ProtocolStack& first, ProtocolStack& second);

// The layer's "member" element as written, and an element from text.
std::string written_member(ProtocolStackMember& layer);
SharedPtr<Xml::Element> element_from_text(const std::string& text);

// The link notes the first stack's device writes for a link to the second.
std::string link_notes(const ProtocolStack& own, const ProtocolStack& partner);

} // namespace Tev::Rezevud::Testing
