/*
 * Reads two closely related formats with one header routine, the toa6 flag choosing the tag, the
 * source of the types and the decoding traits. The names line fixes the columns, and each later
 * header line must match that count. Units, process and any types from the header are written to
 * the descriptions before finish_open spreads the texts, because the copies made there take them
 * over.
 */
#include "datafiles/toa5_file_reader.h"

#include "foundation/number_format.h"

namespace Veyra::Broker {

namespace {

TextFileReader::Traits traits_of(bool toa6)
{
    TextFileReader::Traits traits;
    traits.unescape = traits.comments = toa6;
    return traits;
}

} // namespace

Toa5FileReader::Toa5FileReader(const ValueFactoryHandle& factory) : Toa5FileReader(factory, false) {}

Toa5FileReader::Toa5FileReader(const ValueFactoryHandle& factory, bool toa6)
    : TextFileReader(factory, traits_of(toa6)), toa6(toa6)
{
}

void Toa5FileReader::open(const StrAsc& file_name, const StrAsc& table_def_file)
{
    try {
        read_header(file_name, table_def_file);
    } catch (...) {
        close();
        throw;
    }
}

void Toa5FileReader::read_header(const StrAsc& file_name, const StrAsc& table_def_file)
{
    // With toa6 the types come from a header line, so the caller's definition file is not read.
    start_open(file_name, toa6 ? StrAsc() : table_def_file);
    if (read_header_line("not enough environment header fields") != 8)
        fail(DataFileException::corrupt_file, "not enough environment header fields");
    if (!header[0].compare_no_case(toa6 ? "TOA6" : "TOA5"))
        fail(DataFileException::corrupt_file, "invalid file format identifier");
    RecordDesc& made = start_desc(header[1], header[7]);
    made.model = header[2];
    made.serial_no = header[3];
    made.os_version = header[4];
    made.program_name = header[5];
    made.program_sig = header[6];

    read_header_line("not enough field names");
    std::size_t next = 0;
    stamp_column = header[next].compare_no_case("TIMESTAMP");
    if (stamp_column)
        ++next;
    // next is 0 or 1 here, so a file without stamps may begin with RECORD; the size test covers a
    // line with the stamp alone.
    record_column = next < header.size() && header[next].compare_no_case("RECORD");
    if (record_column)
        ++next;
    for (; next < header.size(); ++next)
        add_column(header[next]);

    const std::size_t columns = flag_columns() + value_columns();
    auto column_line = [&](const char* missing_text) {
        if (std::size_t(read_header_line(missing_text)) != columns)
            fail(DataFileException::corrupt_file, missing_text);
    };
    column_line("not enough units");
    for (std::size_t i = 0; i < value_columns(); ++i)
        desc().values[i]->units = StrUni(header[flag_columns() + i], true);
    column_line("not enough process strings");
    for (std::size_t i = 0; i < value_columns(); ++i)
        desc().values[i]->process = StrUni(header[flag_columns() + i], true);
    if (toa6) {
        column_line("not enough description values");
        for (std::size_t i = 0; i < value_columns(); ++i) {
            uint4 code = 0, length = 0;
            Tev::data_type_from_name(header[flag_columns() + i].c_str(), code, length);
            uint4 type = Tev::data_type_from_logger_code(code);
            desc().values[i]->data_type = type;
            if (type == Tev::TevAscii && length > 1)
                set_string_length(i, length);
        }
    }
    end_header();
    const Inference doubles{Tev::TevIeee8Lsf, 10};
    // Without an inference, toa6 opens a file that has no data line yet; the other format needs
    // one unless a definition was given.
    finish_open(toa6 ? nullptr : &doubles);
}

bool Toa5FileReader::stamps_use_2400()
{
    const StrAsc& text = last_stamp_text;
    // find gives a figure below the length only on a match. The text is that of the last record
    // read, so before the first one the answer is false.
    return text.find(" 24:00") < text.length() || text.find("T24:00") < text.length();
}

Toa6FileReader::Toa6FileReader(const ValueFactoryHandle& factory) : Toa5FileReader(factory, true) {}

} // namespace Veyra::Broker
