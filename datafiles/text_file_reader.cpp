/*
 * Opens a comma-separated data file through steps that a format calls in turn, then serves
 * records, aligned positions and index entries from its lines. The opening steps depend on their
 * order: start_desc needs the definitions start_open loaded, and finish_open needs the columns
 * from add_column and the header_len from end_header. While opening, string_lengths runs parallel
 * to the descriptions; once texts are spread, description i need no longer belong to column i.
 * Reading, aligning and indexing share one line object, so each overwrites the fields another left
 * there.
 */
#include "datafiles/text_file_reader.h"

#include "datafiles/value_name.h"
#include "foundation/checksums.h"
#include "foundation/number_format.h"
#include "foundation/text_helpers.h"
#include "foundation/trace.h"

#include <algorithm>
#include <stdexcept>

namespace Veyra::Broker {

namespace {

using Tev::Pelgram::Bmp5TableDefHelpers::FieldDef;

bool is_special_number(const StrAsc& text)
{
    return text.compare_no_case("NaN") || text.compare_no_case("Inf") || text.compare_no_case("-Inf");
}


} // namespace

// The initialisers use the parameter traits, which hides the member of that name. header is
// declared before the member and so built first; reading the member there would use an unset
// object.
TextFileReader::TextFileReader(const ValueFactoryHandle& factory, const Traits& traits)
    : BufferedFileReader(factory, traits.keep_suspended), header(traits.unescape), traits(traits), line(traits.unescape)
{
}

void TextFileReader::close()
{
    last_stamp_text.clear();
    stamp_column = record_column = false;
    BufferedFileReader::close();
}

// ---- opening ----------------------------------------------------------------------------------

void TextFileReader::fail(int4 code, const char* trace_text)
{
    TEV_TRACE(datafiles, "%s", trace_text);
    throw DataFileException(code);
}

void TextFileReader::start_open(const StrAsc& name, const StrAsc& option_file)
{
    close();
    table_defs.clear();
    table_def = nullptr;
    string_lengths.clear();
    open_file(name);
    if (option_file.empty())
        return;
    try {
        Tev::Pelgram::Bmp5TableDefHelpers::read_table_defs(table_defs, StrUni(option_file, true));
    } catch (const std::exception& e) {
        TEV_TRACE(datafiles, "tdf read failed: %s", e.what());
        throw DataFileException(DataFileException::label_file_failure);
    }
    // A definition file without tables defines no table of ours either.
    if (table_defs.empty())
        fail(DataFileException::label_file_failure, "table not present in fsl");
}

int TextFileReader::read_header_line(const char* missing_text)
{
    int8 start = lines.tell();
    bool complete = false;
    int count = lines.read(header, -1, complete);
    // Incomplete but moved means a last line without its line feed, which is accepted; incomplete
    // and unmoved means the file ended before it.
    if (!complete && lines.tell() == start)
        fail(DataFileException::corrupt_file, missing_text);
    return count;
}

RecordDesc& TextFileReader::start_desc(const StrAsc& station, const StrAsc& table)
{
    RecordDescHandle made(new RecordDesc(StrUni(station, true), StrUni(table, true)));
    descriptions[0] = made;
    if (!table_defs.empty()) {
        table_def = Tev::Pelgram::Bmp5TableDefHelpers::find_table(table_defs, made->table_name);
        if (!table_def)
            fail(DataFileException::label_file_failure, "table not present in fsl");
    }
    return *made;
}

void TextFileReader::add_column(const StrAsc& name)
{
    try {
        add_value_desc(name.c_str());
    } catch (const ValueName::exc_invalid_syntax&) {
        fail(DataFileException::corrupt_file, "invalid field name");
    }
    string_lengths.push_back(0);
}

void TextFileReader::end_header() { header_len = lines.tell(); }

void TextFileReader::set_string_length(std::size_t column, uint4 length)
{
    if (length > max_string_length)
        fail(DataFileException::corrupt_file, "string too long");
    string_lengths.at(column) = length;
}

void TextFileReader::apply_table_def()
{
    for (std::size_t i = 0; i < value_columns(); ++i) {
        ValueDesc& value = *desc().values[i];
        // The lookup uses the subscripts from the header, so it has to run before spread_strings
        // appends character subscripts.
        const FieldDef* field = table_def->find_field(value.name, value.subscripts);
        if (!field) {
            TEV_TRACE(datafiles, "invalid tdf dimensions: %s", value.name.to_utf8().c_str());
            throw DataFileException(DataFileException::label_file_failure);
        }
        uint4 type = Tev::data_type_from_logger_code(field->data_type);
        if (type == Tev::TevBool8)
            type = Tev::TevBool;
        value.data_type = type;
        if (type == Tev::TevAscii && !field->dimensions.empty() && field->dimensions.back() > 1)
            set_string_length(i, field->dimensions.back());
    }
}

void TextFileReader::infer_types(const Inference& inference)
{
    int8 start = lines.tell();
    bool complete = false;
    int count = lines.read(line, -1, complete);
    // A header-only file fails here, since there is nothing to infer from; a first line still
    // lacking its line feed will do if its field count fits.
    if ((!complete && lines.tell() == start) || std::size_t(count) != flag_columns() + value_columns())
        fail(DataFileException::corrupt_file, "not enough description values");
    lines.seek(start);
    for (std::size_t i = 0; i < value_columns(); ++i) {
        std::size_t column = flag_columns() + i;
        const StrAsc& text = line[column];
        ValueDesc& value = *desc().values[i];
        if (!line.is_quoted(column) || is_special_number(text)) {
            value.data_type = inference.numeric_type;
        } else if (Tev::looks_like_timestamp(text.c_str())) {
            value.data_type = Tev::TevNSecLsf;
        } else {
            value.data_type = Tev::TevAscii;
            // With factor 10 a text of 5 characters gives max(64, 50) = 64 and one of 7 gives 70.
            uint8 length = std::max<uint8>(64, uint8(inference.text_factor) * text.length());
            // Capping at one above the limit keeps the cast to uint4 from wrapping a huge length
            // into a small one, while set_string_length still refuses it.
            set_string_length(i, uint4(std::min<uint8>(length, uint8(max_string_length) + 1)));
        }
    }
}

void TextFileReader::spread_strings()
{
    // Counted before anything is built, so an oversized record fails without allocating its
    // descriptions. Lengths 0, 3 and 1 give 1 + 3 + 1 = 5.
    std::size_t total = 0;
    for (std::size_t i = 0; i < value_columns(); ++i)
        total += std::max<std::size_t>(1, string_lengths[i]);
    if (total > max_descriptions)
        fail(DataFileException::corrupt_file, "too many values");
    RecordDesc::values_type spread;
    spread.reserve(total);
    for (std::size_t i = 0; i < value_columns(); ++i) {
        const ValueDescHandle& value = desc().values[i];
        spread.push_back(value);
        uint4 length = string_lengths[i];
        if (length <= 1)
            continue;
        // The original becomes character 1 before it is copied, so each copy has the extra
        // subscript to overwrite and carries the type, units and process set so far.
        value->subscripts.push_back(1);
        for (uint4 position = 2; position <= length; ++position) {
            ValueDescHandle character(new ValueDesc(*value));
            character->subscripts.back() = position;
            spread.push_back(character);
        }
    }
    desc().values.swap(spread);
}

// Types come first because they set the text lengths that spread_strings uses. With neither a
// definition nor an inference, the types and lengths already set by the format stand.
void TextFileReader::finish_open(const Inference* inference)
{
    if (table_def)
        apply_table_def();
    else if (inference)
        infer_types(*inference);
    spread_strings();
    try {
        // A trial record, dropped at once: a description that no record can be made from fails the
        // open instead of every later read.
        Record check(descriptions.at(0), *factory);
    } catch (const std::exception& e) {
        TEV_TRACE(datafiles, "no record of this description: %s", e.what());
        throw DataFileException(DataFileException::corrupt_file);
    }
    lines.seek(header_len);
}

// ---- reading ----------------------------------------------------------------------------------

bool TextFileReader::is_comment(const Tev::CsvRec& rec) const
{
    return traits.comments && !rec.empty() && rec.front().length() > 0 && rec.front()[0] == '#';
}

bool TextFileReader::read_line(Tev::CsvRec& rec, int max_fields, int& count)
{
    for (;;) {
        // Taken anew on each pass, so after skipped comments the position returns to the
        // unfinished line and not to the first comment.
        int8 start = lines.tell();
        bool complete = false;
        try {
            count = lines.read(rec, max_fields, complete);
        } catch (...) {
            // A bad escape in a line still being written waits for its end.
            if (complete)
                throw;
        }
        if (!complete) {
            lines.seek(start);
            return false;
        }
        if (!is_comment(rec))
            return true;
    }
}

int TextFileReader::read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4 key)
{
    if (file_mark)
        *file_mark = false;
    if (remove_mark)
        *remove_mark = false;
    try {
        if (!is_open())
            return read_not_open;
        auto found = descriptions.find(key);
        if (found == descriptions.end())
            return traits.unknown_key_status;
        // The record is reused if it holds this very description object; one made for another
        // description is replaced.
        if (record.is_null() || record->get_desc().get() != found->second.get())
            record = RecordHandle(new Record(found->second, *factory));
        int count = 0;
        if (!read_line(line, -1, count))
            return read_end;
        const Record::values_type& values = record->get_values();
        std::size_t flags = flag_columns();
        // The record's values count a joined text once, as the line does, so the two figures
        // compare directly.
        if (std::size_t(count) != flags + values.size())
            return lines.at_end() ? read_end : read_failed;
        if (stamp_column) {
            last_stamp_text = line[0];
            record->set_stamp(Tev::ZirDate::from_str(last_stamp_text.c_str()));
        } else {
            record->set_stamp(Tev::ZirDate::now());
        }
        record->set_record_no(record_column ? Tev::text_to_ulong(line[flags - 1].c_str()) : 0);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i]->set_text(line[flags + i].c_str());
        return read_record;
    } catch (...) {
        return read_failed;
    }
}

