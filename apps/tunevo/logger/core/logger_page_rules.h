// What the data monitor and logger control pages decide without the
// toolkit: the monitor's row names, which tables may be reset and which poll
// outcomes keep the link; the clock's texts and reference setting, the
// station name as the logger stores it, and which sent files are operating
// systems after which the link is closed.
#pragma once

#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <optional>

namespace Veyra::Broker {
class Value;
}

namespace Tev::Tunevo {

// The name of a value's row: an array element reads name(1,2).
StrAsc monitor_row_name(const Veyra::Broker::Value& value);

// Whether "&Reset Table" may reset the table: any named table but "public"
// and "status" (any letter case).
bool table_can_be_reset(const StrUni& table);

// Whether a poll's outcome keeps the link: success, invalid table
// definitions, an invalid collect area and a logger locked for another
// operation.
bool poll_outcome_keeps_link(uint4 outcome);

// The difference through the "%.2f seconds" text (or its translation), in
// seconds with two decimals whatever the user's locale: negative when the
// logger is ahead.
StrAsc clock_difference_text(const StrAsc& format, int8 difference_nsec);

// The server's clock reference setting (9) for the choice's entry, and the
// entry it selects (none for a value the choice does not have).
uint4 clock_reference_value(int4 entry);
std::optional<int4> clock_reference_entry(uint4 value);

// The station name in the logger's code page (Windows-1252); none when a
// character cannot be held there.
std::optional<StrAsc> station_name_bytes(const StrUni& name);

// Whether a sent file is an operating-system image, after which the link is
// closed: ".obj", ".rom" or ".os" anywhere in its path, any letter case.
bool closes_after_send(const StrAsc& path);

} // namespace Tev::Tunevo
