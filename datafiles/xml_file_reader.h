// Veyra::Broker::XmlFileReader: the reader of the logger's XML data files.
// The header (the "head" element) names the station, the table and the
// columns; each record is an element "r" with attributes "no" and "time"
// and the values as elements v1, v2 ... in column order. Record elements
// are found by scanning the text after the header, through the reader's own
// buffer at exact positions (Veyra::Broker::TextLines).
//
// A record element not yet complete at the end of the file (a logger still
// writing it) reads as "no further record" with the position left at its
// start, and is read once it is complete. The end of the data answers 2.
// A text column holds at most max_string_length characters; a "string-len"
// of 0 reads as one character.
#pragma once

#include "datafiles/buffered_file_reader.h"

#include <string>

namespace Veyra::Broker {

class XmlFileReader : public BufferedFileReader {
public:
    explicit XmlFileReader(const ValueFactoryHandle& factory = ValueFactoryHandle());
    ~XmlFileReader() override;

    // DataFileException 1 when the file cannot be opened, 3 for any header
    // that cannot be read. The second name is not used.
    void open(const StrAsc& file_name, const StrAsc& second_file_name) override;
    void close() override;
    int read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4 key) override;
    bool stamps_use_2400() override;
    bool has_time_stamps() override { return time_stamps; }
    bool has_record_numbers() override { return record_numbers; }
    // With align, back to the start of the record element that holds the
    // offset (the first record for an offset before it).
    void seek_data(int8 offset, bool align) override;
    // DataFileException 4 without an open file.
    void index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no) override;

private:
    // The next complete record element into element; false (position kept)
    // when there is none complete yet.
    bool read_element();
    void read_header(std::string& text);

    std::string element;
    StrAsc last_stamp_text;
    StrAsc value_text;
    bool time_stamps = false;
    bool record_numbers = false;
};

} // namespace Veyra::Broker
