// What the simple peripheral types (the DX370 display, the NKQ-VW700 Series
// modules, the YM430 phone modem) decide without the toolkit: their string
// sections, the DX370's reading of its serial number and the pages that
// reading leads to, the serial-number page's range, and the YM430's link
// codes, rates, files and pages.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <string_view>
#include <vector>

namespace Peripherals {

using Tev::StrAsc;

inline constexpr const char* dx370_model = "DX370";
inline constexpr const char* nkq_model = "NKQ-VW700 Series";
inline constexpr const char* ym430_model = "YM430";

enum Dx370Text : uint4 {
    dx370_program_control = 1,
    dx370_send_os = 2,
    dx370_program_files = 3,
    dx370_reset_notice = 4,
    dx370_serial_no = 5,
    dx370_apply = 6,
    dx370_commit_failed = 7,
    dx370_saved = 8,
    dx370_editor = 9,
    dx370_saving = 10,
    // Beyond the page's own: what ends a session the page cannot go on with.
    dx370_missing_setting = 101,
    dx370_unreadable_serial = 102,
    dx370_refused_serial = 103,
    dx370_reload_failed = 104,
};
// The section "DevDX370".
const Tev::LocalStringLoader& dx370_strings();

enum Ym430Text : uint4 {
    ym430_terminal = 1,
    ym430_send_os = 2,
    ym430_description = 3,
};
// The section "YM430".
const Tev::LocalStringLoader& ym430_strings();

// Both sections (program start).
void register_peripheral_sections();

// ---- DX370 -------------------------------------------------------------------

// The setting that holds the display's serial number, and the number it
// reads once the display has been reset.
inline constexpr uint2 dx370_serial_setting = 6;
inline constexpr uint4 dx370_reset_serial = 65535;
// The serial-number page's spin control: never 0, never the reset number.
inline constexpr int8 dx370_serial_min = 1;
inline constexpr int8 dx370_serial_max = 65534;
inline constexpr int8 dx370_serial_initial = 1085;

enum class SerialState {
    normal,       // a number other than the reset one: the normal pages
    reset,        // 65535: the serial-number page alone
    unreadable,   // no unsigned decimal number: the session cannot go on
};
// The setting's text form read as an unsigned decimal number.
SerialState dx370_serial_state(std::string_view text);

enum class Dx370Page {
    program_control,   // the logger control page on "logger", every part hidden but the program box
    editor,            // the settings editor
    send_os,           // the description's operating-system page
    serial_no,         // the serial-number page
};
struct Dx370PagePlan {
    Dx370Page page;
    uint4 title;   // text of "DevDX370"
};
// The pages in the order they are added; none is selected by the type. The
// editor is titled "Setwell"; "Program Control" and "Send OS" only on a real
// session (off line the editor is the Pelgram logger base's own page). An
// unreadable number gives none.
std::vector<Dx370PagePlan> dx370_pages(SerialState state, bool emulated);

// ---- YM430 -------------------------------------------------------------------

inline constexpr uint4 ym430_baud_rate = 9600;      // shown in the disabled baud-rate choice
inline constexpr uint4 ym430_os_baud_rate = 115200;  // the rate the operating system is sent at
inline constexpr std::string_view ym430_connect_page = "ym430/connect.html";
inline constexpr std::string_view ym430_icon = "/ym430/icon.png";
inline constexpr std::string_view ym430_os_instructions = "\\ym430\\os-instructions.html";
inline constexpr const char* ym430_category = "Phone Modem";

// The serial port alone, whose end the server names "link_end".
std::vector<uint4> ym430_link_codes(bool use_ip);

struct Ym430PagePlan {
    bool terminal;   // the terminal on "link_end", started at once; else Send OS
    uint4 title;     // text of "YM430"
};
// "Terminal", then "Send OS"; neither selected.
std::vector<Ym430PagePlan> ym430_pages();

} // namespace Peripherals
