#include "apps/tunevo/devices/kvu/core/advanced_rules.h"

#include <cstring>
#include <string>

namespace DevKvu {

namespace {

const Tev::LocalStringLoader::EnglishRow advanced_table[] = {
    {advanced_title, "Advanced", nullptr},
    {advanced_is_router, "Is Router:", nullptr},
    {advanced_allocation, "Communication Allocation:", nullptr},
    {advanced_max_packet, "Max Packet Size:", nullptr},
    {advanced_drive_size, "USR: Drive Size:", nullptr},
    {advanced_sdc_baud_rate, "SDC Baud Rate:", nullptr},
    {advanced_files_manager, "Files Manager", nullptr},
    {advanced_pelgram_address, "Pelgram Address", nullptr},
    {advanced_file_name, "Files Manager File Name", nullptr},
    {advanced_count, "Count", nullptr},
    {advanced_rs232, "RS-232 Power/Handshake", nullptr},
    {advanced_always_on, "Port Always On:", nullptr},
    {advanced_buffer_size, "Handshake Buffer Size:", nullptr},
    {advanced_timeout, "Handshake Timeout:", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& advanced_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DevKvu::AdvancedSubPanel", advanced_table);
    return *section;
}

namespace AdvancedSubPanelHelpers {

StrAsc files_text(std::span<const files_row> rows)
{
    std::string text;
    for (const files_row& row : rows) {
        if (row.name.empty())
            break;
        if (!text.empty())
            text += '\n';
        text += '(' + std::to_string(row.address) + ',';
        text += row.name.view();
        text += ',' + std::to_string(row.count) + ')';
    }
    return StrAsc(text.c_str(), uint4(text.size()));
}

std::vector<bool> files_row_enables(std::span<const bool> named)
{
    std::vector<bool> enables(named.size(), false);
    bool all_named = true;
    for (std::size_t row = 0; row < named.size(); ++row) {
        enables[row] = row == 0 || all_named;
        all_named = all_named && named[row];
    }
    return enables;
}

std::vector<files_row> rows_from_entries(const std::vector<files_row>& entries)
{
    std::vector<files_row> rows(files_rows);
    for (std::size_t row = 0; row < files_rows && row < entries.size(); ++row)
        rows[row] = entries[row];
    return rows;
}

StrAsc filter_file_name(const StrAsc& text)
{
    // The length counts characters: a UTF-8 sequence is kept or dropped whole.
    std::string name;
    std::size_t characters = 0;
    for (char c : text.view()) {
        if (c == '\0' || std::strchr(refused_name_chars, c) != nullptr)
            continue;
        const bool starts_character = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts_character && characters == max_file_name)
            break;
        if (starts_character)
            ++characters;
        name += c;
    }
    return StrAsc(name.c_str(), uint4(name.size()));
}

} // namespace AdvancedSubPanelHelpers

} // namespace DevKvu
