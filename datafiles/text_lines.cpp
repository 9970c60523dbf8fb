/*
 * Keeps a window of the file in one growing buffer and cuts records out of it, while searches and
 * signatures go to the C file directly. buffer_pos, filled and next place the window and the
 * reading position; file_pos tells fill whether the C file must be moved first. The direct calls
 * set it to -1, so the next fill seeks back. FileFingerprint compares signatures to tell whether a
 * reopened file still matches.
 */
#include "datafiles/text_lines.h"

#include "foundation/checksums.h"
#include "foundation/file_system.h"

#include <algorithm>
#include <cstring>

namespace Veyra::Broker {

namespace {

// The room a file starts with: a short file needs no more. Each read that
// fills its room doubles it, up to the usual size for a long file; beyond
// that it doubles only for a line longer than the room.
constexpr std::size_t first_buffer_size = 4 * 1024;
constexpr std::size_t usual_buffer_size = 64 * 1024;

} // namespace

// setvbuf may come only before any other operation on the stream, so the file has to arrive
// freshly opened. The buffer of an earlier file is kept with its capacity.
void TextLines::attach(std::FILE* attached)
{
    file = attached;
    filled = 0;
    next = 0;
    buffer_pos = 0;
    file_pos = -1;
    room_filled = false;
    if (!file)
        return;
    // Our buffer is the only one: reads go straight into it.
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (!buffer) {
        buffer = std::make_unique_for_overwrite<char[]>(first_buffer_size);
        capacity = first_buffer_size;
    }
}

void TextLines::seek(int8 position)
{
    // The end of the buffered bytes counts as inside: next then equals filled and the following
    // read asks fill for more.
    if (position >= buffer_pos && position <= buffer_pos + int8(filled)) {
        next = std::size_t(position - buffer_pos);
        return;
    }
    filled = 0;
    next = 0;
    buffer_pos = position;
}

int8 TextLines::length() const { return file ? Tev::long_file_length(file) : 0; }

bool TextLines::fill(std::size_t& keep)
{
    if (!file)
        return false;
    // Moving the bytes also moves the caller's line start, so keep goes back by reference as 0.
    // The line stays whole in the buffer, and a seek back to its start costs no file access.
    if (keep > 0 && (filled == capacity || keep >= capacity / 2)) {
        std::memmove(buffer.get(), buffer.get() + keep, filled - keep);
        filled -= keep;
        next -= keep;
        buffer_pos += int8(keep);
        keep = 0;
    }
    if (filled == capacity || (room_filled && capacity < usual_buffer_size)) {
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(bigger.get(), buffer.get(), filled);
        buffer = std::move(bigger);
        capacity *= 2;
    }
    int8 wanted = buffer_pos + int8(filled);
    if (file_pos != wanted) {
        if (Tev::file_seek64(file, wanted, SEEK_SET) != 0) {
            file_pos = -1;
            return false;
        }
        file_pos = wanted;
    }
    // A logger may have appended since the last read met the end.
    std::clearerr(file);
    std::size_t room = capacity - filled;
    std::size_t count = std::fread(buffer.get() + filled, 1, room, file);
    room_filled = count == room;
    filled += count;
    file_pos += int8(count);
    return count > 0;
}

int TextLines::read(Tev::CsvRec& rec, int max_fields, bool& complete)
{
    rec.begin_record();
    std::size_t start = next;
    for (;;) {
        if (next == filled && !fill(start)) {
            complete = false;
            return rec.end_record(max_fields);
        }
        bool ended = false;
        next += rec.feed(buffer.get() + next, filled - next, max_fields, ended);
        if (ended) {
            // Set before end_record, which may throw: the caller then still learns whether the
            // line was finished.
            complete = true;
            return rec.end_record(max_fields);
        }
    }
}

int8 TextLines::line_feed_before(int8 position) { return pattern_before(position, "\n", 1); }

int8 TextLines::pattern_before(int8 position, const char* pattern, uint4 count)
{
    if (!file || Tev::file_seek64(file, position, SEEK_SET) != 0)
        return -1;
    file_pos = -1;
    // Not found, the search gives the file's length.
    int8 found = Tev::search_file_backward(file, pattern, count);
    return found >= position || found >= Tev::long_file_length(file) ? -1 : found;
}

uint2 TextLines::signature(int8 offset, int8 count)
{
    if (!file || Tev::file_seek64(file, offset, SEEK_SET) != 0)
        return Tev::sig_seed;
    file_pos = -1;
    return Tev::calc_file_sig(file, count);
}

namespace {

constexpr int8 data_sample_len = 1024;

} // namespace

void FileFingerprint::take(TextLines& lines, int8 header_len)
{
    valid = false;
    position = 0;
    sample_len = 0;
    data_sig = Tev::sig_seed;
    int8 length = lines.length();
    if (length < header_len)
        return;
    position = lines.tell();
    header_sig = lines.signature(0, header_len);
    // A header of 200 bytes in a file of 700 gives a sample of 500; a file of 5000 gives 1024.
    sample_len = std::min(data_sample_len, length - header_len);
    data_sig = lines.signature(header_len, sample_len);
    valid = true;
}

FileFingerprint::Match FileFingerprint::check(TextLines& lines, int8 header_len) const
{
    int8 length = lines.length();
    if (!valid || length < header_len || lines.signature(0, header_len) != header_sig)
        return header_changed;
    // The same sample_len bytes are compared however much was appended, so growth alone still
    // counts as the same; a file now shorter than the position does not.
    if (length - header_len >= sample_len && length >= position && lines.signature(header_len, sample_len) == data_sig)
        return same;
    return data_changed;
}

} // namespace Veyra::Broker
