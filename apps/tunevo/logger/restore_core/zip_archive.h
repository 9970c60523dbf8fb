// A reader of zip archives from outside (logger backups): the members are
// listed from the central directory and read as streams, stored or
// deflated.
//
// Nothing an archive declares is trusted for memory or position: every
// offset and length is checked against the bytes really there (a member's
// data must lie before the central directory), a member yields no more than
// its declared size and must yield exactly that, with a matching CRC, or its
// reading fails. Member names are only names: the reader never turns one
// into a path, so "..", absolute names and the like cannot reach the disk.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tev::Tunevo {

// A failure to read an archive or one of its members; what() is for the user.
class ZipArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of an archive, read at any offset.
class ZipSource {
public:
    virtual ~ZipSource() = default;
    virtual uint8 size() const = 0;
    // Reads count bytes at offset; false when they are not all there.
    virtual bool read_at(uint8 offset, void* out, std::size_t count) = 0;
};

// An open file; throws ZipArchiveError when it cannot be opened.
std::shared_ptr<ZipSource> open_zip_file(const std::string& path);
// Bytes held in memory (tests, fuzzing).
std::shared_ptr<ZipSource> zip_bytes(std::string bytes);

struct ZipEntry {
    StrUni name;              // as stored, "\" turned into "/"
    uint2 flags = 0;
    uint2 method = 0;
    uint4 crc = 0;
    uint4 compressed_size = 0;
    uint4 size = 0;           // uncompressed, as declared
    uint4 local_offset = 0;
};

// Streams one member's bytes.
class ZipEntryReader {
public:
    virtual ~ZipEntryReader() = default;
    // Up to count bytes into out; 0 once the member is whole. Throws
    // ZipArchiveError when the member turns out damaged or cut short.
    virtual std::size_t read(char* out, std::size_t count) = 0;
};

class ZipArchive {
public:
    // Reads the central directory; throws ZipArchiveError for a source that
    // is no zip archive or whose directory is damaged.
    explicit ZipArchive(std::shared_ptr<ZipSource> source);

    // In archive order.
    const std::vector<ZipEntry>& entries() const { return members; }

    // Opens a member for reading; throws ZipArchiveError for one that is
    // encrypted, compressed by a method other than stored and deflate, or
    // whose data does not lie inside the archive.
    std::unique_ptr<ZipEntryReader> open(const ZipEntry& entry) const;

    // The whole member, refused when it yields more than cap bytes.
    std::string read_all(const ZipEntry& entry, std::size_t cap) const;

private:
    std::shared_ptr<ZipSource> source;
    std::vector<ZipEntry> members;
    uint8 directory_offset = 0;
};

} // namespace Tev::Tunevo
