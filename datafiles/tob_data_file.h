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
// object); its minor frames view pieces of them.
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
    ZirDate get_time() const;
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
    bool read_record(uint4 index, ZirDate* time, uint4* record_no, const unsigned char** bytes, bool* file_mark,
                     bool* remove_mark);

    // The little-endian uint4 at the offset; 0 when fewer than 4 bytes are there.
    uint4 read_uint4(int8 offset) const;

private:
    friend class DataFile;

    // A frame read from the file, not one of its minor frames.
    bool is_full_size() const;
    // The footer bit, or the bit in any minor frame.
    bool has_bit(uint4 bit);
    void set_view(const unsigned char* bytes, uint4 length, int8 file_offset, DataFile* file);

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
    int8 get_position();
    // std::invalid_argument "invalid frame number" above the frame count.
    void seek_frame(int8 frame_no);
    // Back to a position that get_position gave.
    void seek_position(int8 position);
    // Reads the frame at the position (ExcEndOfFile when the file ends
    // first; ExcInvalidFrame when it fails the validation stamp).
    void read_frame(Frame& frame);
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
    void read_header();
    // Reads frame_no into frame; false, without raising, when it is not
    // there or not valid.
    bool probe(int8 frame_no, Frame& frame);

    // Opens the file with the stream's read buffer; null when it cannot.
    Tev::FilePtr open();

    StrAsc file_name;
    // The file's stream reads ahead into this (declared before the stream,
    // which uses it until it is closed): frames are a few KiB, and one read
    // of the system each would cost more than the reading itself.
    std::unique_ptr<char[]> read_ahead;
    std::size_t read_ahead_size = 0;
    Tev::FilePtr file;
    std::vector<unsigned char> buffer;
    uint4 record_len = 0;
    uint4 ts_header_len = 0;
    int8 known_length = 0;   // the file's length when last asked
    // Where the stream stands after read_frame read a frame, or -1 once
    // anything else may have moved it: asking the stream costs more than
    // a small frame's reading.
    int8 next_frame_offset = -1;

    bool suspended = false;
    uint2 saved_header_sig = 0;
    int8 saved_pos = 0;
    int8 saved_sample_len = 0;
    uint2 saved_data_sig = 0;
};

// The nanoseconds of a record interval such as "500 MSEC" or "60 MIN";
// std::invalid_argument "Invalid record interval" / "Invalid record
// interval units".
int8 parse_record_interval(const char* text);
// The nanoseconds per subsecond unit, such as 50000 for "Sec50Usec";
// std::invalid_argument "No factor in frame time resolution" / "Invalid
// factor units in frame time resolution".
uint4 parse_frame_time_res(const char* text);

} // namespace Tev::Tob2