// ---- positions --------------------------------------------------------------------------------

void TextFileReader::seek_data(int8 offset, bool align)
{
    require_file();
    // Within the data: never into the header, at most to the last byte.
    int8 target = std::min(header_len + std::max<int8>(offset, 0), lines.length() - 1);
    // With no data the length is 100 and the minimum 99, a byte of the header, so it is raised
    // again.
    target = std::max(target, header_len);
    lines.seek(target);
    if (!align)
        return;
    if (!traits.align_on_records) {
        int8 line_feed = lines.line_feed_before(target);
        lines.seek(line_feed < 0 ? lines.length() : std::max(line_feed + 1, header_len));
        return;
    }
    // Back to the start of the nearest line that can hold a record.
    for (int8 from = target;;) {
        int8 line_feed = lines.line_feed_before(from);
        if (line_feed < 0 || line_feed <= header_len) {
            lines.seek(header_len);
            return;
        }
        lines.seek(line_feed + 1);
        bool complete = false;
        bool holds_record = true; // a line whose first field fails to decode still is a data line
        try {
            // One stored field is enough for is_comment; the count returned still covers the whole
            // line.
            holds_record = std::size_t(lines.read(line, 1, complete)) > flag_columns() && !is_comment(line);
        } catch (const std::invalid_argument&) {
        }
        if (holds_record) {
            lines.seek(line_feed + 1);
            return;
        }
        // This line feed ends the line before; searching from one byte earlier finds where that
        // line starts, and passes over an empty line.
        from = line_feed - 1;
    }
}

