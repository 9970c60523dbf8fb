/*
 * Reads the records of a TOB file in turn, frame by frame, round the ring from the oldest frame.
 * open builds the record description from the header, and prepare finds the ends of the ring and
 * loads the first frame. After that read_next_record and index_records take records from the
 * loaded frame and move on to the following one when it is used up. They share frame, frame_valid,
 * record_index (the record to be read next) and the file position, which the seek methods have to
 * set together.
 */
#include "datafiles/tob_file_reader.h"

#include "foundation/checksums.h"
#include "foundation/exceptions.h"
#include "foundation/trace.h"

namespace Veyra::Broker {

using Tev::Tob2::DataFile;
using Tev::Tob2::ExcEndOfFile;
using Tev::Tob2::ExcInvalidFrame;
using Tev::Tob2::Frame;

TobFileReader::TobFileReader(const ValueFactoryHandle& factory) : DataFileReader(factory) {}

TobFileReader::~TobFileReader() { close(); }

// Each failure after the DataFile is made goes through close before the exception leaves, so the
// reader ends up closed and not half set up.
void TobFileReader::open(const StrAsc& file_name, const StrAsc&)
{
    close();
    data_file = std::make_unique<DataFile>(file_name);
    const DataFile& file = *data_file;
    RecordDescHandle desc(new RecordDesc(StrUni(file.station_name, true), StrUni(file.table_name, true)));
    last_record_no = -1;
    desc->model = file.model;
    desc->serial_no = file.serial_no;
    desc->os_version = file.os_version;
    desc->program_name = file.program_name;
    desc->program_sig = StrAsc(std::to_string(file.program_sig & 0xFFFF).c_str());
    std::size_t total = 0;
    // Added up before a single description is made, so a header with huge counts costs no memory.
    // Counts of 0, 1 and 5 give 1 + 1 + 5 = 7 values.
    for (const Tev::Tob2::FieldDesc& field : file.fields)
        total += field.count > 1 ? field.count : 1;
    if (total > max_descriptions) {
        TEV_TRACE(datafiles, "too many values: %zu", total);
        close();
        throw DataFileException(DataFileException::corrupt_file);
    }
    for (const Tev::Tob2::FieldDesc& field : file.fields) {
        // A count of 3 gives three descriptions with subscripts 1, 2 and 3, a count of 1 gives
        // subscript 1, and a count of 0 gives one value without a subscript.
        uint4 elements = field.count > 1 ? field.count : 1;
        for (uint4 k = 1; k <= elements; ++k) {
            ValueDescHandle value(new ValueDesc);
            value->name = StrUni(field.name, true);
            value->data_type = field.data_type;
            value->units = StrUni(field.units, true);
            value->process = StrUni(field.process, true);
            if (field.count != 0)
                value->subscripts.push_back(k);
            desc->values.push_back(value);
        }
    }
    // This record is made just to see whether it can be made, so that an unknown data type shows
    // up now and not at the first read.
    try {
        Record check(desc, *factory);
    } catch (const std::exception& e) {
        TEV_TRACE(datafiles, "no record of this description: %s", e.what());
        close();
        throw DataFileException(DataFileException::corrupt_file);
    }
    descriptions.clear();
    descriptions[0] = desc;
    try {
        prepare();
    } catch (...) {
        close();
        throw;
    }
}

// The frame count is kept with the ends so that get_data_len can tell when they are out of date.
// The oldest frame has to be looked for last, as prepare reads its first frame from the position
// left here.
void TobFileReader::find_ring_ends()
{
    known_frame_count = data_file->get_frame_count();
    newest_frame = data_file->find_newest_frame();
    oldest_frame = data_file->find_oldest_frame();
}

void TobFileReader::prepare()
{
    if (!data_file)
        throw DataFileException(DataFileException::not_initialised);
    frame = std::make_unique<Frame>();
    frame_valid = false;
    record_index = 0;
    last_record_no = -1;
    try {
        find_ring_ends();
        data_file->read_frame_in_place(*frame);
        frame_valid = true;
    } catch (const ExcEndOfFile&) {
        data_file->seek_frame(oldest_frame);
    } catch (const ExcInvalidFrame&) {
        // With both ends 0 next_frame takes the file as not wrapped and tries for frame 0 again at
        // each call.
        oldest_frame = newest_frame = 0;
        data_file->seek_frame(0);
    }
}

void TobFileReader::close()
{
    frame.reset();
    data_file.reset();
    frame_valid = false;
    record_index = 0;
    oldest_frame = newest_frame = 0;
    DataFileReader::close();
}

void TobFileReader::suspend()
{
    if (file_open())
        data_file->suspend();
}

bool TobFileReader::resume(bool& restarted)
{
    if (!data_file || !data_file->resume(restarted))
        return false;
    if (restarted) {
        try {
            prepare();
        } catch (const std::exception& e) {
            // No frame yet: the first one is read once it is there.
            TEV_TRACE(datafiles, "resumed without frames: %s", e.what());
            frame_valid = false;
            oldest_frame = newest_frame = 0;
        }
        return true;
    }
    return true;
}

int8 TobFileReader::frame_offset(int8 frame_no) const
{
    return data_file->header_len + frame_no * int8(data_file->frame_size);
}

// In a ring of 10 frames whose oldest is 4, reading goes from 4 to 9, meets the end of the file,
// jumps to frame 0 and goes on to 3. The position is then that of frame 4, and the answer is end.
TobFileReader::Move TobFileReader::next_frame()
{
    record_index = 0;
    // At most once round to the file's first frame.
    for (int round = 0; round < 2; ++round) {
        int8 position = data_file->get_position();
        if (oldest_frame > 0 && position == frame_offset(oldest_frame)) {
            // Round the ring to where reading began.
            frame_valid = false;
            return Move::end;
        }
        try {
            data_file->read_frame_in_place(*frame);
            frame_valid = true;
            return Move::moved;
        } catch (const ExcInvalidFrame&) {
            // Not written yet: tried again at the next call.
            frame_valid = false;
            data_file->seek_position(position);
            return Move::end;
        } catch (const ExcEndOfFile&) {
            frame_valid = false;
            if (oldest_frame == 0) {
                // The end of a file that has not wrapped: the logger may add frames.
                data_file->seek_position(position);
                return Move::end;
            }
            data_file->seek_position(data_file->header_len);
        } catch (const std::exception& e) {
            TEV_TRACE(datafiles, "frame not read: %s", e.what());
            frame_valid = false;
            return Move::failed;
        }
    }
    return Move::end;
}

int TobFileReader::read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4)
{
    if (file_mark)
        *file_mark = false;
    if (remove_mark)
        *remove_mark = false;
    if (!file_open())
        return read_not_open;
    // Handles are compared by address: a record made before the file was opened again has another
    // description and is replaced.
    if (record.is_null() || record->get_desc().get() != descriptions.at(0).get())
        record = make_record(0);
    // The number after the last one goes in as a proposal, and what candidate holds after the read
    // is kept as the last number. After a seek last_record_no is -1, so the proposal is 0.
    uint4 candidate = uint4(last_record_no + 1);
    const uint4 record_len = data_file->get_record_len();
    for (;;) {
        if (frame_valid) {
            Tev::ZirDate stamp;
            const unsigned char* bytes = nullptr;
            bool got = false;
            try {
                got = frame->read_record(record_index++, &stamp, &candidate, &bytes, file_mark, remove_mark);
            } catch (const std::exception& e) {
                // Corrupt minor frames: the frame is given up, the next one follows.
                TEV_TRACE(datafiles, "frame not split: %s", e.what());
                frame_valid = false;
                return read_failed;
            }
            if (got) {
                last_record_no = int4(candidate);
                record->set(candidate, 0, stamp, bytes, record_len);
                return read_record;
            }
        }
        // The next TOB1 frame read already: next_frame without its care of
        // a ring (a TOB1 file has none) and of the file's end.
        if (oldest_frame == 0 && data_file->read_frame_at_hand(*frame)) {
            record_index = 0;
            frame_valid = true;
            continue;
        }
        // After a move the loop starts over, so a frame without records is passed by and does not
        // end the reading.
        switch (next_frame()) {
        case Move::moved:
            break;
        case Move::end:
            return read_end;
        case Move::failed:
            return read_failed;
        }
    }
}

