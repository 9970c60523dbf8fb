/*
 * Feeds an archive member to its consumer piece by piece, reading ahead so that the end shows
 * together with the last bytes. A read error drops what was buffered and is kept, so later reads
 * give 0 bytes while at_end stays false, which tells a damaged member from a finished one.
 */
#include "apps/tunevo/logger/restore_run/zip_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tev::Tunevo {

zip_source_type::zip_source_type(const SharedPtr<BackupArchive>& backup, const ZipEntry& entry, DamageReport report)
    : backup(backup), reader(backup->open(entry)), report(std::move(report))
{
}

void zip_source_type::fill(std::size_t wanted)
{
    // One byte beyond what is asked for, so the end is known before the
    // fragment that carries the member's last bytes goes out.
    char piece[4096];
    // With 4096 wanted and 4096 buffered the loop reads once more; a result of 0 sets whole, and
    // at_end is true right after that delivery.
    while (!whole && failure.empty() && ahead.size() <= wanted) {
        try {
            std::size_t got = reader->read(piece, sizeof piece);
            if (got == 0)
                whole = true;
            else
                ahead.append(piece, got);
        } catch (const std::exception& e) {
            failure = StrAsc(e.what());
            ahead.clear();
            if (report)
                report(failure);
        }
    }
}

uint4 zip_source_type::read_bytes(void* buffer, uint4 count)
{
    fill(count);
    if (!failure.empty())
        return 0;
    auto taken = uint4(std::min<std::size_t>(count, ahead.size()));
    if (taken != 0)
        std::memcpy(buffer, ahead.data(), taken);
    ahead.erase(0, taken);
    delivered += taken;
    return taken;
}

bool zip_source_type::at_end()
{
    return failure.empty() && whole && ahead.empty();
}

} // namespace Tev::Tunevo
