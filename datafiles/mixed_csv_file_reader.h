// Veyra::Broker::MixedCsvFileReader: the comma-separated output of the older
// mixed-array loggers, in which the lines of several output arrays are
// interleaved and each begins with its array's identifier. The file has no
// header: the arrays and their values come from the program's label listing
// (Veyra::Broker::FSLReader), named by the open's second name. Each array is
// a table whose key is its identifier; a record's time comes from its
// Year_RTM, Day_RTM, Hour_Minute_RTM and Seconds_RTM values.
//
// A last line without its line end (a logger still writing it) reads as "no
// further record" with the position left at its start, and is read once it
// is complete.
#pragma once

#include "datafiles/buffered_file_reader.h"
#include "datafiles/fsl_reader.h"
#include "foundation/csv.h"

namespace Veyra::Broker {

class MixedCsvFileReader : public BufferedFileReader {
public:
    explicit MixedCsvFileReader(const ValueFactoryHandle& factory = ValueFactoryHandle());
    ~MixedCsvFileReader() override;

    // DataFileException 1 when the listing names no array or the file
    // cannot be opened; the listing's own failures pass on.
    void open(const StrAsc& file_name, const StrAsc& label_file_name) override;
    // Lines of other arrays and short lines are passed over; 4 for a key
    // that is no array of the listing.
    int read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4 key) override;
    bool has_record_numbers() override { return false; }
    // The listing's signature.
    uint2 get_header_sig() override;
    // With align, to the line end before the offset (the next read passes
    // over the rest of that line).
    void seek_data(int8 offset, bool align) override;
    // To the last line of the array.
    void seek_last(uint4 key) override;
    // Entries of every array, each with its identifier as table number.
    void index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no) override;

private:
    // The next complete line; false (position kept) when there is none.
    bool read_line(int& count);
    // Sets the values from the line's columns and the stamp from them.
    void fill_record(Record& record);

    FSLReader listing;
    Tev::CsvRec line;
};

} // namespace Veyra::Broker
