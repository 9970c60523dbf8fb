// The ZJM vibrating-wire datalogger's texts (section "ZJM") and the facts
// of its diagnose page that are data: the window ids, the channel settings
// and their components, the excitation options.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace Tev::VibratingWire {

inline constexpr const char* zjm_model_name = "ZJM Series";
inline constexpr uint2 zjm_device_type_code = 64;
// The operating-system and program files' filter of the logger pages.
inline constexpr const char* zjm_os_file_filter = "Operating System (*.obj)|*.obj";

const LocalStringLoader& zjm_strings();

// The channels' settings: channel i (from 0) in setting 22 + i; the page
// has three channels when setting 23 is there, else one.
inline constexpr uint2 zjm_first_channel_setting = 22;
inline constexpr uint2 zjm_second_channel_setting = 23;
inline constexpr uint4 zjm_excitation_component = 2;
inline constexpr uint4 zjm_begin_component = 3;
inline constexpr uint4 zjm_end_component = 4;

enum ZjmControlId : int {
    zjm_id_spectrum_plot = 11300,
    zjm_id_peak_frequency = 11301,
    zjm_id_series_plot = 11307,
    zjm_id_channel = 11308,
    zjm_id_options = 11309,
    zjm_id_poll = 11310,
    zjm_id_save = 11311,
    zjm_id_export = 11312,
    zjm_id_read_file = 11313,
    zjm_id_file_name = 11314,
    zjm_id_cancel = 11315,
    zjm_id_status = 11316,
};

} // namespace Tev::VibratingWire
