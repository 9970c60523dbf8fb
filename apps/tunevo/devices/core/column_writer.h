// Columns of text cells written as rows, the way the diagnostic exports lay
// out values of different lengths side by side.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Tev::Tunevo {

using text_column = std::vector<std::string>;

// Row k holds each column's k-th cell or nothing, the places separated by the
// separator and the row ended by a line feed. The first row in which no
// column had a cell is written too, and ends the output.
void write_columns(std::ostream& out, const std::vector<text_column>& columns, const std::string& separator);

} // namespace Tev::Tunevo
