// Fuzzing entry point of the diagnostics' text rules: every line is taken
// as a process text, as a listed file ("name|stamp") and as a drive entry
// ("name free-bytes"); the rules answer within the text (the sanitizers
// watch) and keep their promises.
#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_listing.h"
#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_setup.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tev::VibratingWire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ListedFile> listed;
    std::vector<DriveEntry> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const VwProcess parsed = parse_vw_process(line);
        if (parsed.found != is_vw_process(line))
            std::abort();
        setup_warning({line, int8(line.size()) * 1000}, line);
        const auto bar = line.find('|');
        listed.push_back({line.substr(0, bar), bar == std::string::npos ? std::nullopt
                                                                         : std::optional(line.substr(bar + 1))});
        const auto space = line.rfind(' ');
        entries.push_back({line.substr(0, space), space == std::string::npos ? 0 : int8(std::atoll(line.c_str() + space + 1))});
    }
    DiagnosticListing listing;
    const ListingChange first = listing.merge(listed);
    for (const ListedFile& file : listing.files())
        if (file.name.size() < 3)
            std::abort();
    listing.merge(std::vector<ListedFile>(listed.rbegin(), listed.rend()));
    if (!first.appended.empty())
        listing.choose(first.appended.back());
    const auto drives = order_drives(entries);
    if (drives.size() > entries.size())
        std::abort();
    export_name(text, false);
    export_name(text, true);
    return 0;
}
