// One backup member as the bytes of a file send. The member is streamed
// from the archive; the end is reported only once the reader has checked
// the whole member (its size and CRC), so a damaged member is never sent
// with its last fragment marked as the last. A damage found on the way is
// kept as the failure and reads then give nothing.
#pragma once

#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/device/file_transfer.h"

#include <functional>
#include <memory>
#include <string>

namespace Tev::Tunevo {

class zip_source_type : public Veyra::Device::FileSenderHelpers::send_source_type {
public:
    // Told the reader's text once, when the member turns out damaged; it is
    // called inside a read, so it may only note or post.
    using DamageReport = std::function<void(const StrAsc& text)>;

    // Opens the member; throws ZipArchiveError when it cannot be read.
    zip_source_type(const SharedPtr<BackupArchive>& backup, const ZipEntry& entry, DamageReport report = {});

    uint4 read_bytes(void* buffer, uint4 count) override;
    bool at_end() override;

    uint4 get_delivered() const { return delivered; }
    // The reader's text once the member turned out damaged, else empty.
    const StrAsc& get_failure() const { return failure; }

private:
    void fill(std::size_t wanted);

    SharedPtr<BackupArchive> backup;
    std::unique_ptr<ZipEntryReader> reader;
    std::string ahead;
    bool whole = false;
    uint4 delivered = 0;
    StrAsc failure;
    DamageReport report;
};

} // namespace Tev::Tunevo
