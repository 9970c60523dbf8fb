// Tev::Tob2::DataFile and Tev::Tob2::Frame: the logger's binary table files
// TOB1, TOB2 and TOB3. An ASCII header of comma-separated lines is followed
// by frames of one fixed size. A TOB1 frame is one record; TOB2 and TOB3
// frames carry a time header, several records and a footer with flags and a
// validation value, may be made of minor frames, and may form a ring whose
// oldest frames are overwritten (each pass round the ring writes the
// validation stamp or its complement, so the oldest frame is where they
// change).
//
// Sizes taken from a header are checked before anything is made from them:
// a frame size too small for the format's header and footer, and a record
// length of 0 or one that does not fit its frame, are refused when the file
// is opened (std::invalid_argument "Invalid frame size" / "Invalid record
// length"), so nothing divides by zero later; the frame buffer is filled
// only from frames that the file holds.
#pragma once

#include "foundation/events.h"
#include "foundation/file_system.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <exception>
#include <memory>
#include <vector>

namespace Tev::Tob2 {

class ExcEndOfFile : public std::exception {
public:
    const char* what() const noexcept override { return "Attempt to read past the end of the file"; }
};

class ExcInvalidFrame : public std::exception {
public:
    const char* what() const noexcept override { return "Attempt to read an invalid frame"; }
};

// One column of the header.
struct FieldDesc {
    StrAsc name;
    StrAsc units;
    StrAsc process;
    uint4 data_type = 0;   // the foundation's data-type code
    uint4 count = 0;       // the element count in parentheses; 0 when none was given
    uint4 size = 0;        // bytes the column takes in a record
};

class DataFile;

// One frame or minor frame, with the records it holds. A frame read from
// the file owns its bytes (one buffer, reused for every frame read into the
// object), but for a TOB1 frame read in place, which views the file's
// read-ahead; its minor frames view pieces of them.
class Frame {
public:
    // Footer bits.
    enum : uint4 {
        size_mask = 0x0FFF,
        file_mark_bit = 0x1000,
        remove_mark_bit = 0x2000,
        empty_bit = 0x4000,
        minor_bit = 0x8000,
    };

    // Copies the bytes, forgets the minor frames and reads the footer;
    // std::invalid_argument "Invalid frame size" when the frame is not valid
    // without a validation value.
    void set(const void* bytes, uint4 length, int8 file_offset, DataFile* file);

    bool is_valid(uint2 validation) const;
    bool is_empty() const { return (footer & empty_bit) != 0; }
    bool has_minor_frames() const { return (footer & minor_bit) != 0; }
    // Also when any minor frame has the mark.
    bool file_mark() { return has_bit(file_mark_bit); }
    bool remove_mark() { return has_bit(remove_mark_bit); }
    uint2 get_validation() const { return uint2(footer >> 16); }

    uint4 get_header_len() const;
    // std::invalid_argument "No frame data" for an invalid or empty frame.
    uint4 get_data_len() const;
    // std::invalid_argument "No frame data to extract" likewise.
    const unsigned char* get_data() const;
    uint4 get_record_count(bool frame_alone = false);
    int8 get_record_offset(uint4 index);
    int8 get_frame_no() const;
    int8 get_file_offset() const { return file_offset; }
    uint4 get_length() const { return length; }
    inline ZirDate get_time() const;
    // std::invalid_argument "Cannot read record_no from the frame" for TOB2
    // and for TOB1 without a RECORD column.
    uint4 get_record_no() const;

    // Splits a valid full-size TOB2/TOB3 frame of minor frames, once.
    // std::invalid_argument "Invalid subframe size" for a minor frame of size 0.
    void split_minor_frames();
    const std::vector<Frame>& get_minor_frames();

    // Record `index`: its time, number (TOB3, and TOB1 with RECORD; left as
    // given otherwise), bytes (the record length, when given) and marks
    // (only the last record of a frame can carry them). False when the
    // frame holds no such record.
    inline bool read_record(uint4 index, ZirDate* time, uint4* record_no, const unsigned char** bytes,
                            bool* file_mark, bool* remove_mark);

    // The little-endian uint4 at the offset; 0 when fewer than 4 bytes are there.
    inline uint4 read_uint4(int8 offset) const;

private:
    friend class DataFile;

    // A frame read from the file, not one of its minor frames.
    bool is_full_size() const;
    // The footer bit, or the bit in any minor frame.
    bool has_bit(uint4 bit);
    void set_view(const unsigned char* bytes, uint4 length, int8 file_offset, DataFile* file);
    // set_view of a whole TOB1 frame, as it works that out.
    inline void set_tob1(const unsigned char* bytes, int8 file_offset, DataFile* file);
    static uint4 le_uint4(const unsigned char* p)
    {
        return uint4(p[0]) | uint4(p[1]) << 8 | uint4(p[2]) << 16 | uint4(p[3]) << 24;
    }
    // read_record of a TOB2 or TOB3 frame.
    bool read_framed_record(uint4 index, ZirDate* time, uint4* record_no, const unsigned char** bytes,
                            bool* file_mark, bool* remove_mark);

