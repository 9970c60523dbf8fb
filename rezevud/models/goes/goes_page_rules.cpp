/*
 * Turns the page's texts into numbers and checks them, with no state beyond one constant table of
 * baud rates. goes_validate reads the platform text through is_platform_id_char and
 * platform_id_value, but takes its intervals already in seconds. goes_interval_values yields field
 * values only, so the conversion to seconds lies between the two. Failures come back as message
 * ids or nullopt.
 */
#include "rezevud/models/goes/goes_page_rules.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Tev::Rezevud {

const std::vector<GoesBaudRate>& goes_baud_rates()
{
    static const std::vector<GoesBaudRate> rows = {
        {0, 300, "300 BPS"},
        {0, 1200, "1200 BPS"},
        {1, 101, "100 BPS"},
        {1, 1201, "1200 BPS"},
    };
    return rows;
}

std::vector<GoesBaudRate> goes_baud_rates_of(int4 system)
{
    std::vector<GoesBaudRate> out;
    for (const GoesBaudRate& row : goes_baud_rates())
        if (row.system == system)
            out.push_back(row);
    return out;
}

bool is_platform_id_char(char c)
{
    // The cast matters for bytes such as 0xc3: where char is signed they are negative, which
    // isxdigit does not accept.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

uint4 platform_id_value(const StrAsc& text)
{
    // Wider than the result: value is at most 0xffffffff before a step, so times 16 plus 15 cannot
    // wrap. "123456789" passes the limit at its ninth digit.
    uint8 value = 0;
    for (char c : std::string(text.c_str())) {
        if (!is_platform_id_char(c))
            break;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        value = value * 16 + uint8(digit);
        if (value > 0xffffffffu)
            return 0xffffffffu;
    }
    return uint4(value);
}

std::optional<std::vector<int4>> goes_interval_values(std::string_view text, bool with_days)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        pieces.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    const std::size_t fields = with_days ? 4 : 3;
    if (pieces.size() > fields)
        return std::nullopt;
    std::vector<int4> values(fields, 0);
    // Fewer pieces fill the fields from the right: "59" without days gives first = 2 and {0, 0,
    // 59}.
    const std::size_t first = fields - pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t field = first + i;
        const int4 top = with_days && field == 0 ? 30 : 59;
        if (pieces[i].empty())
            return std::nullopt;
        int4 value = 0;
        for (char c : pieces[i]) {
            if (c < '0' || c > '9')
                return std::nullopt;
            // The limit is tested after each digit, so value never exceeds 599 and a long run of
            // digits cannot overflow.
            value = value * 10 + (c - '0');
            if (value > top)
                return std::nullopt;
        }
        values[field] = value;
    }
    return values;
}

GoesValidation goes_validate(const GoesPageValues& values)
{
    GoesValidation result;
    const std::size_t length = values.platform_id.length();
    if (length < 8)
        result.messages.push_back(21);
    if (length > 8)
        result.messages.push_back(22);
    const std::string platform(values.platform_id.c_str());
    // A pasted or stored text may hold what the field's filter keeps out.
    if (!std::all_of(platform.begin(), platform.end(), is_platform_id_char))
        result.messages.push_back(30);
    // Parsing stops at the first bad character, so 30 and 23 are independent: "0000002g" gives 2
    // and only 30, "g0000002" gives 0 and both.
    const uint4 id = platform_id_value(values.platform_id);
    if (id == 0 || id % 2 != 0)
        result.messages.push_back(23);
    const auto& interval = values.self_timed_interval;
    const auto& offset = values.self_timed_offset;
    if (!interval)
        result.messages.push_back(27);
    else if (*interval < 60)
        result.messages.push_back(24);
    if (!offset)
        result.messages.push_back(28);
    else if (interval && *offset >= *interval)
        result.messages.push_back(25);
    if (!values.random_tx_rate)
        result.messages.push_back(29);
    else if (*values.random_tx_rate < 60)
        result.messages.push_back(26);
    result.self_timed_enabled = values.self_timed_channel != 0;
    result.random_enabled = values.random_channel != 0;
    return result;
}

} // namespace Tev::Rezevud
