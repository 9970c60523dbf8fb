// The message a page lists for an IP address field whose text is no valid
// address, with the same lenient test as the field itself
// (MyIpAddressCtrl::is_valid): an empty or partly typed address passes.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settings/setting.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Tev::Tunevo {

// Appends "<setting's name>: invalid IP format" to the end of messages when
// the field's text fails the test. An empty setting or an absent field
// (nullopt) appends nothing. A setting without a description throws
// SharedPtrException and appends nothing.
void check_ip_address_field(std::vector<StrAsc>& messages, const SharedPtr<Setting>& setting,
                            std::optional<std::string_view> field_text);

} // namespace Tev::Tunevo
