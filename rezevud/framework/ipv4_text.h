// IPv4 addresses as a plan keeps them: dotted text ("192.168.0.5"), turned
// into a host-order number wherever one is compared or masked. An empty text
// and "0.0.0.0" both mean that no static address is set.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tev::Rezevud {

// The value of four decimal parts 0 to 255 joined by dots; nothing for any
// other text (an empty one included).
std::optional<uint4> parse_ipv4(std::string_view text);

// The value of the stored text: 0 for an empty text and for text that is
// not an IPv4 address (a damaged plan's value counts as no address, never as
// 255.255.255.255).
uint4 ipv4_value(const StrAsc& text);

// "a.b.c.d" of a value; "0.0.0.0" for 0, as the pages write an empty entry.
StrAsc ipv4_text(uint4 value);

} // namespace Tev::Rezevud
