/*
 * Opens a format with two header lines and no type line, driving the inherited opening steps in
 * order and leaving reading to the base. Alignment, suspension and unknown keys differ from the
 * defaults through the traits.
 */
#include "datafiles/toa1_file_reader.h"

#include "foundation/number_format.h"

namespace Veyra::Broker {

namespace {

TextFileReader::Traits toa1_traits()
{
    TextFileReader::Traits traits;
    traits.align_on_records = false;
    traits.keep_suspended = false;
    traits.unknown_key_status = DataFileReader::read_failed;
    return traits;
}

bool is_toa1_tag(const StrAsc& text)
{
    for (const char* tag : {"TOACI1", "TOAQR1", "TOAQRI", "TOARI1"})
        if (text.compare_no_case(tag))
            return true;
    return false;
}

} // namespace

Toa1FileReader::Toa1FileReader(const ValueFactoryHandle& factory) : TextFileReader(factory, toa1_traits()) {}

void Toa1FileReader::open(const StrAsc& file_name, const StrAsc& table_def_file)
{
    try {
        start_open(file_name, table_def_file);
        if (read_header_line("not enough environment header fields") != 3)
            fail(DataFileException::corrupt_file, "not enough environment header fields");
        if (!is_toa1_tag(header[0]))
            fail(DataFileException::corrupt_file, "invalid file format identifier");
        start_desc(header[1], header[2]);
        // The count is tested first, so both names exist when they are compared; exactly two leave
        // a table without values.
        if (read_header_line("not enough field names") < 2 || !header[0].compare_no_case("TMSTAMP") ||
            !header[1].compare_no_case("RECNBR"))
            fail(DataFileException::corrupt_file, "not enough field names");
        stamp_column = record_column = true;
        for (std::size_t i = 2; i < header.size(); ++i)
            add_column(header[i]);
        end_header();
        // Factor 0 makes every inferred text max(64, 0) = 64 characters, whatever its length.
        const Inference floats{Tev::TevIeee4Lsf, 0};
        finish_open(&floats);
    } catch (...) {
        // The file may already be open when a step throws.
        close();
        throw;
    }
}

} // namespace Veyra::Broker
