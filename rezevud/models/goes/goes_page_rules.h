// The rules of a datalogger GOES layer's settings page, without windows: the
// baud-rate codes each transmitter system offers, the hexadecimal platform
// identifier and the checks of the page's values with the controls they
// enable.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Tev::Rezevud {

struct GoesBaudRate {
    int4 system;   // the transmitter layer's kind: 0 GOES, 1 Meteosat
    uint2 code;    // what the layer stores; Meteosat's tell the system too
    StrAsc label;
};

// Every row, GOES's first.
const std::vector<GoesBaudRate>& goes_baud_rates();
// The rows of one system, in table order.
std::vector<GoesBaudRate> goes_baud_rates_of(int4 system);

// Whether the character may be typed into the platform field.
bool is_platform_id_char(char c);
// The leading hexadecimal digits as a number, 0 when there are none; a value
// beyond 32 bits reads as the largest 32-bit number.
uint4 platform_id_value(const StrAsc& text);

// The fields' values (left to right) of an interval text as the page's
// entries hold it: one piece between ":" for each field or fewer (the
// missing leading ones 0), each piece decimal digits only, days 0 to 30 and
// the other fields 0 to 59. Any other text (empty, a sign, a blank, a letter,
// a value beyond its field, more pieces than fields) is none: nullopt.
std::optional<std::vector<int4>> goes_interval_values(std::string_view text, bool with_days);

// What the checks look at; the intervals in seconds as the page's entries
// compute them, nullopt for an entry whose text is no interval.
struct GoesPageValues {
    StrAsc platform_id;
    uint4 self_timed_channel = 0;
    std::optional<int4> self_timed_interval = 0;
    std::optional<int4> self_timed_offset = 0;
    uint4 random_channel = 0;
    std::optional<int4> random_tx_rate = 0;
};

struct GoesValidation {
    // The section's message ids of the failed checks, in order: 21 to 26,
    // and 27, 28 or 29 in place of 24, 25 or 26 for an interval, offset or
    // transmission rate that is no interval (no comparison is made with it).
    std::vector<uint4> messages;
    // Baud rate, interval and offset of the self-timed row; baud rate,
    // transmission rate and repeat count of the random row.
    bool self_timed_enabled = false;
    bool random_enabled = false;
    bool valid() const { return messages.empty(); }
};

// Every check is made, also those of a row whose channel is 0.
GoesValidation goes_validate(const GoesPageValues& values);

} // namespace Tev::Rezevud
