// libFuzzer entry point of the date parsers: any text gives a date or the
// MsgExcept of an unknown format, under each short-date order. A date that
// parses reads back from its own ISO text to the same count, and from its
// HTTP form to the same second.
#include "foundation/exceptions.h"
#include "foundation/zir_date.h"
#include "platform/date_order.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using Tev::ZirDate;

void check_round_trips(const ZirDate& date)
{
    StrAsc iso;
    date.format(iso, "%Y-%m-%dT%H:%M:%S%x");
    if (ZirDate::from_str(iso.c_str()) != date)
        std::abort();
    // The whole second of the lowest date lies before the range.
    int8 whole_seconds;
    if (__builtin_sub_overflow(date.get_count(), int8(date.nsec()), &whole_seconds))
        return;
    std::ostringstream http;
    date.format_http(http);
    if (ZirDate::from_http_date(http.str().c_str()) != ZirDate(whole_seconds))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Tev::Platform::DateOrder;
    if (size == 0)
        return 0;
    static const DateOrder orders[] = {DateOrder::month_day_year, DateOrder::day_month_year,
                                       DateOrder::year_month_day};
    Tev::Platform::Testing::set_user_date_order(orders[data[0] % 3]);
    // The parsers read NUL-terminated text.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    text = text.c_str();
    for (ZirDate (*parse)(const char*) : {&ZirDate::from_str, &ZirDate::from_http_date}) {
        try {
            check_round_trips(parse(text.c_str()));
        } catch (const Tev::MsgExcept&) {
        }
    }
    return 0;
}