void TextFileReader::index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no)
{
    require_file();
    if (!stamp_column)
        return;
    std::size_t values = make_record(0)->get_values().size();
    std::size_t flags = flag_columns();
    while (!abort) {
        // Taken before read_line skips comments, so the offset may be that of a comment in front
        // of the record, from which reading still arrives at it.
        int8 offset = get_data_pos();
        int count = 0;
        bool more = false;
        try {
            // A decoding error from end_record comes with the line already passed, so the loop
            // goes on to the next line instead of meeting this one forever.
            more = read_line(line, int(flags), count);
        } catch (const std::invalid_argument&) {
            // A line whose escapes do not decode is no record, as reading
            // it says; the index goes on after it.
            continue;
        }
        if (!more)
            return;
        if (std::size_t(count) != flags + values)
            continue;
        DataFileIndexEntry entry;
        entry.stamp = Tev::ZirDate::from_str(line[0].c_str());
        if (record_column) {
            entry.record_no = Tev::text_to_ulong(line[1].c_str());
            if (next_record_no)
                *next_record_no = uint4(entry.record_no) + 1;
        } else if (next_record_no) {
            entry.record_no = (*next_record_no)++;
        } else {
            entry.record_no = 4294967295LL;
        }
        entry.data_offset = offset;
        index.push_back(entry);
    }
}

} // namespace Veyra::Broker
