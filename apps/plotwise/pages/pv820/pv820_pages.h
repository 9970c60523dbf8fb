// The PV820 camera's pages: registers the makers of the camera's page
// (PageKind::pv820) and of its picture-send activity's page
// (PageKind::pv820_picture_send); the program calls it at start. Their
// control ids are the ones below.
#pragma once

namespace Plotwise {

namespace Pv820PageIds {
inline constexpr int address = 6001;
inline constexpr int file_comp = 6002;
inline constexpr int enclosure = 6003;
inline constexpr int watermark = 6004;
inline constexpr int start = 6005;
inline constexpr int end = 6006;
inline constexpr int interval = 6007;
inline constexpr int dest_file = 6100;
inline constexpr int files_kept = 6101;
inline constexpr int transmit_comp = 6102;
inline constexpr int auto_time = 6103;
inline constexpr int send_start = 6104;
inline constexpr int send_end = 6105;
inline constexpr int send_interval = 6106;
} // namespace Pv820PageIds

void register_pv820_pages();

} // namespace Plotwise
