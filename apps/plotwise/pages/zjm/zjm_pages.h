// The ZJM datalogger's measurement page: registers its maker
// (PageKind::zjm_measurement); the program calls it at start. Its control
// ids are the ones below, a channel's being the base plus its position.
#pragma once

namespace Plotwise {

namespace ZjmPageIds {
inline constexpr int configure = 11430;
inline constexpr int interval = 11431;
inline constexpr int enabled = 11432;
inline constexpr int name = 11435;
inline constexpr int excitation = 11438;
inline constexpr int low_freq = 11441;
inline constexpr int high_freq = 11444;
inline constexpr int thermistor = 11447;
inline constexpr int coef_a = 11450;
inline constexpr int coef_b = 11453;
inline constexpr int coef_c = 11456;
inline constexpr int calc_eng = 11459;
inline constexpr int use_digits = 11462;
inline constexpr int use_baseline = 11465;
inline constexpr int ambient = 11468;
inline constexpr int baseline_freq = 11471;
inline constexpr int baseline_temp = 11474;
inline constexpr int freq_squared = 11477;
inline constexpr int freq_linear = 11480;
inline constexpr int freq_const = 11483;
inline constexpr int temp_squared = 11486;
inline constexpr int temp_linear = 11489;
inline constexpr int temp_hybrid = 11492;
inline constexpr int units = 11495;
inline constexpr int notebook = 11429;
} // namespace ZjmPageIds

void register_zjm_pages();

} // namespace Plotwise