    std::vector<unsigned char> own;
    const unsigned char* bytes = nullptr;
    uint4 length = 0;
    int8 file_offset = 0;
    DataFile* file = nullptr;
    uint4 footer = 0;
    std::vector<Frame> minors;
    // The frame's own records (minor frames aside) and where they start,
    // worked out once a frame: a reader asks for them at every record.
    uint4 own_records = 0;
    uint4 header_len = 0;
    bool valid_alone = false;   // is_valid(0)
    bool split = false;
    bool is_minor = false;
};

class DataFile : public InstanceValidator {
public:
    enum FileType : int4 { type_tob1 = 0, type_tob2 = 1, type_tob3 = 2 };

    // Opens the file and reads its header. Tev::Win32::OsException "TOBx
    // file open failure" when it cannot be opened; Tev::MsgExcept for a
    // malformed header line; std::invalid_argument for a bad type, interval,
    // resolution or size. The file is closed on any failure.
    explicit DataFile(const StrAsc& file_name);
    ~DataFile() override = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Whole frames after the header; 0 without an open file.
    int8 get_frame_count();
    int8 get_position() { return next_frame_offset >= 0 ? next_frame_offset : stream_position(); }
    // std::invalid_argument "invalid frame number" above the frame count.
    void seek_frame(int8 frame_no);
    // Back to a position that get_position gave.
    void seek_position(int8 position);
    // Reads the frame at the position (ExcEndOfFile when the file ends
    // first; ExcInvalidFrame when it fails the validation stamp).
    void read_frame(Frame& frame);
    // The same for a TOB1 file, without copying: the frame views the bytes
    // where they were read, which hold until the next frame is read from
    // the file (a TOB1 frame is one record, so a copy would cost as much as
    // the reading). Other files' frames are copied as read_frame does.
    void read_frame_in_place(Frame& frame)
    {
        if (!read_frame_at_hand(frame))
            read_frame_at_last(frame);
    }
    // read_frame_in_place of the next TOB1 frame when it was read already
    // and the file holds it as the length known says (as take_frame finds
    // it, without a call); false, changing nothing, for any other frame.
    bool read_frame_at_hand(Frame& frame)
    {
        if (file_type != type_tob1 || next_frame_offset < 0)
            return false;
        const int8 offset = next_frame_offset;
        const int8 end = offset + int8(frame_size);
        if (end > known_length || end > ahead_offset + int8(ahead_len))
            return false;
        next_frame_offset = end;
        frame.set_tob1(ahead_bytes + (offset - ahead_offset), offset, this);
        return true;
    }
    uint4 get_record_len() const { return record_len; }
    uint4 get_ts_header_len() const { return ts_header_len; }
    // The header bytes; empty without an open file.
    void read_header_text(StrBin& out);
    // The oldest frame of a ring (Tev::MsgExcept "No valid frames in file"
    // without frames) and the newest; each leaves the file at it.
    int8 find_oldest_frame();
    int8 find_newest_frame();
    // Closes the file, keeping a fingerprint of the header and the first data.
    void suspend();
    // Reopens it: false when not suspended, when it cannot be opened or its
    // header changed; changed when its first data changed or it got shorter
    // than the position (the position is then the oldest frame).
    bool resume(bool& changed);
    bool is_open() const { return file != nullptr; }
    bool is_suspended() const { return suspended; }

    int4 file_type = type_tob1;
    StrAsc station_name;
    StrAsc model;
    StrAsc serial_no;
    StrAsc os_version;
    StrAsc program_name;
    uint4 program_sig = 0;
    StrAsc creation_time;
    StrAsc table_name;
    StrAsc record_interval_text;
    int8 record_interval = 0;
    uint4 frame_size = 0;
    uint4 intended_table_size = 0;
    uint2 validation_stamp = 0;
    StrAsc frame_time_res_text;
    uint4 frame_time_res = 1;
    uint4 tob3_field7 = 0;
    uint4 tob3_field8 = 0;
    std::vector<FieldDesc> fields;
    int4 seconds_offset = -1;       // TOB1: offsets of the time and record columns; -1 absent
    int4 nanoseconds_offset = -1;
    int4 record_offset = -1;
    int8 header_len = 0;

private:
    friend class Frame;

