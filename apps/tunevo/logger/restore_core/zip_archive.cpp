/*
 * Finds the end record near the tail of a byte source, turns the central directory into a list of
 * entries, and streams a member's data through a reader that counts and checksums what it hands
 * out. Input comes through ZipSource::read_at, so an archive on disk and one in memory take the
 * same path. Archive and readers share ownership of the source, and a reader copies its entry, so
 * it may outlive the archive that opened it. Bad input ends in a ZipArchiveError.
 */
#include "apps/tunevo/logger/restore_core/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tev::Tunevo {

namespace {

constexpr uint4 end_signature = 0x06054b50;
constexpr uint4 directory_signature = 0x02014b50;
constexpr uint4 local_signature = 0x04034b50;
constexpr std::size_t end_record_size = 22;
constexpr std::size_t directory_record_size = 46;
constexpr std::size_t local_record_size = 30;
// The comment's length is a two-byte field, so the end record starts at most 22 + 65535 = 65557
// bytes before the end of the source.
constexpr std::size_t max_comment = 0xFFFF;
// A directory this large is no logger backup; refusing it bounds the memory
// a hostile archive can ask for.
constexpr uint4 max_directory_size = 64u << 20;
constexpr uint2 flag_encrypted = 0x0001;
constexpr uint2 flag_utf8_names = 0x0800;

// Zip numbers are little-endian. Putting them together byte by byte works at any alignment and on
// any host: the bytes 50 4b give 0x4b50.
uint2 get2(const unsigned char* p) { return static_cast<uint2>(p[0] | (p[1] << 8)); }
uint4 get4(const unsigned char* p)
{
    // Each byte is widened before the shift, so a top byte of 0x80 or more never lands in the sign
    // bit of an int.
    return static_cast<uint4>(p[0]) | (static_cast<uint4>(p[1]) << 8) | (static_cast<uint4>(p[2]) << 16) |
           (static_cast<uint4>(p[3]) << 24);
}

// Owns the FILE and closes it. The length is measured once, at construction; a file that cannot be
// measured counts as empty, which ZipArchive then refuses as too short.
class FileSource : public ZipSource {
public:
    explicit FileSource(std::FILE* file) : file(file)
    {
        if (std::fseek(file, 0, SEEK_END) == 0) {
            long end = std::ftell(file);
            length = end < 0 ? 0 : static_cast<uint8>(end);
        }
    }
    ~FileSource() override { std::fclose(file); }
    uint8 size() const override { return length; }
    bool read_at(uint8 offset, void* out, std::size_t count) override
    {
        // Written as a subtraction because offset + count could wrap. With a length of 100 and an
        // offset of 90, a count of 11 is refused since just 10 bytes remain.
        if (offset > length || count > length - offset)
            return false;
        if (count == 0)
            return true;
        // Seeking before every read lets several readers take turns on one source without
        // disturbing each other's position.
        if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        return std::fread(out, 1, count, file) == count;
    }

private:
    std::FILE* file;
    uint8 length = 0;
};

class MemorySource : public ZipSource {
public:
    explicit MemorySource(std::string bytes) : bytes(std::move(bytes)) {}
    uint8 size() const override { return bytes.size(); }
    bool read_at(uint8 offset, void* out, std::size_t count) override
    {
        if (offset > bytes.size() || count > bytes.size() - offset)
            return false;
        // An empty list of members reads nothing into a buffer that has no address.
        if (count == 0)
            return true;
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    }

private:
    std::string bytes;
};

StrUni decode_name(const unsigned char* bytes, uint2 length, bool utf8)
{
    StrUni name;
    // UTF-8 only when the archive says so; else the code page zip tools on
    // the logger's side of the world use, never our locale's.
    if (utf8)
        name.append_utf8(reinterpret_cast<const char*>(bytes), length);
    else
        name.append_mb(reinterpret_cast<const char*>(bytes), length);
    for (uint4 i = 0; i < name.length(); ++i)
        if (name[i] == u'\\')
            name[i] = u'/';
    return name;
}

// Streams the member's data, which lies in [offset, offset + compressed).
class MemberReader : public ZipEntryReader {
public:
    MemberReader(std::shared_ptr<ZipSource> source, const ZipEntry& entry, uint8 offset)
        : source(std::move(source)), entry(entry), next_in(offset), left_in(entry.compressed_size)
    {
        if (entry.method == 8) {
            std::memset(&stream, 0, sizeof stream);
            // Negative window bits tell zlib to expect raw deflate data without its own header and
            // trailer, which is how zip members are stored.
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                throw ZipArchiveError("Out of memory while reading the archive.");
            inflating = true;
        }
    }
    ~MemberReader() override
    {
        if (inflating)
            inflateEnd(&stream);
    }

