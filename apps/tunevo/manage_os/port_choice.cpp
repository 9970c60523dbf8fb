/*
 * Looks up the user's choice first and the selector's port second with one exact, case-sensitive
 * search, so the result is either a valid row of the list passed in or no value.
 */
#include "apps/tunevo/manage_os/port_choice.h"

namespace DevKvu::ManageOsHelpers {

namespace {

std::optional<std::size_t> row_of(const std::deque<Tev::StrAsc>& ports, const Tev::StrAsc& name)
{
    // An empty name means nothing was chosen, so it must not match an empty entry in the list.
    if (name.empty())
        return std::nullopt;
    for (std::size_t row = 0; row < ports.size(); ++row) {
        if (ports[row].view() == name.view())
            return row;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> port_after_refresh(const std::deque<Tev::StrAsc>& ports, const Tev::StrAsc& user_choice,
                                              const Tev::StrAsc& selector_port)
{
    if (auto kept = row_of(ports, user_choice))
        return kept;
    return row_of(ports, selector_port);
}

} // namespace DevKvu::ManageOsHelpers
