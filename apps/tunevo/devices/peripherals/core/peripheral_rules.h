// What the peripheral types (the DX370 display, the NKQ-VW700 Series
// modules, the YM430 phone modem and the types without pages of their own:
// LF350, NKP-CAN, NKP-SIO4, TBxM, DK72A, MFQ300A/MFQ400, UHM400) decide without the toolkit: their string
// sections, the DX370's reading of its serial number and the pages that
// reading leads to, the serial-number page's range, the YM430's link
// codes, rates, files and pages, and the other types' rows.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <span>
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

// Every section of the family (program start).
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

// ---- the peripherals without pages of their own ---------------------------------

inline constexpr const char* lf350_model = "LF350";
inline constexpr const char* dk72a_model = "DK72A";
inline constexpr const char* mfq300_model = "MFQ300A/MFQ400";
inline constexpr const char* uhm400_model = "UHM400 Series";

// The texts of the sections "NKP-CAN", "NKP-SIO4" and "TBxM".
enum TerminalPeripheralText : uint4 {
    peripheral_terminal = 1,
    peripheral_send_os = 2,
    peripheral_title = 3,
};
enum Dk72aText : uint4 {
    dk72a_send_os = 1,
    dk72a_terminal = 2,
};
enum Mfq300Text : uint4 {
    mfq300_logger_control = 1,
    mfq300_data_monitor = 2,
    mfq300_send_os = 3,
    mfq300_terminal = 4,
    mfq300_program_files = 5,   // registered, shown by no dialog
    mfq300_led_note = 6,        // appended to a successful send's report
    mfq300_os_files = 7,        // registered, shown by no dialog
};
enum Uhm400Text : uint4 {
    uhm400_clock = 1,
    uhm400_send_os = 2,
};
const Tev::LocalStringLoader& nkp_can_strings();
const Tev::LocalStringLoader& nkp_sio4_strings();
const Tev::LocalStringLoader& tbxm_strings();
const Tev::LocalStringLoader& dk72a_strings();
const Tev::LocalStringLoader& mfq300_strings();
const Tev::LocalStringLoader& uhm400_strings();

// How a type's description page sets the frame's baud-rate choice.
enum class BaudChoice {
    base,         // the description's
    fixed_9600,   // 9600, stored as the selected type's, the choice disabled
    remembered,   // the rate stored under the model (9600 when none), the choice enabled
};

// The loader a type's own Send OS page is built on.
enum class PeripheralLoader {
    base,           // the description's os-config
    qros,           // the QROS loader
    srecord_hex,    // the large S-record loader on "*.hex", without the erase wait
    terminal_note,  // the terminal-protocol loader, direct, its report ending with a note
};

// The pages of a session.
enum class PeripheralPages {
    base,                      // the base's (LF350), or the Pelgram logger's (UHM400)
    terminal_then_os,          // every page removed, "Terminal" on "link_end", then Send OS
    os_then_terminal,          // every page removed, Send OS, then "Terminal" on "link_end"
    base_then_logger_control,  // the base's session, then logger control on "logger"
};

struct PeripheralType {
    const char* model;
    const Tev::LocalStringLoader& (*strings)();   // null: no section of its own
    uint4 title;                  // text of its section; 0: the base's title
    const char* category;         // null: the description's
    const char* icon;             // under the library; null: the description's
    const char* connect_page;     // under the library; null: the description's
    BaudChoice baud;
    PeripheralLoader loader;
    const char* os_instructions;  // under the library
    uint4 os_baud;
    PeripheralPages pages;
    uint4 logger_code;            // 0: the base's path; else serial port, then this
    const char* device_name;      // the server device the session addresses; null: "link_end"
    uint4 logger_control_title;   // text of its section; 0: the base's
};

// LF350, NKP-CAN, NKP-SIO4, TBxM, DK72A, MFQ300A/MFQ400, UHM400 Series: the
// registration order.
std::span<const PeripheralType> later_peripheral_types();
const PeripheralType* find_peripheral_type(std::string_view model);

// The type's own path, or none (the base's).
std::optional<std::vector<uint4>> peripheral_link_codes(const PeripheralType& type);

// The rate the description page shows, from the one stored under the model
// (0: none stored).
uint4 peripheral_baud_rate(const PeripheralType& type, uint4 stored);

enum class PeripheralPage {
    terminal,         // the server's terminal on "link_end", not kept open
    send_os,          // the type's operating-system page
    logger_control,   // the embedded server's logger control on "logger"
};
struct PeripheralPagePlan {
    PeripheralPage page;
    uint4 title;   // text of the type's section
};
// The pages the type adds itself, in order (after the base's for the
// MFQ300A); none for the types that keep the base's pages.
std::vector<PeripheralPagePlan> peripheral_pages(const PeripheralType& type);

// A file of the device library named by a type: "\" and "/" both
// separate, and each part matches the library's entry of that name in any
// letter case (the maker's paths do not keep to one case). Empty when a
// part is "..": no path leads out of the library. A part that matches no
// entry is kept as written, so the page reports the missing file.
StrAsc peripheral_library_path(const StrAsc& folder, std::string_view relative);

} // namespace Peripherals