    std::size_t read(char* out, std::size_t count) override
    {
        // A request for no bytes must stop here: further down, getting 0 bytes means the end of
        // the member and starts the final checks.
        if (done || count == 0)
            return 0;
        std::size_t got = entry.method == 8 ? inflate_some(out, count) : copy_some(out, count);
        // Checked before delivered grows, so the subtraction cannot wrap. With a declared size of
        // 100 and 90 bytes delivered, a read that yields 11 fails.
        if (got > entry.size - delivered)
            fail("holds more than it declares");
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(out), static_cast<uInt>(got));
        delivered += static_cast<uint4>(got);
        // Size and checksum are settled only on the call that gets 0 bytes. A caller that stops
        // earlier has bytes that were never checked against the CRC.
        if (got == 0)
            finish();
        return got;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw ZipArchiveError("The member \"" + entry.name.to_utf8().to_string() + "\" of the archive " + what +
                              ".");
    }

    // Refills the buffer once zlib has used up the last piece. With 150000 compressed bytes the
    // pieces are 65536, 65536 and 18928. When nothing is left, avail_in stays 0 and inflate
    // reports that it can make no progress.
    void fill()
    {
        if (stream.avail_in > 0 || left_in == 0)
            return;
        std::size_t take = std::min<uint8>(sizeof buffer, left_in);
        if (!source->read_at(next_in, buffer, take))
            fail("is cut short");
        next_in += take;
        left_in -= take;
        stream.next_in = reinterpret_cast<Bytef*>(buffer);
        stream.avail_in = static_cast<uInt>(take);
    }

    // For stored members, bounded by the compressed size. Should that differ from the declared
    // size, read() or finish() notices it by counting.
    std::size_t copy_some(char* out, std::size_t count)
    {
        std::size_t take = std::min<uint8>(count, left_in);
        if (take > 0 && !source->read_at(next_in, out, take))
            fail("is cut short");
        next_in += take;
        left_in -= take;
        return take;
    }

    // Returns 0 only at the end of the deflate stream, because read() takes 0 for the end of the
    // member. Inflate may use input without giving output, hence the loop until at least one byte
    // has come out.
    std::size_t inflate_some(char* out, std::size_t count)
    {
        if (ended)
            return 0;
        stream.next_out = reinterpret_cast<Bytef*>(out);
        // avail_out is narrower than size_t on 64-bit systems, so one call asks for at most 1 GiB.
        // The loop compares with the same value to see whether output has appeared.
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        while (stream.avail_out == static_cast<uInt>(std::min<std::size_t>(count, 1u << 30))) {
            fill();
            int result = inflate(&stream, Z_NO_FLUSH);
            // The last bytes of output can arrive together with the stream's end. They are
            // returned now, and ended makes the next call return 0.
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            // Z_BUF_ERROR: no progress, so its compressed bytes are all used
            // without the stream's end; more calls cannot mend that.
            if (result != Z_OK)
                fail("is damaged");
        }
        return static_cast<std::size_t>(reinterpret_cast<char*>(stream.next_out) - out);
    }

    void finish()
    {
        // Set before the checks, so a failure is thrown once and later reads return 0.
        done = true;
        if (delivered != entry.size)
            fail(delivered < entry.size ? "is cut short" : "holds more than it declares");
        if (crc != entry.crc)
            fail("is damaged (its checksum does not match)");
    }

    std::shared_ptr<ZipSource> source;
    ZipEntry entry;
    // Position in the source of the next compressed byte, not to be confused with stream.next_in,
    // which points into buffer. It moves together with left_in.
    uint8 next_in;
    uint8 left_in;
    z_stream stream{};
    bool inflating = false;
    // ended means that the deflate stream is over; done means that the final size and checksum
    // checks have begun.
    bool ended = false;
    bool done = false;
    uint4 delivered = 0;
    uLong crc = ::crc32(0, nullptr, 0); // zlib's, not the foundation's of that name
    char buffer[64 * 1024];
};

} // namespace

std::shared_ptr<ZipSource> open_zip_file(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw ZipArchiveError("The file \"" + path + "\" cannot be opened.");
    return std::make_shared<FileSource>(file);
}

std::shared_ptr<ZipSource> zip_bytes(std::string bytes) { return std::make_shared<MemorySource>(std::move(bytes)); }

