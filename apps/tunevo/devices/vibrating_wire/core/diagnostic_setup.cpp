/*
 * Reads the process text of a table variable, ranks the drives of a listing and picks the warning
 * for a chosen pair. parse_vw_process locates the marker and its three numbers by comma position,
 * and is_vw_process shares the same search, so the two agree on what counts. setup_warning builds
 * on that parse, setting the space the records need against the drive's room. Nothing is kept
 * between calls.
 */
#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_setup.h"

#include "apps/tunevo/devices/core/vibrating_wire_files.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Tev::VibratingWire {

namespace {

std::size_t find_vw(const std::string& text)
{
    // Adding 3 to i, rather than taking it from size(), keeps the unsigned bound from wrapping for
    // texts shorter than the marker.
    for (std::size_t i = 0; i + 3 <= text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) == 'V' &&
            std::toupper(static_cast<unsigned char>(text[i + 1])) == 'W' && text[i + 2] == ',')
            return i;
    return std::string::npos;
}

// Leading blanks skipped, the digits after them read, the rest ignored; 0
// without digits, the largest number for more than it holds.
int8 leading_number(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int8 value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Tested before the multiplication, so value * 10 + 9 still fits; past the limit the
        // number saturates by its sign instead of overflowing.
        if (value > (std::numeric_limits<int8>::max() - 9) / 10)
            return negative ? std::numeric_limits<int8>::min() : std::numeric_limits<int8>::max();
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool is_cpu(const std::string& name)
{
    return name.size() == 4 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(name[1])) == 'P' &&
           std::toupper(static_cast<unsigned char>(name[2])) == 'U' && name[3] == ':';
}

} // namespace

bool is_vw_process(const std::string& process) { return find_vw(process) != std::string::npos; }

VwProcess parse_vw_process(const std::string& process)
{
    VwProcess parsed;
    const std::size_t at = find_vw(process);
    if (at == std::string::npos)
        return parsed;
    parsed.found = true;
    const std::size_t a = at + 3;
    const std::size_t b = process.find(',', a);
    if (b == std::string::npos || b + 1 >= process.size())
        return parsed;
    const std::size_t c = b + 1;
    const std::size_t d = process.find(',', c);
    if (d == std::string::npos || d + 1 >= process.size())
        return parsed;
    // In "VW,1,60,10" a = 3, b = 4, c = 5, d = 7 and f = 8: program_free is true, second 60 and
    // records 10. A text that stops at "VW,1,60," has returned above with only found set.
    const std::size_t f = d + 1;
    parsed.program_free = leading_number(process.substr(a, b - a)) != 0;
    parsed.second = leading_number(process.substr(c, d - c));
    parsed.records = leading_number(process.substr(f));
    return parsed;
}

std::vector<DriveEntry> order_drives(const std::vector<DriveEntry>& listed)
{
    std::vector<DriveEntry> drives;
    for (const DriveEntry& entry : listed) {
        const auto colon = entry.name.find(':');
        if (colon == std::string::npos || colon + 1 == entry.name.size())
            drives.push_back(entry);
    }
    std::stable_sort(drives.begin(), drives.end(), larger_drive_first);
    return drives;
}

bool larger_drive_first(const DriveEntry& a, const DriveEntry& b)
{
    // "CPU:" ranks as 0 only for the sort; its entry keeps the real free_bytes, which
    // setup_warning compares.
    auto space = [](const DriveEntry& drive) { return is_cpu(drive.name) ? int8(0) : drive.free_bytes; };
    return space(a) > space(b);
}

SetupWarning setup_warning(const DriveEntry& drive, const std::string& process)
{
    const VwProcess parsed = parse_vw_process(process);
    // In floating point even a saturated record count cannot overflow the product. An incomplete
    // text needs 0 bytes and leaves program_free false, so it ends in program_controlled unless
    // free_bytes is negative.
    const long double needed = (long double)(parsed.records) * diagnostic_record_size;
    // Too little room first: the inverted test would warn when there is room.
    if ((long double)(drive.free_bytes) < needed)
        return SetupWarning::not_enough_space;
    return parsed.program_free ? SetupWarning::none : SetupWarning::program_controlled;
}

} // namespace Tev::VibratingWire
