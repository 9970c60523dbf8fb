#include "apps/tunevo/devices/older/core/older_rules.h"

#include "apps/tunevo/devices/older/core/older_types.h"

#include "apps/tunevo/devices/core/device_base.h"

#include <array>
#include <cctype>
#include <string>

namespace Older {

namespace {

using Tev::LocalStringLoader;

const LocalStringLoader::EnglishRow kv36x_table[] = {
    {kv36x_logger_control, "Logger Control", nullptr},
    {kv36x_send_os, "Send OS", nullptr},
    {kv36x_terminal, "Terminal", nullptr},
    {kv36x_program_files, "KV36X Program Files (*.dld)|*.dld", nullptr},
    {kv36x_description, "KV36X Datalogger for Measurement and Control", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow kv36x_pg_table[] = {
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
    {kv36x_pg_missing_setting,
     "The logger reports no setting \"%1%\", so its deployment page cannot be shown and the session has ended",
     nullptr},
    {0, nullptr, nullptr},
};

// The KV830-PG numbering, which the KV36X-PG shares.
constexpr std::array<PgPort, 3> kv36x_pg_ports{{{3, "Hello2"}, {4, "Hello17"}, {5, "Hello18"}}};

} // namespace

const LocalStringLoader& kv36x_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "KV36X", kv36x_table);
    return *section;
}

const LocalStringLoader& kv36x_pg_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "KV36X-PG", kv36x_pg_table);
    return *section;
}

void register_older_sections()
{
    kv36x_strings();
    kv36x_pg_strings();
    register_older_type_sections();
}

std::vector<uint4> kv36x_link_codes(bool)
{
    return {Tev::Tunevo::link_code_serial, kv36x_device_code};
}

bool is_dld_program_file(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string lower(name);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(".dld") != std::string::npos;
}

std::vector<PagePlan> kv36x_session_pages()
{
    return {{PageKind::logger_control, kv36x_logger_control, true},
            {PageKind::send_os, kv36x_send_os, false},
            {PageKind::terminal, kv36x_terminal, false}};
}

std::vector<PagePlan> kv36x_pg_logger_pages(bool emulated)
{
    return pg_os_logger_pages(kv36x_pg_deployment(), emulated);
}

const PgDeploymentFacts& kv36x_pg_deployment()
{
    static const PgDeploymentFacts facts{
        &kv36x_pg_strings,
        kv36x_pg_ports,
        NumberReading::text_decimal,
        PgTexts{1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, kv36x_pg_missing_setting},
    };
    return facts;
}

std::vector<StrAsc> pg_read_order(const PgDeploymentFacts& facts)
{
    std::vector<StrAsc> names{StrAsc(pg_serial_setting)};
    for (const PgPort& port : facts.ports)
        names.emplace_back(port.setting);
    names.emplace_back(pg_address_setting);
    return names;
}

std::vector<StrAsc> pg_write_order(const PgDeploymentFacts& facts)
{
    std::vector<StrAsc> names{StrAsc(pg_serial_setting), StrAsc(pg_address_setting)};
    for (const PgPort& port : facts.ports)
        names.emplace_back(port.setting);
    return names;
}

std::optional<int8> pg_field_value(std::string_view text, int8 minimum, int8 maximum)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    if (at == text.size())
        return std::nullopt;
    int8 value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return std::nullopt;
        // Far beyond any field's range: stop before it overflows.
        if (value > 100000000000000LL)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

StrAsc pg_missing_setting_report(const PgDeploymentFacts& facts, const StrAsc& setting)
{
    return facts.strings().format(facts.texts.missing_setting, {setting.c_str()});
}

} // namespace Older
