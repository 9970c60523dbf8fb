// The texts of the current dataloggers' vibrating-wire diagnostics page
// (section "KVU-VW-Diagnostics") and the page's window ids.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace Tev::VibratingWire {

const LocalStringLoader& kv9_vw_strings();

// The page's own texts beyond the section's 1 to 39.
enum Kv9VwExtraText : uint4 {
    kv9_vw_fetch_failed = 101,
};

enum Kv9VwControlId : int {
    kv9_id_spectrum_plot = 11300,
    kv9_id_peak_frequency = 11301,
    kv9_id_series_plot = 11307,
    kv9_id_file_choice = 11308,
    kv9_id_rep = 11309,
    kv9_id_setup = 11310,
    kv9_id_save = 11311,
    kv9_id_export = 11312,
    kv9_id_read_file = 11313,
    kv9_id_file_path = 11314,
    kv9_id_timer = 11315,
    kv9_id_status = 11318,
};

// The listing's period.
inline constexpr int kv9_list_interval_ms = 10000;

} // namespace Tev::VibratingWire
