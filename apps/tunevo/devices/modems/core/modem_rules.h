// The modem types' texts and the voice file's rules: the sections "YM580"
// and "Cell Modem", the model names, and how a voice file is cut into the
// file sender's fragments.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

#include <string_view>

namespace Modems {

inline constexpr const char* ym580_model = "YM580";
inline constexpr const char* cm100_model = "CM-100";
inline constexpr const char* cm200_model = "CM-200";

enum Ym580Text : uint4 {
    ym580_page_title = 1,
    ym580_send_button = 2,
    ym580_choose_title = 3,
    ym580_wildcard = 4,
    ym580_instructions = 5,
    ym580_progress = 6,
    ym580_failed = 7,
    ym580_sent = 8,
    ym580_send_os = 9,
    // Beyond the page's own: files the transfer cannot carry.
    ym580_empty_file = 101,
    ym580_too_large = 102,
};
// The section "YM580".
const Tev::LocalStringLoader& ym580_strings();

enum CellText : uint4 {
    cell_find_button = 1,
    cell_finder_note = 2,
    cell_facilitator_title = 3,
    cell_trying = 4,
    cell_found = 5,
};
// The section "Cell Modem".
const Tev::LocalStringLoader& cell_strings();

// Both sections (program start).
void register_modem_sections();

// The transfer's offsets and size are 32 bits: a larger file cannot be sent.
inline constexpr uint8 max_voice_file_size = 0xFFFFFFFFull;

// Why a voice file of that size cannot be sent (0: it can): an empty file
// has nothing to send, one over 4 GiB does not fit the transfer.
uint4 voice_file_refusal(uint8 size);

struct Fragment {
    uint4 length = 0;
    bool last = false;
};
// The fragment at offset of a file of size bytes, at most max long: the rest
// with the last flag when it is shorter than max, else max bytes without it
// (a rest of exactly max is followed by an empty last fragment). An offset
// past the end gives an empty last fragment.
Fragment next_fragment(uint4 size, uint4 offset, uint4 max);

} // namespace Modems