    void read_header();
    // The stream's position; 0 without an open file.
    int8 stream_position();
    // read_frame_in_place where the frame is not at hand.
    void read_frame_at_last(Frame& frame);
    // Reads frame_no into frame; false, without raising, when it is not
    // there or not valid.
    bool probe(int8 frame_no, Frame& frame);

    // Opens the file; null when it cannot.
    Tev::FilePtr open();
    // The frame at the position in the read-ahead, the position moved past
    // it (the checks and exceptions of read_frame but the validation stamp's).
    const unsigned char* take_frame(int8& offset);
    // Forgets what was read ahead, the stream left at the position (before
    // anything else uses the stream).
    void settle();

    StrAsc file_name;
    Tev::FilePtr file;
    // Frames are read from this, filled by reads of up to 1 MiB straight
    // from the file: frames are a few KiB or a TOB1 record, and one read of
    // the system each, or a copy through the stream's buffer, would cost
    // more than the reading itself. It holds the bytes [ahead_offset,
    // ahead_offset + ahead_len) of the file at ahead_bytes, the stream
    // standing at their end; it is filled only by reading a frame, so bytes a frame views stay
    // until then.
    std::unique_ptr<unsigned char[]> ahead_memory;
    unsigned char* ahead = nullptr;   // the first page boundary in ahead_memory
    std::size_t ahead_size = 0;       // the bytes from `ahead` on
    unsigned char* ahead_bytes = nullptr;
    int8 ahead_offset = 0;
    std::size_t ahead_len = 0;
    std::vector<unsigned char> buffer;
    uint4 record_len = 0;
    uint4 ts_header_len = 0;
    uint4 tob1_frame_records = 0;   // the records of a whole TOB1 frame
    int8 known_length = 0;   // the file's length when last asked
    // The position after the last frame read while the stream stands
    // elsewhere (at the end of the read-ahead), or -1 when the stream stands
    // at the position: asking the stream costs more than a small frame's
    // reading.
    int8 next_frame_offset = -1;

    bool suspended = false;
    uint2 saved_header_sig = 0;
    int8 saved_pos = 0;
    int8 saved_sample_len = 0;
    uint2 saved_data_sig = 0;
};

inline void Frame::set_tob1(const unsigned char* source, int8 offset, DataFile* owner)
{
    bytes = source;
    length = owner->frame_size;
    file_offset = offset;
    file = owner;
    minors.clear();
    split = false;
    is_minor = false;
    footer = 0;
    header_len = owner->ts_header_len;
    valid_alone = true;
    own_records = owner->tob1_frame_records;
}

inline uint4 Frame::read_uint4(int8 offset) const
{
    if (offset < 0 || offset + 4 > int8(length))
        return 0;
    return le_uint4(bytes + offset);
}

inline ZirDate Frame::get_time() const
{
    if (is_empty())
        return ZirDate(int8(0));
    uint4 seconds, subseconds;
    if (file->file_type == DataFile::type_tob1) {
        seconds = file->seconds_offset >= 0 ? read_uint4(file->seconds_offset) : 0;
        subseconds = file->nanoseconds_offset >= 0 ? read_uint4(file->nanoseconds_offset) : 0;
    } else {
        seconds = read_uint4(0);
        subseconds = read_uint4(4);
    }
    return ZirDate(int8(seconds) * ZirDate::nsec_per_sec + int8(subseconds) * int8(file->frame_time_res));
}

// A TOB1 frame has no minor frames and no footer, so none of its records
// has a mark: its records are read here, every other frame's by
// read_framed_record.
inline bool Frame::read_record(uint4 index, ZirDate* time, uint4* record_no, const unsigned char** record,
                               bool* file_mark, bool* remove_mark)
{
    if (file->file_type != DataFile::type_tob1)
        return read_framed_record(index, time, record_no, record, file_mark, remove_mark);
    if (index >= own_records)
        return false;
    if (time)
        *time = ZirDate(get_time().get_count() + int8(index) * file->record_interval);
    if (record_no && file->record_offset >= 0)
        *record_no = read_uint4(file->record_offset) + index;
    if (record)
        *record = bytes + header_len + std::size_t(file->record_len) * index;
    if (file_mark)
        *file_mark = false;
    if (remove_mark)
        *remove_mark = false;
    return true;
}

// The nanoseconds of a record interval such as "500 MSEC" or "60 MIN";
// std::invalid_argument "Invalid record interval" / "Invalid record
// interval units".
int8 parse_record_interval(const char* text);
// The nanoseconds per subsecond unit, such as 50000 for "Sec50Usec";
// std::invalid_argument "No factor in frame time resolution" / "Invalid
// factor units in frame time resolution".
uint4 parse_frame_time_res(const char* text);

} // namespace Tev::Tob2
