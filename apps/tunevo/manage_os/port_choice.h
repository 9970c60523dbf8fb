// Which row of the new-port dialog is selected after its list is read
// again: the user's own choice while that port is still listed (so a user
// who takes longer than one refresh can still choose), else the port the
// connection controls name, else none.
#pragma once

#include "foundation/strings.h"

#include <deque>
#include <optional>

namespace DevKvu::ManageOsHelpers {

std::optional<std::size_t> port_after_refresh(const std::deque<Tev::StrAsc>& ports, const Tev::StrAsc& user_choice,
                                              const Tev::StrAsc& selector_port);

} // namespace DevKvu::ManageOsHelpers