bool TobFileReader::has_time_stamps()
{
    return data_file && (data_file->file_type != DataFile::type_tob1 || data_file->seconds_offset >= 0);
}

bool TobFileReader::has_record_numbers()
{
    return data_file && (data_file->file_type != DataFile::type_tob1 || data_file->record_offset >= 0);
}

int8 TobFileReader::get_header_len()
{
    if (!data_file)
        throw DataFileException(DataFileException::not_initialised);
    return data_file->header_len;
}

uint2 TobFileReader::get_header_sig()
{
    if (!file_open())
        throw DataFileException(DataFileException::not_initialised);
    StrBin header;
    data_file->read_header_text(header);
    return Tev::calc_sig_for(header.data(), header.length());
}

int8 TobFileReader::get_data_len()
{
    if (!file_open())
        throw DataFileException(DataFileException::not_initialised);
    if (data_file->get_frame_count() != known_frame_count) {
        // A logger added frames: the ends again, then back here.
        int8 position = data_file->get_position();
        try {
            find_ring_ends();
        } catch (const std::exception& e) {
            TEV_TRACE(datafiles, "ring ends not found: %s", e.what());
        }
        // Needed after a failed search too, because next_frame reads from wherever the position
        // stands.
        data_file->seek_position(position);
    }
    // Oldest 0 and newest 6 give 7 frames. Oldest 4 and newest 3 in a file of 10 mean a full ring,
    // and the whole file counts.
    if (newest_frame > oldest_frame)
        return (newest_frame - oldest_frame + 1) * int8(data_file->frame_size);
    return data_file->get_frame_count() * int8(data_file->frame_size);
}

