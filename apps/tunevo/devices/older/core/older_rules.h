// What the older datalogger types KV36X and KV36X-PG decide without the
// toolkit: their string sections, link codes and baud rates, the KV36X-PG's
// program files, the pages each builds and in which order, the files they
// name in the device library, and the facts of the PG-OS deployment page
// (its ports, its texts' numbers, how it reads the two numbers), kept as
// data so that the other PG-OS loggers use the same page.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Older {

using Tev::StrAsc;

// The palette group of the older loggers, beside the library's "Dataloggers"
// (the descriptions of their Pelgram-OS kin name it too).
inline constexpr char16_t older_loggers_category[] = u"Dataloggers (Other)";

enum Kv36xText : uint4 {
    kv36x_logger_control = 1,
    kv36x_send_os = 2,
    kv36x_terminal = 3,
    kv36x_program_files = 4,
    kv36x_description = 5,
};
// The section "KV36X".
const Tev::LocalStringLoader& kv36x_strings();

// The section "KV36X-PG"; its numbering is the one the PG-OS page's texts
// follow (PgTexts below).
const Tev::LocalStringLoader& kv36x_pg_strings();
// Text of "KV36X-PG" beyond the page's own: a setting the logger lacks.
inline constexpr uint4 kv36x_pg_missing_setting = 101;

// Both sections (program start).
void register_older_sections();

inline constexpr uint4 kv36x_baud_rate = 9600;       // description page and the highest rate
inline constexpr uint4 kv36x_os_baud_rate = 19200;   // the rate the operating system is sent at
// The KV36X's server device code behind the serial port.
inline constexpr uint4 kv36x_device_code = 4;

// From the serial port (11) to the logger (4), which the server names
// "logger": the logger is reached through a serial port even when the
// frame's port selector is set to IP.
std::vector<uint4> kv36x_link_codes(bool use_ip);

// Whether the file is a KV36X-PG program: ".dld" anywhere in the name,
// without regard to case; a name shorter than four bytes never is.
bool is_dld_program_file(std::string_view name);

// The device library's files the types name (Tev::Tunevo::library_file).
inline constexpr std::string_view kv36x_connect_page = "kv36x\\connect.html";
inline constexpr std::string_view kv36x_os_instructions = "\\kv36x\\os-instructions.html";
inline constexpr std::string_view kv36x_pg_os_instructions = "\\kv36xpg\\os-instructions.html";
inline constexpr std::string_view kv36x_icon = "\\kv36xpg\\icon.png";

// The pages of a session, in the order they are added.
enum class PageKind {
    logger_control,   // the embedded server's logger control page on "logger"
    send_os,          // the type's own operating-system page
    terminal,         // the server's terminal on "logger", not started at once
    deployment,       // the PG-OS deployment page, inserted first
    logger_base,      // the Pelgram logger base's logger pages
    data_monitor,     // the embedded server's data monitor on "logger"
};
struct PagePlan {
    PageKind kind;
    uint4 title;      // text of the type's section; 0: the page titles itself
    bool selected;
    const char* fixed_title = nullptr;   // a title that follows no translation
};
// KV36X: "Logger Control" (selected), "Send OS", "Terminal".
std::vector<PagePlan> kv36x_session_pages();
// KV36X-PG: "Deployment" first and selected, the base's logger pages, and
// "Send OS" unless the session is the emulated (off-line) one.
std::vector<PagePlan> kv36x_pg_logger_pages(bool emulated);

// ---- the PG-OS deployment page ---------------------------------------------

// One port the page edits: its label's text and its hello setting.
struct PgPort {
    uint4 label;
    const char* setting;
};

// How the page reads the serial number and address from their settings.
enum class NumberReading {
    text_decimal,      // the setting's text form as a decimal integer
    first_component,   // the integer value of its first component
};

// The numbers of the page's texts in its type's section.
struct PgTexts {
    uint4 title;
    uint4 send_os;
    uint4 logger_box;
    uint4 serial_label;
    uint4 address_label;
    uint4 ports_box;
    uint4 port_label;
    uint4 apply;
    uint4 cancel;
    uint4 save_failed;
    uint4 cancelled;
    uint4 saved;
    uint4 port_help;
    uint4 bad_serial;
    uint4 bad_address;
    uint4 missing_setting;   // "%1%": the setting's name
};

struct PgDeploymentFacts {
    const Tev::LocalStringLoader& (*strings)();
    std::span<const PgPort> ports;
    NumberReading reading;
    PgTexts texts;
};

inline constexpr const char* pg_serial_setting = "SerialNo";
inline constexpr const char* pg_address_setting = "PelgramAddress";

// The spin controls' ranges.
inline constexpr int8 pg_serial_min = 0;
inline constexpr int8 pg_serial_max = 2147483647;
inline constexpr int8 pg_address_min = 1;
inline constexpr int8 pg_address_max = 4094;

const PgDeploymentFacts& kv36x_pg_deployment();

// The settings the page reads, in the order it reads them: the serial
// number, the ports in port order, the address.
std::vector<StrAsc> pg_read_order(const PgDeploymentFacts& facts);
// The settings Apply writes, in its order: the serial number, the address,
// the ports in port order.
std::vector<StrAsc> pg_write_order(const PgDeploymentFacts& facts);

// A number as the page reads it from a setting's text (text_decimal): the
// whole text a decimal integer within [minimum, maximum]; none otherwise, so
// the field keeps what it showed.
std::optional<int8> pg_field_value(std::string_view text, int8 minimum, int8 maximum);

// The report of a setting the logger lacks, naming it (plain text: the
// frame's report escapes what it shows).
StrAsc pg_missing_setting_report(const PgDeploymentFacts& facts, const StrAsc& setting);

} // namespace Older
