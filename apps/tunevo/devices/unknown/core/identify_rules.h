// The unknown-device type's identification without the toolkit: the section
// "Unknown Device", the rate tried next when nothing answers, the model a
// reported type code names, the logger's address in a link, and the step
// each answer of the protocol identifier leads to.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <string>
#include <vector>

namespace Unknown {

using Tev::StrAsc;

inline constexpr const char* unknown_model = "Unknown";

enum UnknownText : uint4 {
    unknown_terminal = 1,
    unknown_description = 2,
    unknown_identify = 3,
    unknown_pelgram_found = 4,
    unknown_mixed_array = 5,
    unknown_bmp1 = 6,
    unknown_protocol_unknown = 7,
    unknown_protocol_mixed_array = 8,
    unknown_protocol_bmp1 = 9,
    unknown_protocol_bmp3 = 10,
    unknown_protocol_pelgram = 11,
    unknown_protocol_is = 12,
    unknown_protocol_unsupported = 13,
    unknown_model_prefix = 14,
    unknown_model_unsupported = 15,
    unknown_no_answer = 16,
    unknown_status_prompt = 17,
    unknown_status_bmp1 = 18,
    unknown_status_pelgram = 19,
    unknown_neighbours_failed = 20,
    unknown_links_failed = 21,
    unknown_adder_failed = 22,
    unknown_setter_failed = 23,
    unknown_settings_failed = 24,
    unknown_cancelled = 25,
    unknown_trying_rate = 27,
    unknown_trying_rate_end = 28,
    unknown_link_failed = 29,
    unknown_purpose = 30,
    unknown_cancel = 101,
};
// The section "Unknown Device".
const Tev::LocalStringLoader& unknown_strings();
void register_unknown_section();

// The rate tried after a silence: the entry before the selected one of the
// baud-rate selector (before the first comes the last), read as a decimal
// number; nothing once that is the rate the identification started at, or
// when the selector holds nothing to try.
struct NextRate {
    std::size_t index = 0;
    uint4 rate = 0;
};
std::optional<NextRate> next_baud(const std::vector<std::string>& entries, std::size_t selected, uint4 start_rate);

// The model name of a reported device type code, as the library and the
// device types name it; nothing for a code the table does not hold.
std::optional<std::string> model_for_type_code(uint4 code);

// The logger's Pelgram address in a link between a and b that the router
// on the link reports: b when a is the router's end (4094, or the address
// the router was given), else a. Nothing when that is no node's address (0)
// or the router's end again: such a link does not name the logger.
inline constexpr uint2 link_end_address = 4094;
std::optional<uint2> logger_in_link(uint2 a, uint2 b, uint2 router_address);

// The server device type and relation of the logger device the Pelgram
// branch adds, and the setting that takes the logger's address.
inline constexpr uint4 logger_device_type = 40;
inline constexpr uint4 logger_relation = 1;
inline constexpr uint4 logger_address_setting = 55;
// The server paths: the serial link, over IP, and the Pelgram one.
inline constexpr uint4 path_serial = 11;
inline constexpr uint4 path_ip = 23;
inline constexpr uint4 path_pelgram = 36;

// What an identifier's final answer leads to.
struct IdentifyStep {
    enum Kind {
        pelgram,        // the logger's address and settings are read next
        end,            // ends with `text`
        type_found,     // switches to `model`
        comm_error,     // the connection ends with text 29
        next_rate,      // the next baud rate is tried
    };
    Kind kind = end;
    StrAsc text;
    std::string model;
};
inline constexpr uint4 outcome_protocol = 1;
inline constexpr uint4 outcome_device_type = 2;
inline constexpr uint4 outcome_link_failed = 10;
inline constexpr uint4 protocol_pelgram = 4;
IdentifyStep identify_step(uint4 outcome, uint4 protocol, uint4 type_code, bool over_ip);

// The end text of a model no device type is registered for.
StrAsc unsupported_model_text(const std::string& model);
// The status text of an identifier's progress report (empty for others).
StrAsc status_text(uint4 status);
// What the page says while it tries that rate.
StrAsc trying_rate_text(uint4 rate);

} // namespace Unknown
