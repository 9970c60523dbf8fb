#include "gui/core/interval_text.h"

#include "gui/core/common_texts.h"
#include "gui/core/input_rules.h"

#include <string>

namespace Tev::Gui {

void format_interval(std::ostream& out, int8 interval, int8 minimum, int8 maximum)
{
    auto whole = whole_units(interval, minimum, maximum);
    if (!whole)
        return;
    // The count's digits as they are, whatever the stream's locale groups.
    out << std::to_string(whole->count) << ' ' << common_strings().get_string(whole->unit.text_id);
}

} // namespace Tev::Gui
