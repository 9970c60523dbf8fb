// Veyra::Broker::TextFileReader: what the readers of the comma-separated
// text data files (TOA5, TOA6, TOA1) share once a format has read its header:
// records read line by line, seeking with alignment on line starts, the
// index of time stamps, and suspending and resuming while a logger appends.
//
// The header gives the column flags (time stamp first, then record number)
// and one value description per value column. Data types come from the
// format's own type line, from a table-definition file, or from the first
// data line. A text column becomes one character description per character
// (subscript 1, 2, ... appended), which a record joins into one text value.
//
// Bounds (DataFileReader): a text column has at most max_string_length
// characters and a record at most max_descriptions descriptions once its
// texts are spread; larger figures make the file "corrupt".
//
// A last line without its line end is still being written: it reads as "no
// further record" with the position left at its start, and is read once it
// is complete. The index stops before it.
#pragma once

#include "datafiles/buffered_file_reader.h"
#include "datafiles/table_defs.h"
#include "foundation/csv.h"
#include "foundation/file_system.h"

namespace Veyra::Broker {

class TextFileReader : public BufferedFileReader {
public:
    // How a format differs once its header is read.
    struct Traits {
        bool unescape = false;          // quoted fields hold backslash escapes
        bool comments = false;          // data lines whose first field begins with "#" are skipped
        bool align_on_records = true;   // alignment moves back past lines too short for a record
        bool keep_suspended = true;     // a resume that finds a new header leaves the reader suspended
        int unknown_key_status = read_not_open;
    };
    // Types of the columns read from the first data line.
    struct Inference {
        uint4 numeric_type;             // unquoted fields and quoted NaN, Inf, -Inf
        uint4 text_factor;              // a text column holds max(64, factor x the text's length)
    };

    void close() override;
    int read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4 key) override;
    bool has_time_stamps() override { return stamp_column; }
    bool has_record_numbers() override { return record_column; }
    void seek_data(int8 offset, bool align) override;
    // Throws DataFileException 4 without an open file; does nothing for a
    // file without time stamps.
    void index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no) override;

protected:
    TextFileReader(const ValueFactoryHandle& factory, const Traits& traits);

    // ---- opening (the format's open calls these in turn) ----
    // Closes, opens the file (DataFileException 1) and reads the
    // table-definition file that option_file names, when it names one
    // (DataFileException 5 for any failure).
    void start_open(const StrAsc& file_name, const StrAsc& option_file);
    // Reads the next header line into header; DataFileException 3 with the
    // trace text when the file ends before it.
    int read_header_line(const char* missing_text);
    // Makes the description under key 0 from the station and table names;
    // with a table-definition file, its table must be there (DataFileException 5).
    RecordDesc& start_desc(const StrAsc& station, const StrAsc& table);
    // A value description for the name; DataFileException 3 when it is no
    // value name.
    void add_column(const StrAsc& name);
    // The header ends at the position.
    void end_header();
    // Sets the data types from the table definition when there is one, else
    // (with an inference) from the first data line; spreads the text columns,
    // checks that records can be made (DataFileException 3); leaves the
    // position at the first data line.
    void finish_open(const Inference* inference);
    // Spreads value column `column` (0-based among the descriptions made by
    // add_column) over `length` characters, when length is above 1.
    void set_string_length(std::size_t column, uint4 length);
    // Fails the open with the code, handing the text to the trace.
    [[noreturn]] void fail(int4 code, const char* trace_text);

    // The number of stamp and record columns before the values.
    std::size_t flag_columns() const { return std::size_t(stamp_column) + std::size_t(record_column); }
    // The value columns of the header (before texts are spread).
    std::size_t value_columns() const { return string_lengths.size(); }
    RecordDesc& desc() { return *descriptions.at(0); }

    Tev::CsvRec header;
    bool stamp_column = false;
    bool record_column = false;
    StrAsc last_stamp_text;

private:
    // Reads the next record line (not a comment); false when there is none
    // complete, with the position at its start.
    bool read_line(Tev::CsvRec& rec, int max_fields, int& count);
    bool is_comment(const Tev::CsvRec& rec) const;
    void apply_table_def();
    void infer_types(const Inference& inference);
    void spread_strings();

    Traits traits;
    Tev::CsvRec line;
    Tev::Pelgram::Bmp5TableDefHelpers::TableDefs table_defs;
    const Tev::Pelgram::Bmp5TableDefHelpers::TableDef* table_def = nullptr;
    std::vector<uint4> string_lengths;   // per value column while opening; 0 none
};

} // namespace Veyra::Broker
