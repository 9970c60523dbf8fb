/*
 * Answers small questions and builds short texts for the pages from the arguments alone, with no
 * state kept between calls.
 */
#include "apps/tunevo/logger/core/logger_page_rules.h"

#include "datafiles/value.h"
#include "platform/text.h"

#include <cstdio>
#include <locale>
#include <sstream>

namespace Tev::Tunevo {

StrAsc monitor_row_name(const Veyra::Broker::Value& value)
{
    std::ostringstream out;
    value.format_name(out, true, "(", ",", "", ")");
    return StrAsc(out.str());
}

bool table_can_be_reset(const StrUni& table)
{
    return table.length() != 0 && table.compare(StrUni(u"public"), false) != 0 &&
           table.compare(StrUni(u"status"), false) != 0;
}

bool poll_outcome_keeps_link(uint4 outcome)
{
    return outcome == 1 || outcome == 10 || outcome == 11 || outcome == 13;
}

StrAsc clock_difference_text(const StrAsc& format, int8 difference_nsec)
{
    std::ostringstream number;
    number.imbue(std::locale::classic());
    number.setf(std::ios::fixed);
    number.precision(2);
    // Nanoseconds become seconds: -1500000000 reads -1.50.
    number << double(difference_nsec) / 1e9;
    StrAsc text(format);
    // A translation that lost the mark would hide the difference, so the bare number is shown
    // instead.
    if (text.replace("%.2f", number.str().c_str(), 0, 1, true) == 0)
        text = StrAsc(number.str());
    return text;
}

uint4 clock_reference_value(int4 entry)
{
    return uint4(entry + 1);
}

// Undoes clock_reference_value: settings 1 to 3 give entries 0 to 2, while 0 or 4 gives none.
std::optional<int4> clock_reference_entry(uint4 value)
{
    if (value < 1 || value > 3)
        return std::nullopt;
    return int4(value - 1);
}

std::optional<StrAsc> station_name_bytes(const StrUni& name)
{
    StrAsc bytes;
    for (uint4 i = 0; i < name.length(); ++i) {
        unsigned char byte = 0;
        // One unit that is zero or cannot be converted rejects the whole name; nothing is replaced
        // or left out.
        if (name[i] == 0 || !Tev::Platform::unit_to_ansi(name[i], byte))
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

bool closes_after_send(const StrAsc& path)
{
    for (const char* mark : {".obj", ".rom", ".os"}) {
        // A position short of the length means the mark was found.
        if (path.find(mark, 0, false) < path.length())
            return true;
    }
    return false;
}

} // namespace Tev::Tunevo
