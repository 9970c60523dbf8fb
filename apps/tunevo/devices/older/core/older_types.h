// The older loggers beyond the KV36X pair, as data: the terminal-era types
// (their own sections, pages, link codes, baud rates, filters and OS
// loaders), the KV17X-PG and KV830-PG with their PG-OS deployment facts, and
// the HZ731. The thin types of the toolkit module read these rows.
#pragma once

#include "apps/tunevo/devices/older/core/older_rules.h"

namespace Older {

// The session pages a terminal-era type builds after the logger control page.
enum class EraKind {
    plain,   // Send OS, Terminal
    td,      // Data Monitor, then "Send OS" and "Terminal" fixed in English
    full,    // Data Monitor (with Reset Table), Send OS, Terminal; Format CPU
};

// The loader its Send OS page is built on.
enum class OsLoaderKind {
    qros,     // at 19200
    qrterm,   // the terminal-protocol loader, direct method, at 115200
    kv8700,   // the KV8700X's own terminal-protocol loader, at 115200
};

struct TerminalEraType {
    const char* model;
    const Tev::LocalStringLoader& (*strings)();
    uint4 title;              // text of its section
    const char* icon;         // under the library
    const char* connect_page; // under the library
    uint4 baud;               // forced by the description page
    uint4 max_baud;           // 0: the base's
    uint4 logger_code;        // the server's code behind the serial port
    uint4 program_filter;     // text of its section; 0: all files
    EraKind kind;
    OsLoaderKind loader;
    const char* os_instructions;
};

inline constexpr uint4 older_qros_baud_rate = 19200;
inline constexpr uint4 older_qrterm_baud_rate = 115200;

// KV36X-TD, KV17X, KV17X-TD, KV6700, KV830, KV830-TD, KV8700X: the
// registration order among themselves.
std::span<const TerminalEraType> terminal_era_types();
const TerminalEraType* find_terminal_era_type(std::string_view model);

// The baud rate of a type's Send OS page.
uint4 os_baud_rate(OsLoaderKind loader);

// Serial port (11), then the logger, whatever the IP option says.
std::vector<uint4> terminal_era_link_codes(const TerminalEraType& type);

// The session's pages in order: the logger control page selected, then the
// kind's pages. Titles are texts of the type's section, or fixed.
std::vector<PagePlan> terminal_era_pages(const TerminalEraType& type);

// ---- the Pelgram-OS types ------------------------------------------------------

struct PgOsType {
    const char* model;
    const PgDeploymentFacts& (*deployment)();
    uint4 title;              // text of its section; 0: the base's (the description)
    uint4 max_baud;
    const char* os_instructions;
};
// KV17X-PG, KV830-PG.
std::span<const PgOsType> pg_os_types();

// The KV17X-PG's page: four ports, "RS-232" first, the numbers read as
// their first components.
const PgDeploymentFacts& kv17x_pg_deployment();
// The KV830-PG's page: the KV36X-PG's ports and numbering.
const PgDeploymentFacts& kv830_pg_deployment();
inline constexpr uint4 kv830_pg_title = 19;

// The pages of a Pelgram-OS type's session (the KV36X-PG's plan with the
// type's facts).
std::vector<PagePlan> pg_os_logger_pages(const PgDeploymentFacts& facts, bool emulated);

inline constexpr const char* hz731_model = "HZ731 Series";

// The sections of this file, in registration order.
void register_older_type_sections();

} // namespace Older
