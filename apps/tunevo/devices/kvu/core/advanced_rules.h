// What the deployment notebook's Advanced page decides without the toolkit:
// its texts and the files manager's rows, their text form and which rows
// take input.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <span>
#include <vector>

namespace DevKvu {

enum AdvancedText : uint4 {
    advanced_title = 1,
    advanced_is_router = 2,
    advanced_allocation = 3,
    advanced_max_packet = 4,
    advanced_drive_size = 5,
    advanced_sdc_baud_rate = 6,
    advanced_files_manager = 7,
    advanced_pelgram_address = 8,
    advanced_file_name = 9,
    advanced_count = 10,
    advanced_rs232 = 11,
    advanced_always_on = 12,
    advanced_buffer_size = 13,
    advanced_timeout = 14,
};
// The section "DevKvu::AdvancedSubPanel".
const Tev::LocalStringLoader& advanced_strings();

namespace AdvancedSubPanelHelpers {

constexpr std::size_t files_rows = 4;
// The name field's limits: its length and the characters it refuses.
constexpr std::size_t max_file_name = 64;
constexpr const char* refused_name_chars = "<>/\\,()|\"";

struct files_row {
    int4 address = 1;
    StrAsc name;
    int4 count = 0;
};

// The files manager setting's text: "(address,name,count)" per row, a line
// feed between, stopping before the first row without a name.
StrAsc files_text(std::span<const files_row> rows);

// Row 1 always takes input; a later row exactly while every name before it
// is filled. One entry per row.
std::vector<bool> files_row_enables(std::span<const bool> named);

// The page's rows from the setting's entries: those beyond the rows are
// left out, missing ones show address 1, no name and count 0.
std::vector<files_row> rows_from_entries(const std::vector<files_row>& entries);

// A name as the field takes it: the refused characters dropped, then cut to
// its length (pasted text gets no further than typed text).
StrAsc filter_file_name(const StrAsc& text);

} // namespace AdvancedSubPanelHelpers

} // namespace DevKvu