int8 TobFileReader::get_data_pos()
{
    if (!file_open())
        throw Tev::MsgExcept("Data file is not open");
    if (!frame_valid)
        throw Tev::MsgExcept("current frame is not valid");
    int8 frame_no = frame->get_frame_no();
    // With 10 frames and the oldest at 4, frame 9 is place 5 and frame 2 is place 2 + 10 - 4 = 8.
    // The record offset added below is that of the record to be read next.
    int8 place = frame_no >= oldest_frame ? frame_no - oldest_frame
                                          : frame_no + data_file->get_frame_count() - oldest_frame;
    return place * int8(data_file->frame_size) + frame->get_record_offset(record_index);
}

// The reverse of get_data_pos. With frames of 1024 bytes, offset 8700 is place 8 with 508 bytes
// left over; if the oldest of 10 frames is 4, that place is frame 12 - 10 = 2. A negative offset
// counts as 0.
void TobFileReader::seek_data(int8 offset, bool)
{
    if (!file_open())
        throw Tev::MsgExcept("Data file is not open");
    last_record_no = -1;
    record_index = 0;
    const int8 count = data_file->get_frame_count();
    const uint8 size = data_file->frame_size;
    const uint8 place = offset > 0 ? uint8(offset) / size : 0;
    const uint8 within = offset > 0 ? uint8(offset) % size : 0;
    if (place >= uint8(count)) {
        // Past the data: at its end, where the next frame would be read.
        frame_valid = false;
        // In a ring next_frame answers end at the start of the oldest frame; in a file that has
        // not wrapped, an added frame will appear behind the last one.
        data_file->seek_frame(oldest_frame > 0 ? oldest_frame : count);
        return;
    }
    int8 frame_no = int8(place) + oldest_frame;
    if (frame_no >= count)
        frame_no -= count;
    data_file->seek_frame(frame_no);
    try {
        data_file->read_frame_in_place(*frame);
    } catch (const ExcInvalidFrame&) {
        frame_valid = false;
        data_file->seek_frame(frame_no);
        return;
    } catch (const ExcEndOfFile&) {
        frame_valid = false;
        data_file->seek_frame(frame_no);
        return;
    }
    const Frame* target = frame.get();
    const std::vector<Frame>& minors = frame->get_minor_frames();
    // record_index counts through all minor frames, so the records of those before the target are
    // added up. The first minor frame just replaces the outer one, whose own count must not be
    // added. With minor frames at 0, 400 and 700 and 10 records in the first, 508 adds 10 and
    // stops at the second.
    for (const Frame& minor : minors) {
        if (target != frame.get() && uint8(minor.get_file_offset() - frame->get_file_offset()) > within)
            break;
        if (target != frame.get())
            record_index += const_cast<Frame*>(target)->get_record_count();
        target = &minor;
    }
    uint8 start = uint8(target->get_file_offset() - frame->get_file_offset());
    // Continuing the example, 508 - 400 = 108; less a header of 12 bytes and divided by records of
    // 32 that is 3, so the index becomes 13. The division rounds down to the start of a record.
    uint8 t = within > start ? within - start : 0;
    if (t > target->get_header_len())
        record_index += uint4((t - target->get_header_len()) / data_file->get_record_len());
    frame_valid = true;
}

void TobFileReader::seek_last(uint4 key)
{
    if (!file_open())
        throw Tev::MsgExcept("data file is not open");
    last_record_no = -1;
    if (data_file->file_type == DataFile::type_tob1) {
        DataFileReader::seek_last(key);
        return;
    }
    data_file->find_newest_frame();
    data_file->read_frame(*frame);
    uint4 count = frame->get_record_count();
    // The last record is the next to be read; the test keeps the unsigned count - 1 from wrapping
    // round for an empty frame.
    record_index = count > 0 ? count - 1 : 0;
    frame_valid = true;
}

void TobFileReader::index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no)
{
    if (!file_open() || !has_time_stamps())
        return;
    // Without stored numbers the caller's counter supplies them: at 41 the entry gets 41 and the
    // counter becomes 42. With stored numbers the counter follows the file, so record 100 leaves
    // 101.
    const bool stored_numbers = data_file->file_type == DataFile::type_tob3 ||
                                (data_file->file_type == DataFile::type_tob1 && data_file->record_offset >= 0);
    while (!abort.load()) {
        if (frame_valid) {
            // Has to be taken before the read, which moves record_index on to the following
            // record.
            int8 offset = get_data_pos();
            Tev::ZirDate stamp;
            uint4 record_no = 0;
            bool got = false;
            try {
                got = frame->read_record(record_index++, &stamp, &record_no, nullptr, nullptr, nullptr);
            } catch (const std::exception& e) {
                TEV_TRACE(datafiles, "frame not split: %s", e.what());
                frame_valid = false;
                continue;
            }
            if (got) {
                if (stored_numbers) {
                    if (next_record_no)
                        *next_record_no = record_no + 1;
                } else {
                    record_no = next_record_no ? (*next_record_no)++ : 0;
                }
                index.push_back(DataFileIndexEntry{stamp, int8(record_no), offset, 0});
                continue;
            }
        }
        if (next_frame() != Move::moved)
            return;
    }
}

} // namespace Veyra::Broker
