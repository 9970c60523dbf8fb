// Veyra::Broker::TextLines: the lines of a text data file read through a
// buffer of our own, at exact byte positions, into Tev::CsvRec records. A
// logger may be appending while it is read: a last line without its line end
// is reported as incomplete, and read again once more bytes are there.
#pragma once

#include "foundation/csv.h"
#include "foundation/int_types.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace Veyra::Broker {

class TextLines {
public:
    // Reads the file from its start; the file stays the caller's. Null
    // detaches.
    void attach(std::FILE* file);
    std::FILE* get_file() const { return file; }

    // The position of the next line to read.
    int8 tell() const { return buffer_pos + int8(next); }
    void seek(int8 position);
    // The file's length now.
    int8 length() const;
    bool at_end() const { return tell() >= length(); }

    // Reads the record that starts at the position into rec (at most
    // max_fields fields stored; -1 all) and moves past it. Returns the field
    // count; complete is false when the file ended before the line feed
    // (the position is then the end of the file; nothing was there when it
    // did not move).
    int read(Tev::CsvRec& rec, int max_fields, bool& complete);

    // Hands the bytes from the position on to scan(bytes, count, ended),
    // which answers how many of them it took, until it sets ended (true:
    // the position follows the bytes taken) or the file ends (false: the
    // position is the end of the file). The scan keeps what it needs.
    template <typename Scan>
    bool feed(Scan&& scan)
    {
        for (;;) {
            std::size_t keep = next;
            if (next == filled && !fill(keep))
                return false;
            bool ended = false;
            next += scan(buffer.get() + next, filled - next, ended);
            if (ended)
                return true;
        }
    }

    // The offset of the last line feed that ends at or before the position
    // (a line feed at position - 1 is found); -1 when there is none. The
    // position of reading is kept.
    int8 line_feed_before(int8 position);
    // The offset of the last occurrence of the pattern that ends at or
    // before the position; -1 when there is none. The position of reading
    // is kept.
    int8 pattern_before(int8 position, const char* pattern, uint4 length);
    // The signature (seed 0xAAAA) of length bytes from the offset (fewer when
    // the file ends first); the position of reading is kept.
    uint2 signature(int8 offset, int8 length);

private:
    // Reads more of the file after the buffered bytes, keeping those from
    // keep on (moved to the front when that makes room). False at the end
    // of the file.
    bool fill(std::size_t& keep);

    std::FILE* file = nullptr;
    // Room for capacity bytes, of which filled are read; left uninitialised,
    // since only what is read is ever looked at (a reader opened for a few
    // lines need not clear the whole room).
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    bool room_filled = false; // the last read filled all the room it had
    std::size_t filled = 0;   // bytes in the buffer
    std::size_t next = 0;     // index of the position in the buffer
    int8 buffer_pos = 0;      // file offset of the buffer's first byte
    int8 file_pos = -1;       // where the C file stands; -1 not known
};

// What a reader keeps of its file while it has released it (a logger may
// append meanwhile): the position and the signatures (seed 0xAAAA) of the
// header and of the first data, at most 1 KiB.
struct FileFingerprint {
    enum Match { header_changed, same, data_changed };

    bool valid = false;
    uint2 header_sig = 0;
    int8 position = 0;
    int8 sample_len = 0;
    uint2 data_sig = 0;

    // Valid when the file is at least as long as its header.
    void take(TextLines& lines, int8 header_len);
    // Against the file reopened: another header (or none taken, or a file
    // now shorter than its header); the same first data with the position
    // still inside the file; or first data that changed.
    Match check(TextLines& lines, int8 header_len) const;
};

} // namespace Veyra::Broker
