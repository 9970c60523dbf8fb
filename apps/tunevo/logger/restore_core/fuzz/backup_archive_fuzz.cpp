// libFuzzer entry point of the backup reader. Any bytes must end in a read
// backup or a ZipArchiveError, never in a crash, a hang or another
// exception; every member of a read backup is streamed to its end.
#include "apps/tunevo/logger/restore_core/backup_archive.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Tev::Tunevo;
    try {
        ZipArchive archive(zip_bytes(std::string(reinterpret_cast<const char*>(data), size)));
        for (const ZipEntry& entry : archive.entries()) {
            try {
                auto reader = archive.open(entry);
                char chunk[4096];
                std::size_t total = 0;
                while (std::size_t got = reader->read(chunk, sizeof chunk)) {
                    total += got;
                    if (total > entry.size)
                        std::abort();   // more than declared must have failed
                }
            } catch (const ZipArchiveError&) {
            }
        }
        BackupArchive backup(zip_bytes(std::string(reinterpret_cast<const char*>(data), size)), 1u << 20);
        for (auto& file : backup.file_list())
            backup.find_entry(backup_local_name(*file));
    } catch (const ZipArchiveError&) {
    }
    return 0;
}
