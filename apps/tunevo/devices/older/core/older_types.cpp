#include "apps/tunevo/devices/older/core/older_types.h"

#include "apps/tunevo/devices/core/device_base.h"

#include <array>

namespace Older {

namespace {

using Tev::LocalStringLoader;

const LocalStringLoader::EnglishRow kv36x_td_table[] = {
    {1, "Logger Control", nullptr},
    {2, "Send OS", nullptr},
    {3, "Terminal", nullptr},
    {4, "KV36X-TD Program Files (*.dld)|*.dld", nullptr},
    {5, "Data Monitor", nullptr},
    {6, "KV36X Datalogger for Measurement and Control with TD OS", nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv17x_table[] = {
    {1, "Logger Control", nullptr},
    {2, "Send OS", nullptr},
    {3, "Terminal", nullptr},
    {4, "KV36X Program Files (*.dld)|*.dld", nullptr},
    {5, "KV17X Ambrisk for Data Acquisition", nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv17x_pg_table[] = {
    {1, "Deployment", nullptr},
    {2, "Send OS", nullptr},
    {3, "RS-232", nullptr},
    {4, "QR I/O Modem Enable", nullptr},
    {5, "QR I/O SDC7", nullptr},
    {6, "QR I/O SDC8", nullptr},
    {7, "Logger Settings", nullptr},
    {8, "Serial Number:", nullptr},
    {9, "Pelgram Address:", nullptr},
    {10, "Ports Settings", nullptr},
    {11, "Selected Port:", nullptr},
    {12, "&Apply", nullptr},
    {13, "&Cancel", nullptr},
    {14, "Settings save failed and the device session has ended", nullptr},
    {15, "Setting changes were cancelled and the session ended", nullptr},
    {16, "Setting changes were saved", nullptr},
    {17, "Choose the port to configure.", nullptr},
    {18, "Invalid Serial Number Value", nullptr},
    {19, "Invalid Pelgram Address Value", nullptr},
    {kv36x_pg_missing_setting,
     "The logger reports no setting \"%1%\", so its deployment page cannot be shown and the session has ended",
     nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv17x_td_table[] = {
    {1, "Logger Control", nullptr},
    {2, "Send OS", nullptr},
    {3, "Terminal", nullptr},
    {4, "KV17X-TD Program Files (*.dld)|*.dld", nullptr},
    {5, "Data Monitor", nullptr},
    {6, "KV17X Ambrisk for Data Acquisition with TD OS", nullptr},
    {0, nullptr, nullptr},
};
// The malformed filter texts stay as they are: no dialog uses them (these
// types offer all files).
const LocalStringLoader::EnglishRow kv6700_table[] = {
    {1, "Logger Control", nullptr},
    {2, "Data Monitor", nullptr},
    {3, "Send OS", nullptr},
    {4, "Terminal", nullptr},
    {5, "KV6700 Program Files (*.kv6)|Program Files (*.dld)|*.dld|*.kv6|Operating System Files (*.obj)|*.os", nullptr},
    {6, "KV6700 Measurement and Control Datalogger", nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv830_table[] = {
    {1, "Logger Control", nullptr},
    {2, "Send OS", nullptr},
    {3, "Terminal", nullptr},
    {4, "KV36X Program Files (*.dld)|*.dld", nullptr},
    {5, "KV830 Basic Datalogger", nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv830_pg_table[] = {
    {1, "Deployment", nullptr},
    {2, "Send OS", nullptr},
    {3, "QR I/O Modem Enable", nullptr},
    {4, "QR I/O SDC7", nullptr},
    {5, "QR I/O SDC8", nullptr},
    {6, "Logger Settings", nullptr},
    {7, "Serial Number:", nullptr},
    {8, "Pelgram Address:", nullptr},
    {9, "Ports Settings", nullptr},
    {10, "Selected Port:", nullptr},
    {11, "&Apply", nullptr},
    {12, "&Cancel", nullptr},
    {13, "Settings save failed and the device session has ended", nullptr},
    {14, "Setting changes were cancelled and the session ended", nullptr},
    {15, "Setting changes were saved", nullptr},
    {16, "Choose the port to configure.", nullptr},
    {17, "Invalid Serial Number Value", nullptr},
    {18, "Invalid Pelgram Address Value", nullptr},
    {kv830_pg_title, "KV830 Basic Datalogger with Pelgram OS", nullptr},
    {kv36x_pg_missing_setting,
     "The logger reports no setting \"%1%\", so its deployment page cannot be shown and the session has ended",
     nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv830_td_table[] = {
    {1, "Logger Control", nullptr},
    {2, "Send OS", nullptr},
    {3, "Terminal", nullptr},
    {4, "KV830-TD Program Files (*.dld)|*.dld", nullptr},
    {5, "Data Monitor", nullptr},
    {6, "KV830 Basic Datalogger with TD OS", nullptr},
    {0, nullptr, nullptr},
};
const LocalStringLoader::EnglishRow kv8700x_table[] = {
    {1, "Logger Control", nullptr},
    {2, "Data Monitor", nullptr},
    {3, "Send OS", nullptr},
    {4, "Terminal", nullptr},
    {5, "KV8700X Program Files (*.kx8)|*.kxp|Program Files (*.dld)|*.dld|Operating System Files (*.obj)|*.os",
     nullptr},
    {6, "KV8700X Modular Measurement and Control System", nullptr},
    {0, nullptr, nullptr},
};

// Several sections share a name; each keeps its own table.
#define OLDER_SECTION(function, name, table)                                                                 \
    const LocalStringLoader& function()                                                                      \
    {                                                                                                        \
        static auto* section = new LocalStringLoader("tunevo", "2.25", name, table);                       \
        return *section;                                                                                     \
    }
OLDER_SECTION(kv36x_td_strings, "KV36X-TD", kv36x_td_table)
OLDER_SECTION(kv17x_strings, "KV17X", kv17x_table)
OLDER_SECTION(kv17x_pg_strings, "KV36X-PG", kv17x_pg_table)
OLDER_SECTION(kv17x_td_strings, "DevKv17X-TD", kv17x_td_table)
OLDER_SECTION(kv6700_strings, "KV8700X", kv6700_table)
OLDER_SECTION(kv830_strings, "KV830", kv830_table)
OLDER_SECTION(kv830_pg_strings, "KV36X-PG", kv830_pg_table)
OLDER_SECTION(kv830_td_strings, "DevKV830T", kv830_td_table)
OLDER_SECTION(kv8700x_strings, "KV8700X", kv8700x_table)
#undef OLDER_SECTION

const TerminalEraType era_types[] = {
    {"KV36X-TD", &kv36x_td_strings, 6, "\\kv36xpg\\icon.png", "kv36xtd\\connect.html", 9600, 9600, 22, 4,
     EraKind::td, OsLoaderKind::qros, "\\kv36xtd\\os-instructions.html"},
    {"KV17X", &kv17x_strings, 5, "\\kv17xpg\\icon.png", "kv17x\\connect.html", 9600, 38400, 20, 4,
     EraKind::plain, OsLoaderKind::qros, "\\kv17x\\os-instructions.html"},
    {"KV17X-TD", &kv17x_td_strings, 6, "\\kv17xpg\\icon.png", "kv17xtd\\connect.html", 9600, 38400, 21, 4,
     EraKind::td, OsLoaderKind::qros, "\\kv17xtd\\os-instructions.html"},
    {"KV6700", &kv6700_strings, 6, "\\kv6700\\icon.png", "kv6700\\connect.html", 115200, 0, 8, 0, EraKind::full,
     OsLoaderKind::qrterm, "\\kv6700\\os-instructions.html"},
    {"KV830", &kv830_strings, 5, "\\kv830pg\\icon.png", "kv830\\connect.html", 9600, 9600, 18, 4,
     EraKind::plain, OsLoaderKind::qros, "\\kv830\\os-instructions.html"},
    {"KV830-TD", &kv830_td_strings, 6, "\\kv830pg\\icon.png", "kv830td\\connect.html", 9600, 9600, 19, 4,
     EraKind::td, OsLoaderKind::qros, "\\kv830td\\os-instructions.html"},
    {"KV8700X", &kv8700x_strings, 6, "\\kv8700x\\icon.png", "kv8700x\\connect.html", 115200, 0, 53, 0,
     EraKind::full, OsLoaderKind::kv8700, "\\kv8700x\\os-instructions.html"},
};

constexpr std::array<PgPort, 4> kv17x_pg_ports{{{3, "Hello130"}, {4, "Hello2"}, {5, "Hello17"}, {6, "Hello18"}}};
constexpr std::array<PgPort, 3> kv830_pg_ports{{{3, "Hello2"}, {4, "Hello17"}, {5, "Hello18"}}};

const PgOsType pg_types[] = {
    {"KV17X-PG", &kv17x_pg_deployment, 0, 38400, "\\kv17xpg\\os-instructions.html"},
    {"KV830-PG", &kv830_pg_deployment, kv830_pg_title, 9600, "\\kv830pg\\os-instructions.html"},
};

} // namespace

std::span<const TerminalEraType> terminal_era_types() { return era_types; }

const TerminalEraType* find_terminal_era_type(std::string_view model)
{
    for (const TerminalEraType& type : era_types)
        if (model == type.model)
            return &type;
    return nullptr;
}

uint4 os_baud_rate(OsLoaderKind loader)
{
    return loader == OsLoaderKind::qros ? older_qros_baud_rate : older_qrterm_baud_rate;
}

std::vector<uint4> terminal_era_link_codes(const TerminalEraType& type)
{
    return {Tev::Tunevo::link_code_serial, type.logger_code};
}

std::vector<PagePlan> terminal_era_pages(const TerminalEraType& type)
{
    std::vector<PagePlan> pages{{PageKind::logger_control, 1, true, nullptr}};
    switch (type.kind) {
    case EraKind::plain:
        pages.push_back({PageKind::send_os, 2, false, nullptr});
        pages.push_back({PageKind::terminal, 3, false, nullptr});
        break;
    case EraKind::td:
        pages.push_back({PageKind::data_monitor, 5, false, nullptr});
        pages.push_back({PageKind::send_os, 0, false, "Send OS"});
        pages.push_back({PageKind::terminal, 0, false, "Terminal"});
        break;
    case EraKind::full:
        pages.push_back({PageKind::data_monitor, 2, false, nullptr});
        pages.push_back({PageKind::send_os, 3, false, nullptr});
        pages.push_back({PageKind::terminal, 4, false, nullptr});
        break;
    }
    return pages;
}

std::span<const PgOsType> pg_os_types() { return pg_types; }

const PgDeploymentFacts& kv17x_pg_deployment()
{
    static const PgDeploymentFacts facts{
        &kv17x_pg_strings,
        kv17x_pg_ports,
        NumberReading::first_component,
        PgTexts{1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, kv36x_pg_missing_setting},
    };
    return facts;
}

const PgDeploymentFacts& kv830_pg_deployment()
{
    static const PgDeploymentFacts facts{
        &kv830_pg_strings,
        kv830_pg_ports,
        NumberReading::text_decimal,
        PgTexts{1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, kv36x_pg_missing_setting},
    };
    return facts;
}

std::vector<PagePlan> pg_os_logger_pages(const PgDeploymentFacts& facts, bool emulated)
{
    std::vector<PagePlan> pages{{PageKind::deployment, facts.texts.title, true, nullptr},
                                {PageKind::logger_base, 0, false, nullptr}};
    if (!emulated)
        pages.push_back({PageKind::send_os, facts.texts.send_os, false, nullptr});
    return pages;
}

void register_older_type_sections()
{
    kv36x_td_strings();
    kv17x_strings();
    kv17x_pg_strings();
    kv17x_td_strings();
    kv6700_strings();
    kv830_strings();
    kv830_pg_strings();
    kv830_td_strings();
    kv8700x_strings();
}

} // namespace Older