ZipArchive::ZipArchive(std::shared_ptr<ZipSource> from) : source(std::move(from))
{
    const ZipArchiveError not_zip("The file is not a zip archive, or it is cut short.");
    uint8 length = source->size();
    if (length < end_record_size)
        throw not_zip;
    // The end record lies in the last 22 bytes and the comment after it.
    std::size_t tail_size = static_cast<std::size_t>(std::min<uint8>(length, end_record_size + max_comment));
    std::vector<unsigned char> tail(tail_size);
    if (!source->read_at(length - tail_size, tail.data(), tail_size))
        throw not_zip;
    // Starts one past the last possible position because the loop condition lowers it before the
    // body runs. A tail of exactly 22 bytes starts at 1 and tries position 0.
    std::size_t at = tail_size - end_record_size + 1;
    const unsigned char* end = nullptr;
    while (at-- > 0) {
        // The signature may also turn up inside a comment, so a match counts only if the record
        // and its declared comment fit in the tail. In a tail of 32 bytes, a match at 5 with a
        // comment of 5 fits: 5 + 22 + 5 = 32.
        if (get4(&tail[at]) == end_signature &&
            at + end_record_size + get2(&tail[at + 20]) <= tail_size) {
            end = &tail[at];
            break;
        }
    }
    if (end == nullptr)
        throw not_zip;
    // Turns the position in the tail into one in the source. For 70000 bytes without a comment,
    // the tail is 65557 and at is 65535, which gives 69978, 22 before the end.
    uint8 end_offset = length - tail_size + at;
    uint2 count = get2(end + 10);
    uint4 directory_size = get4(end + 12);
    directory_offset = get4(end + 16);
    // All-ones fields are ZIP64 markers for values kept elsewhere. Testing them before the range
    // check below gives the user this message and not the general one.
    if (count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF)
        throw ZipArchiveError("The archive is too large (ZIP64) to be a logger backup.");
    if (get2(end + 4) != 0 || get2(end + 6) != 0)
        throw ZipArchiveError("The archive spans several files, which is not supported.");
    // The sum is made in 64 bits, so two large 32-bit values cannot wrap and pass. The directory
    // has to end at or before the end record.
    if (directory_size > max_directory_size || directory_offset + uint8(directory_size) > end_offset)
        throw not_zip;

    std::vector<unsigned char> directory(directory_size);
    if (!source->read_at(directory_offset, directory.data(), directory.size()))
        throw not_zip;
    std::size_t pos = 0;
    const ZipArchiveError damaged("The archive's list of members is damaged.");
    for (uint4 i = 0; i < count; ++i) {
        // pos never passes the directory's size, since every record is checked to fit before pos
        // moves on, so the subtraction cannot wrap.
        if (directory.size() - pos < directory_record_size)
            throw damaged;
        const unsigned char* record = directory.data() + pos;
        if (get4(record) != directory_signature)
            throw damaged;
        uint2 name_length = get2(record + 28);
        // A record is its fixed part, then the name, the extra field and the comment. A 9-byte
        // name with neither of the others makes 46 + 9 = 55 bytes.
        std::size_t record_size =
            directory_record_size + std::size_t(name_length) + get2(record + 30) + get2(record + 32);
        if (directory.size() - pos < record_size)
            throw damaged;
        ZipEntry entry;
        entry.flags = get2(record + 8);
        entry.method = get2(record + 10);
        entry.crc = get4(record + 16);
        entry.compressed_size = get4(record + 20);
        entry.size = get4(record + 24);
        entry.local_offset = get4(record + 42);
        entry.name = decode_name(record + directory_record_size, name_length, (entry.flags & flag_utf8_names) != 0);
        members.push_back(std::move(entry));
        pos += record_size;
    }
}

std::unique_ptr<ZipEntryReader> ZipArchive::open(const ZipEntry& entry) const
{
    std::string name = entry.name.to_utf8().to_string();
    if (entry.flags & flag_encrypted)
        throw ZipArchiveError("The member \"" + name + "\" of the archive is encrypted, which is not supported.");
    if (entry.method != 0 && entry.method != 8)
        throw ZipArchiveError("The member \"" + name + "\" of the archive is compressed in a way not supported.");
    unsigned char local[local_record_size];
    if (!source->read_at(entry.local_offset, local, sizeof local) || get4(local) != local_signature)
        throw ZipArchiveError("The member \"" + name + "\" of the archive is damaged.");
    // The local header has its own name and extra lengths, which may differ from those in the
    // directory, so the start of the data is worked out from here. For a header at 0 with a 5-byte
    // name and no extra field, it is 35. Sizes and checksum still come from the directory's entry.
    uint8 data_offset = uint8(entry.local_offset) + local_record_size + get2(local + 26) + get2(local + 28);
    // The member's data ends before the list of members begins.
    if (data_offset > directory_offset || entry.compressed_size > directory_offset - data_offset)
        throw ZipArchiveError("The member \"" + name + "\" of the archive is cut short.");
    return std::make_unique<MemberReader>(source, entry, data_offset);
}

std::string ZipArchive::read_all(const ZipEntry& entry, std::size_t cap) const
{
    auto reader = open(entry);
    std::string bytes;
    char chunk[64 * 1024];
    // Runs until the reader returns 0, so the size and checksum checks have passed by the time the
    // bytes are returned. An empty member gives an empty string.
    while (std::size_t got = reader->read(chunk, sizeof chunk)) {
        // Checked before appending, so bytes never exceeds cap and the subtraction cannot wrap.
        if (got > cap - bytes.size())
            throw ZipArchiveError("The member \"" + entry.name.to_utf8().to_string() +
                                  "\" of the archive is too large.");
        bytes.append(chunk, got);
    }
    return bytes;
}

} // namespace Tev::Tunevo
