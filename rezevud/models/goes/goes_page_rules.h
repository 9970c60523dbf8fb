// The rules of a datalogger GOES layer's settings page, without windows: the
// baud-rate codes each transmitter system offers, the hexadecimal platform
// identifier and the checks of the page's values with the controls they
// enable.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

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

// What the checks look at; the intervals in seconds as the page's entries
// compute them.
struct GoesPageValues {
    StrAsc platform_id;
    uint4 self_timed_channel = 0;
    int4 self_timed_interval = 0;
    int4 self_timed_offset = 0;
    uint4 random_channel = 0;
    int4 random_tx_rate = 0;
};

struct GoesValidation {
    // The section's message ids (21 to 26) of the failed checks, in order.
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
