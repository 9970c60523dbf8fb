/*
 * Parses the ASCII header of a TOB1, TOB2 or TOB3 file and then hands out its fixed-size frames as
 * records. DataFile turns the header into the sizes, offsets and stamp that Frame consults through
 * its file pointer, so a Frame needs its DataFile alive. Frames come from a large read-ahead,
 * which leaves the stream beyond the logical position; next_frame_offset holds that position, and
 * whatever uses the stream directly has to settle or reseek first. A Frame decodes its footer once
 * when set and splits into minor frames on demand. The ring searches and suspend/resume are built
 * on these reads and seeks.
 */
#include "datafiles/tob_data_file.h"

#include "foundation/checksums.h"
#include "foundation/csv.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Tev::Tob2 {

namespace {

// The most data bytes that suspend fingerprints after the header.
constexpr int8 data_sample_len = 1024;

// The decimal digits at the start of the text (0 without any), held at
// the uint4 maximum.
uint4 leading_number(const char* text)
{
    // Clamping at every digit keeps value * 10 + 9 far inside 64 bits, and once at the maximum the
    // value stays there, so a digit string of any length is harmless.
    uint8 value = 0;
    for (; Platform::is_digit(*text); ++text)
        value = std::min<uint8>(value * 10 + uint8(*text - '0'), std::numeric_limits<uint4>::max());
    return uint4(value);
}

bool same_no_case(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (Platform::to_upper(static_cast<unsigned char>(*a)) != Platform::to_upper(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the first end of either text, so this is true only when both ended
    // together: "MIN" does not match "MINS".
    return *a == *b;
}

// Only trailing blanks go; leading ones stay and make a unit comparison fail.
std::string trimmed(const char* text)
{
    std::string result(text);
    while (!result.empty() && Platform::is_space(result.back()))
        result.pop_back();
    return result;
}

// The digits from text on as a number, moving text past them; false when
// there is none or it leaves 64 bits.
bool take_digits(const char*& text, uint8& value)
{
    if (!Platform::is_digit(*text))
        return false;
    value = 0;
    for (; Platform::is_digit(*text); ++text) {
        // Tested before multiplying, so that the result stays within int8 and not merely within
        // uint8: callers cast it to int8. On failure text is left among the digits, not after
        // them.
        if (value > (uint8(std::numeric_limits<int8>::max()) - 9) / 10)
            return false;
        value = value * 10 + uint8(*text - '0');
    }
    return true;
}

} // namespace

int8 parse_record_interval(const char* text)
{
    // The text has to begin with a digit, so a leading blank or sign is refused.
    uint8 count = 0;
    if (!take_digits(text, count))
        throw std::invalid_argument("Invalid record interval");
    while (Platform::is_space(*text))
        ++text;
    // The empty unit has factor 1, so a bare "250" means 250 nanoseconds. "500 MSEC" gives 500 *
    // 1000000 = 500000000.
    static const struct {
        const char* unit;
        int8 factor;
    } units[] = {
        {"SEC", ZirDate::nsec_per_sec}, {"MSEC", 1000000},         {"USEC", 1000},
        {"NSEC", 1},                    {"MIN", ZirDate::nsec_per_min}, {"HR", ZirDate::nsec_per_hour},
        {"DAY", ZirDate::nsec_per_day}, {"", 1},
    };
    std::string unit = trimmed(text);
    for (const auto& row : units) {
        if (!same_no_case(unit.c_str(), row.unit))
            continue;
        // Dividing the limit rather than multiplying the count finds the overflow before it can
        // happen.
        if (count > uint8(std::numeric_limits<int8>::max() / row.factor))
            throw std::invalid_argument("Invalid record interval");
        return int8(count) * row.factor;
    }
    throw std::invalid_argument("Invalid record interval units");
}

uint4 parse_frame_time_res(const char* text)
{
    const char* start = text;
    // Whatever precedes the digits is skipped unchecked: for "Sec50Usec" the factor is 50 and the
    // unit "Usec", giving 50 * 1000 = 50000.
    while (*text != 0 && !Platform::is_digit(*text))
        ++text;
    // Without digits one spelling is accepted, with a fixed resolution of 10000 nanoseconds.
    if (*text == 0) {
        if (same_no_case(trimmed(start).c_str(), "SECUSEC"))
            return 10000;
        throw std::invalid_argument("No factor in frame time resolution");
    }
    uint8 factor = 0;
    bool fits = take_digits(text, factor);
    static const struct {
        const char* unit;
        uint8 scale;
    } units[] = {{"Usec", 1000}, {"Msec", 1000000}, {"NSec", 1}};
    // Blanks between the digits and the unit are not skipped here, unlike in a record interval, so
    // "Sec50 Usec" is refused.
    std::string unit = trimmed(text);
    for (const auto& row : units)
        if (same_no_case(unit.c_str(), row.unit) && fits && factor * row.scale <= std::numeric_limits<uint4>::max())
            return uint4(factor * row.scale);
    throw std::invalid_argument("Invalid factor units in frame time resolution");
}

// ---- Frame ------------------------------------------------------------------------------------

void Frame::set(const void* source, uint4 count, int8 offset, DataFile* owner)
{
    // A source that already is this frame's own buffer is not assigned onto itself. The assignment
    // may move the buffer and so strand the views held by minor frames; set_view then drops those.
    if (source != own.data())
        own.assign(static_cast<const unsigned char*>(source), static_cast<const unsigned char*>(source) + count);
    set_view(own.data(), count, offset, owner);
    is_minor = false;
    if (!valid_alone)
        throw std::invalid_argument("Invalid frame size");
}

void Frame::set_view(const unsigned char* source, uint4 count, int8 offset, DataFile* owner)
{
    // The order matters: the helpers called below read length, file and footer from the members,
    // so these are filled first.
    bytes = source;
    length = count;
    file_offset = offset;
    file = owner;
    minors.clear();
    split = false;
    if (file->file_type == DataFile::type_tob1) {
        // No footer, and a whole frame's records worked out once for the
        // file: TOB1 frames are single records, read one after another.
        footer = 0;
        header_len = file->get_ts_header_len();
        valid_alone = length >= file->frame_size;
        own_records = !valid_alone ? 0
                      : length == file->frame_size ? file->tob1_frame_records
                                                   : (length - header_len) / file->get_record_len();
        return;
    }
    // The last four bytes, little-endian: size and flags in the low half, the validation value in
    // the high half.
    footer = length >= 4 ? le_uint4(bytes + length - 4) : 0;
    header_len = get_header_len();
    valid_alone = is_valid(0);
    const uint4 record_len = file->get_record_len();
    const uint4 trailer = file->file_type == DataFile::type_tob1 ? 0 : 4;
    // Bytes too few for another record are left unused: a 1024-byte TOB3 frame with 20-byte
    // records holds (1024 - 12 - 4) / 20 = 50 and leaves 8 over. The tests in front keep the
    // unsigned subtraction from wrapping and the divisor from being 0.
    own_records = is_empty() || !valid_alone || record_len == 0 || length < header_len + trailer
                      ? 0
                      : (length - header_len - trailer) / record_len;
}

bool Frame::is_valid(uint2 validation) const
{
    const bool tob1 = file->file_type == DataFile::type_tob1;
    if (!tob1 && length < 4)
        return false;
    // An empty frame needs no more than its footer; any other must have room for its header and
    // footer, or for a whole record in TOB1.
    if (!is_empty()) {
        uint4 least = tob1 ? file->frame_size : file->file_type == DataFile::type_tob2 ? 12 : 16;
        if (length < least)
            return false;
    }
    // A validation of 0 means that the stamp is not compared. Either the stamp or its complement
    // passes, since passes round the ring alternate: for 0x1234 also 0xEDCB. Minor frames are
    // exempt because is_full_size is false for them.
    if (validation != 0 && !tob1 && is_full_size()) {
        uint2 mine = get_validation();
        if (mine != validation && mine != uint2(validation ^ 0xFFFF))
            return false;
    }
    return true;
}

// The length alone would not do, as a single minor frame can be as long as the whole frame.
bool Frame::is_full_size() const { return !is_minor && length == file->frame_size; }

bool Frame::has_bit(uint4 bit)
{
    if ((footer & bit) != 0)
        return true;
    // For a frame still unsplit this does the splitting, so asking for a mark can throw as
    // split_minor_frames does.
    for (const Frame& minor : get_minor_frames())
        if ((minor.footer & bit) != 0)
            return true;
    return false;
}

uint4 Frame::get_header_len() const
{
    // TOB2 starts with seconds and subseconds, four bytes each; TOB3 adds a four-byte record
    // number at byte 8.
    switch (file->file_type) {
    case DataFile::type_tob1:
        return file->get_ts_header_len();
    case DataFile::type_tob2:
        return 8;
    default:
        return 12;
    }
}

uint4 Frame::get_data_len() const
{
    if (!is_valid(0) || is_empty())
        throw std::invalid_argument("No frame data");
    // The result covers all bytes between header and footer, including a remainder too short for a
    // record, so it need not be a multiple of the record length.
    uint4 trailer = file->file_type == DataFile::type_tob1 ? 0 : 4;
    return length - get_header_len() - trailer;
}

const unsigned char* Frame::get_data() const
{
    if (!is_valid(0) || is_empty())
        throw std::invalid_argument("No frame data to extract");
    return bytes + get_header_len();
}

const std::vector<Frame>& Frame::get_minor_frames()
{
    split_minor_frames();
    return minors;
}

uint4 Frame::get_record_count(bool frame_alone)
{
    // With minor frames the records are counted within them, leaving out the headers and footers
    // in between. A minor frame is never full size, so its own call takes the last return and the
    // recursion is one level deep.
    if (!frame_alone && is_full_size() && has_minor_frames() && file->file_type != DataFile::type_tob1) {
        uint4 total = 0;
        split_minor_frames();
        for (Frame& minor : minors)
            total += minor.get_record_count();
        return total;
    }
    return own_records;
}

int8 Frame::get_record_offset(uint4 index)
{
    const uint4 record_len = file->get_record_len();
    if (is_full_size() && has_minor_frames() && file->file_type != DataFile::type_tob1) {
        split_minor_frames();
        uint4 before = 0;
        for (Frame& minor : minors) {
            uint4 count = minor.get_record_count();
            if (before + count >= index)
                return (minor.file_offset - file_offset) + minor.get_header_len() + int8(record_len) * (index - before);
            before += count;
        }
        return 0;
    }
    // For a frame without minor frames, an index past the last record gives the offset just after
    // the frame's bytes.
    if (index >= get_record_count())
        return length;
    return get_header_len() + int8(record_len) * index;
}

// The division rounds down, so a minor frame, whose offset lies inside its parent, reports the
// parent's number.
int8 Frame::get_frame_no() const { return (file_offset - file->header_len) / file->frame_size; }

uint4 Frame::get_record_no() const
{
    if (is_empty())
        return 0;
    // This is the number of the frame's first record; read_framed_record adds the index for later
    // ones.
    if (file->file_type == DataFile::type_tob3)
        return read_uint4(8);
    if (file->file_type == DataFile::type_tob1 && file->record_offset >= 0)
        return read_uint4(file->record_offset);
    throw std::invalid_argument("Cannot read record_no from the frame");
}

void Frame::split_minor_frames()
{
    // Set once the work is done, also when there is nothing to split. After an exception it stays
    // false, so the next call tries again and throws again.
    if (split)
        return;
    minors.clear();
    if (file->file_type == DataFile::type_tob1 || !is_full_size() || !has_minor_frames() ||
        !is_valid(file->validation_stamp)) {
        split = true;
        return;
    }
    const uint4 least = file->file_type == DataFile::type_tob2 ? 12 : 16;
    uint4 end = length;
    // Each minor frame ends in its own footer, whose size includes header and footer, so the chain
    // can only be followed backwards. With end at 1024 and a size of 100, the piece starts at 924
    // and the next footer is read at 920. A footer without the minor bit, or a size reaching
    // before the frame's start, ends the walk.
    while (end > 12) {
        uint4 word = le_uint4(bytes + end - 4);
        uint4 size = word & size_mask;
        if (size > end || (word & minor_bit) == 0)
            break;
        // A step of 0 would leave end where it is and loop for ever.
        if (size == 0) {
            minors.clear();
            throw std::invalid_argument("Invalid subframe size");
        }
        // A piece too small for header and footer is stepped over but not kept, and neither is an
        // empty one.
        if (size >= least) {
            Frame minor;
            // The view points into this frame's bytes and holds no copy. The two flags are set
            // afterwards because set_view clears split; marking the piece as split and minor keeps
            // it from being taken for a full frame.
            minor.set_view(bytes + end - size, size, file_offset + end - size, file);
            minor.is_minor = true;
            minor.split = true;
            if (!minor.is_empty())
                minors.push_back(std::move(minor));
        }
        end -= size;
    }
    // Found from the end backwards; kept in file order.
    std::reverse(minors.begin(), minors.end());
    split = true;
}

bool Frame::read_framed_record(uint4 index, ZirDate* time, uint4* record_no, const unsigned char** record,
                               bool* file_mark, bool* remove_mark)
{
    // The index runs through the minor frames in file order, and each takes its time and record
    // number from its own header. With counts of 3 and 4, index 5 is record 2 of the second.
    if (is_full_size() && has_minor_frames()) {
        split_minor_frames();
        uint4 before = 0;
        for (Frame& minor : minors) {
            uint4 count = minor.get_record_count();
            if (index < before + count)
                return minor.read_record(index - before, time, record_no, record, file_mark, remove_mark);
            before += count;
        }
        return false;
    }
    const uint4 count = own_records;
    if (index >= count)
        return false;
    // The frame stores one time, that of its first record; later records are reckoned from it. At
    // an interval of 1 second, record 3 lies 3 seconds after the frame's time.
    if (time)
        *time = ZirDate(get_time().get_count() + int8(index) * file->record_interval);
    if (record_no && file->file_type == DataFile::type_tob3)
        *record_no = get_record_no() + index;
    if (record)
        *record = bytes + header_len + std::size_t(file->get_record_len()) * index;
    bool last = index + 1 == count;
    if (file_mark)
        *file_mark = last && (footer & file_mark_bit) != 0;
    if (remove_mark)
        *remove_mark = last && (footer & remove_mark_bit) != 0;
    return true;
}

// ---- DataFile ---------------------------------------------------------------------------------

Tev::FilePtr DataFile::open()
{
    // A new stream starts at the file's beginning, so no position or bytes from an earlier one may
    // survive.
    ahead_len = 0;
    next_frame_offset = -1;
    return Tev::FilePtr(open_file(file_name, StrAsc("rb")));
}

void DataFile::settle()
{
    // While next_frame_offset is set, the stream stands at the end of the read-ahead; this brings
    // it back to the position callers believe in.
    if (next_frame_offset >= 0 && file)
        file_seek64(file.get(), next_frame_offset, SEEK_SET);
    next_frame_offset = -1;
    ahead_len = 0;
}

DataFile::DataFile(const StrAsc& name) : file_name(name)
{
    file = open();
    if (!file)
        throw Win32::OsException("TOBx file open failure");
    try {
        read_header();
    } catch (...) {
        file.reset();
        throw;
    }
}

void DataFile::read_header()
{
    CsvRec environment, decode, names, units, processes, types;
    if (environment.read(file.get()) < 8)
        throw MsgExcept("Environment line has too few fields");
    if (same_no_case(environment[0].c_str(), "TOB1"))
        file_type = type_tob1;
    else if (same_no_case(environment[0].c_str(), "TOB2"))
        file_type = type_tob2;
    else if (same_no_case(environment[0].c_str(), "TOB3"))
        file_type = type_tob3;
    else
        throw MsgExcept("Invalid file type");
    if (file_type != type_tob1) {
        int count = decode.read(file.get());
        if (count < 6)
            throw MsgExcept("Decode Info line has too few fields");
        if (file_type == type_tob3 && count < 8)
            throw MsgExcept("Too few fields in decode info");
    }
    int count = names.read(file.get());
    // A blank line reads as one empty unquoted field and is refused; a single name written as ""
    // counts as a column.
    if (count < 1 || (count == 1 && names[0].empty() && !names.is_quoted(0)))
        throw MsgExcept("Too few fields defined");
    if (units.read(file.get()) != count)
        throw MsgExcept("Invalid number of field units");
    if (processes.read(file.get()) != count)
        throw MsgExcept("Invalid number of field processes");
    if (types.read(file.get()) != count)
        throw MsgExcept("Invalid number of field types");
    // The stream now stands just after the last header line. That is where frame 0 begins, and
    // every frame offset is reckoned from here.
    header_len = file_tell64(file.get());

    station_name = environment[1];
    model = environment[2];
    serial_no = environment[3];
    os_version = environment[4];
    program_name = environment[5];
    program_sig = leading_number(environment[6].c_str());
    if (file_type == type_tob1) {
        table_name = environment[7];
        // TOB1 records carry their own time, so index * interval must add nothing; the resolution
        // of 1 takes the subseconds as nanoseconds.
        record_interval = 0;
        frame_time_res = 1;
        validation_stamp = 0;
        frame_size = 0;
    } else {
        creation_time = environment[7];
        table_name = decode[0];
        record_interval_text = decode[1];
        record_interval = parse_record_interval(decode[1].c_str());
        frame_size = leading_number(decode[2].c_str());
        intended_table_size = leading_number(decode[3].c_str());
        validation_stamp = uint2(leading_number(decode[4].c_str()));
        frame_time_res_text = decode[5];
        frame_time_res = parse_frame_time_res(decode[5].c_str());
        if (file_type == type_tob3) {
            tob3_field7 = leading_number(decode[6].c_str());
            tob3_field8 = leading_number(decode[7].c_str());
        }
        // Header and footer: a smaller frame holds nothing and would divide by zero.
        if (frame_size < (file_type == type_tob2 ? 12u : 16u))
            throw std::invalid_argument("Invalid frame size");
    }

    // total is the whole width of a row, values the part outside the TOB1 time and record columns.
    // Both are 64 bits wide so that the sum can be checked before it is narrowed.
    uint8 total = 0, values = 0;
    for (int i = 0; i < count; ++i) {
        FieldDesc field;
        uint4 logger_code = 0;
        data_type_from_name(types[i].c_str(), logger_code, field.count);
        field.data_type = data_type_from_logger_code(logger_code);
        field.size = data_type_size(field.data_type);
        // A column without a count takes one element.
        uint8 size = uint8(field.size) * (field.count != 0 ? field.count : 1);
        if (size > std::numeric_limits<uint4>::max())
            throw std::invalid_argument("Invalid record length");
        field.size = uint4(size);
        field.name = names[i];
        field.units = units[i];
        field.process = processes[i];
        if (file_type == type_tob1) {
            int4* offset = nullptr;
            if (same_no_case(field.name.c_str(), "SECONDS"))
                offset = &seconds_offset;
            else if (same_no_case(field.name.c_str(), "NANOSECONDS"))
                offset = &nanoseconds_offset;
            else if (same_no_case(field.name.c_str(), "RECORD"))
                offset = &record_offset;
            // Only the first column of each such name is taken out of fields; a repeated one stays
            // an ordinary value. With SECONDS, NANOSECONDS and RECORD in front of two 4-byte
            // values, the offsets are 0, 4 and 8, ts_header_len is 12, frame_size 20 and
            // record_len 8.
            if (offset != nullptr && *offset < 0 && total <= uint8(std::numeric_limits<int4>::max())) {
                *offset = int4(total);
                ts_header_len += 4;
                total += size;
                continue;
            }
        }
        total += size;
        values += size;
        fields.push_back(std::move(field));
    }
    if (file_type == type_tob1) {
        if (total > std::numeric_limits<uint4>::max())
            throw std::invalid_argument("Invalid record length");
        frame_size = uint4(total);
    }
    // A record of no bytes, or one that no frame can hold, would divide by
    // zero or make frames of no record.
    uint8 room = file_type == type_tob1 ? frame_size - std::min(frame_size, ts_header_len)
                                        : frame_size - (file_type == type_tob2 ? 12 : 16);
    // A TOB1 file with nothing but time and record columns also ends here, as its values come to
    // 0.
    if (values == 0 || values > room)
        throw std::invalid_argument("Invalid record length");
    record_len = uint4(values);
    if (file_type == type_tob1)
        tob1_frame_records = (frame_size - ts_header_len) / record_len;
}

int8 DataFile::get_frame_count()
{
    if (!file)
        return 0;
    // The length is asked anew at every call, so a growing file is followed; a frame only partly
    // written at the end is not counted.
    int8 data = long_file_length(file.get()) - header_len;
    return data > 0 ? data / frame_size : 0;
}

int8 DataFile::stream_position() { return file ? file_tell64(file.get()) : 0; }

void DataFile::seek_frame(int8 frame_no)
{
    // The count itself is allowed: it is the position after the last whole frame, where the next
    // read throws ExcEndOfFile until the file has grown.
    if (frame_no < 0 || frame_no > get_frame_count())
        throw std::invalid_argument("invalid frame number");
    next_frame_offset = -1;
    ahead_len = 0;
    file_seek64(file.get(), header_len + frame_no * int8(frame_size), SEEK_SET);
}

void DataFile::seek_position(int8 position)
{
    next_frame_offset = -1;
    ahead_len = 0;
    if (file)
        file_seek64(file.get(), position, SEEK_SET);
}

const unsigned char* DataFile::take_frame(int8& offset)
{
    constexpr int8 most_read_ahead = 1 << 20;
    constexpr int8 page_size = 4096;
    if (!file)
        throw ExcEndOfFile();
    offset = get_position();
    // Filled only from a frame that is there: the size comes from the header.
    // The length is asked again only where the one known ends (a logger appends).
    if (known_length - offset < int8(frame_size))
        known_length = long_file_length(file.get());
    if (known_length - offset < int8(frame_size)) {
        next_frame_offset = -1;
        ahead_len = 0;
        // The position becomes the end of the file, past any partial frame, so a caller who wants
        // to try again later must have kept the position from before the read.
        file_seek64(file.get(), 0, SEEK_END);
        throw ExcEndOfFile();
    }
    // The whole frame is already in memory, so only the position moves and the stream is left
    // alone.
    if (next_frame_offset >= 0 && offset + int8(frame_size) <= ahead_offset + int8(ahead_len)) {
        next_frame_offset = offset + int8(frame_size);
        return ahead_bytes + (offset - ahead_offset);
    }
    // Read on from where the stream stands (the end of what was read ahead,
    // or the position itself), keeping the start of the frame read already.
    const std::size_t kept = next_frame_offset >= 0 ? std::size_t(ahead_offset + int8(ahead_len) - offset) : 0;
    const unsigned char* kept_bytes = kept > 0 ? ahead_bytes + (offset - ahead_offset) : nullptr;
    // The bytes lie at the place they have within a page of the file, on a
    // page of their own: the system copies whole pages, and much more slowly
    // to another place within a page. A short file needs no more than its
    // length, a long one 1 MiB a read; a larger frame is there whole, as
    // checked above.
    const std::size_t skip = std::size_t(offset % page_size);
    std::size_t wanted = skip + std::max<std::size_t>(frame_size, std::size_t(std::clamp<int8>(
                                                                     known_length - offset + 1, page_size, most_read_ahead)));
    // Rounds up to whole pages: 5000 becomes 8192, while 4096 stays.
    wanted += page_size - 1 - (wanted - 1) % page_size;
    if (ahead_size < wanted) {
        // The extra page leaves room to move the start up to a page boundary. The kept bytes are
        // copied before ahead_memory is replaced, since they lie in the old block.
        std::unique_ptr<unsigned char[]> memory(new unsigned char[wanted + page_size]);
        const std::size_t misplaced = reinterpret_cast<std::uintptr_t>(memory.get()) % page_size;
        unsigned char* page = memory.get() + (misplaced == 0 ? 0 : page_size - misplaced);
        if (kept > 0)
            std::memcpy(page + skip, kept_bytes, kept);
        ahead_memory = std::move(memory);
        ahead = page;
        ahead_size = wanted;
    } else if (kept > 0) {
        // Old and new place lie in the same buffer and may overlap, hence memmove.
        std::memmove(ahead + skip, kept_bytes, kept);
    }
    ahead_bytes = ahead + skip;
    // Without the stream's lock: the stream is this object's alone.
    const std::size_t got = fread_unlocked(ahead_bytes + kept, 1, ahead_size - skip - kept, file.get());
    ahead_offset = offset;
    ahead_len = kept + got;
    if (ahead_len < frame_size) {
        // The stream stands after the bytes there were.
        next_frame_offset = -1;
        ahead_len = 0;
        throw ExcEndOfFile();
    }
    next_frame_offset = offset + int8(frame_size);
    return ahead_bytes;
}

void DataFile::read_frame(Frame& frame)
{
    int8 offset = 0;
    const unsigned char* bytes = take_frame(offset);
    // The position has already moved past the frame, so after ExcInvalidFrame the caller can go on
    // with the next one; the frame object then holds the rejected bytes.
    frame.set(bytes, frame_size, offset, this);
    if (!frame.is_valid(validation_stamp))
        throw ExcInvalidFrame();
}

void DataFile::read_frame_at_last(Frame& frame)
{
    if (file_type != type_tob1) {
        read_frame(frame);
        return;
    }
    // A whole TOB1 frame is valid (it has no validation stamp), as
    // read_frame would find it.
    int8 offset = 0;
    const unsigned char* bytes = take_frame(offset);
    frame.set_tob1(bytes, offset, this);
}

void DataFile::read_header_text(StrBin& out)
{
    out.clear();
    if (!file)
        return;
    // The header is read through the same stream, so the read-ahead is given up first and the
    // position put back afterwards.
    settle();
    int8 position = file_tell64(file.get());
    buffer.resize(std::size_t(header_len));
    file_seek64(file.get(), 0, SEEK_SET);
    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    out.append(buffer.data(), uint4(got));
    file_seek64(file.get(), position, SEEK_SET);
}

bool DataFile::probe(int8 frame_no, Frame& frame)
{
    // A failed probe still moves the position; the searches seek again before they return.
    // Exceptions of other kinds pass through.
    try {
        seek_frame(frame_no);
        read_frame(frame);
        return true;
    } catch (const ExcEndOfFile&) {
    } catch (const ExcInvalidFrame&) {
    } catch (const std::invalid_argument&) {
    }
    return false;
}

int8 DataFile::find_oldest_frame()
{
    int8 count = get_frame_count();
    if (count <= 0)
        throw MsgExcept("No valid frames in file");
    if (file_type == type_tob1) {
        seek_frame(0);
        return 0;
    }
    Frame frame;
    seek_frame(0);
    read_frame(frame);
    const uint2 first = frame.get_validation();
    // An unreadable last frame counts as 0, which normally means the ring has not filled yet and
    // frame 0 is the oldest.
    const uint2 last = probe(count - 1, frame) ? frame.get_validation() : 0;
    int8 oldest = 0;
    if (first != last && (last == validation_stamp || last == uint2(validation_stamp ^ 0xFFFF))) {
        int8 lo = 0, hi = count - 1;
        // Frame lo always has the first frame's stamp and frame hi does not, so hi ends at the
        // change. With eight frames, the change at frame 3: mid 3 sets hi to 3, mids 1 and 2 raise
        // lo to 2, and the result is 3. An invalid frame on the way ends the search with an
        // exception.
        while (hi - lo > 1) {
            int8 mid = lo + (hi - lo) / 2;
            seek_frame(mid);
            read_frame(frame);
            if (frame.get_validation() == first)
                lo = mid;
            else
                hi = mid;
        }
        oldest = hi;
    }
    seek_frame(oldest);
    return oldest;
}

int8 DataFile::find_newest_frame()
{
    int8 count = get_frame_count();
    if (count <= 0)
        return 0;
    if (file_type == type_tob1) {
        seek_frame(count - 1);
        return count - 1;
    }
    // In a ring that has wrapped, the newest frame is the one just before the oldest. A result of
    // -1 means the oldest is frame 0, and the newest must be looked for at the end.
    int8 newest = find_oldest_frame() - 1;
    if (newest < 0) {
        Frame frame;
        int8 lo = 0, hi = count - 1;
        if (probe(hi, frame)) {
            newest = hi;
        } else {
            // Valid frames are taken to come first and unwritten ones after them. Frame 0 is known
            // to be valid, since find_oldest_frame has just read it, so lo stays on a valid frame
            // throughout.
            while (hi - lo > 1) {
                int8 mid = lo + (hi - lo) / 2;
                (probe(mid, frame) ? lo : hi) = mid;
            }
            newest = lo;
        }
    }
    seek_frame(newest);
    return newest;
}

void DataFile::suspend()
{
    if (!file)
        return;
    settle();
    int8 length = long_file_length(file.get());
    saved_sample_len = 0;
    saved_data_sig = sig_seed;
    saved_pos = -1;   // a file shorter than its header cannot be resumed
    if (length >= header_len) {
        saved_pos = file_tell64(file.get());
        file_seek64(file.get(), 0, SEEK_SET);
        saved_header_sig = calc_file_sig(file.get(), header_len);
        if (length > header_len) {
            // No more than the data present is sampled: with 300 bytes of data the sample is 300,
            // so records appended later do not change the fingerprint.
            saved_sample_len = std::min(data_sample_len, length - header_len);
            saved_data_sig = calc_file_sig(file.get(), saved_sample_len);
        }
    }
    file.reset();
    // The file may be different when reopened, so its length must be asked again.
    known_length = 0;
    suspended = true;
}

bool DataFile::resume(bool& changed)
{
    if (!suspended)
        return false;
    file = open();
    if (!file)
        return false;
    int8 length = long_file_length(file.get());
    // On failure the object stays suspended and resume can be tried again. Checking the header
    // also moves the stream to the start of the data, where the sample check below goes on; the
    // two must keep this order.
    if (saved_pos < 0 || length < header_len || calc_file_sig(file.get(), header_len) != saved_header_sig) {
        file.reset();
        return false;
    }
    suspended = false;
    if (length - header_len >= saved_sample_len && length >= saved_pos &&
        calc_file_sig(file.get(), saved_sample_len) == saved_data_sig) {
        changed = false;
        file_seek64(file.get(), saved_pos, SEEK_SET);
        return true;
    }
    changed = true;
    try {
        find_oldest_frame();
    } catch (const std::exception&) {
        // No frame to start from yet: the start of the data.
        file_seek64(file.get(), header_len, SEEK_SET);
    }
    return true;
}

} // namespace Tev::Tob2
