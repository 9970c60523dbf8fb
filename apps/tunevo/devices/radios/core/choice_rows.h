// The rows behind a radio's power-mode and retry-level choices: which row,
// if any, the settings' values are.
#pragma once

#include <cstddef>
#include <optional>

namespace Radios {

// The index of the table's first row equal to values; none when no row is.
template <typename Table, typename Row>
std::optional<std::size_t> matching_row(const Table& table, const Row& values)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == values)
            return i;
    return std::nullopt;
}

} // namespace Radios
