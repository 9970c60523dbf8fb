#include "apps/tunevo/devices/core/column_writer.h"

namespace Tev::Tunevo {

void write_columns(std::ostream& out, const std::vector<text_column>& columns, const std::string& separator)
{
    for (std::size_t row = 0;; ++row) {
        bool any = false;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out << separator;
            if (row < columns[i].size()) {
                out << columns[i][row];
                any = true;
            }
        }
        out << '\n';
        if (!any)
            break;
    }
}

} // namespace Tev::Tunevo
