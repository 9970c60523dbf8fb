// Veyra::Broker::TobFileReader: the reader of TOB1, TOB2 and TOB3 files
// (datafiles/tob_data_file.h). Records come in time order, from the oldest
// frame of a ring to the newest; offsets within the data count in frames
// from the oldest, so a position always falls on a record.
//
// Where a logger is still writing: a frame that the file does not hold
// whole yet, or that is not valid yet (unwritten space after the newest
// frame of a file that has not wrapped), answers "no further record" with
// the position left at its start, and is read once it is there. A frame
// whose minor frames are corrupt answers 4 and reading goes on with the
// next frame.
#pragma once

#include "datafiles/data_file_reader.h"
#include "datafiles/tob_data_file.h"

#include <memory>

namespace Veyra::Broker {

class TobFileReader : public DataFileReader {
public:
    explicit TobFileReader(const ValueFactoryHandle& factory = ValueFactoryHandle());
    ~TobFileReader() override;

    // The header errors of Tev::Tob2::DataFile pass on; a header that asks
    // for more descriptions than a record may have, or for a type without a
    // value class, is DataFileException 3. The second name is not used.
    void open(const StrAsc& file_name, const StrAsc& second_file_name) override;
    // Back to the oldest record; Tev::MsgExcept "No valid frames in file"
    // for a file without frames, DataFileException 4 without a file.
    void prepare() override;
    void close() override;
    void suspend() override;
    // A changed file starts again at its oldest record.
    bool resume(bool& restarted) override;
    // Answers 3 while closed or suspended.
    int read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4 key) override;
    bool has_time_stamps() override;
    bool has_record_numbers() override;
    int8 get_header_len() override;
    uint2 get_header_sig() override;
    int8 get_data_len() override;
    // Tev::MsgExcept "Data file is not open" / "current frame is not valid".
    int8 get_data_pos() override;
    // An offset at or past the end of the data leaves the reader at the end.
    void seek_data(int8 offset, bool align) override;
    void seek_last(uint4 key) override;
    // Does nothing while closed or suspended, or for a file without stamps.
    void index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no) override;

    const Tev::Tob2::DataFile* get_data_file() const { return data_file.get(); }

private:
    enum class Move { moved, end, failed };
    // Reads the frame after the current one (round the ring).
    Move next_frame();
    // Finds the ends of the ring; false (ends 0) when they cannot be found.
    void find_ring_ends();
    bool file_open() const { return data_file && data_file->is_open(); }
    int8 frame_offset(int8 frame_no) const;

    std::unique_ptr<Tev::Tob2::DataFile> data_file;
    std::unique_ptr<Tev::Tob2::Frame> frame;
    uint4 record_index = 0;
    bool frame_valid = false;
    int8 oldest_frame = 0;
    int8 newest_frame = 0;
    int8 known_frame_count = 0;   // when the ends were found
    int4 last_record_no = -1;
};

} // namespace Veyra::Broker
