// libFuzzer entry point of the text data-file readers (TOA5, TOA6, TOA1, XML,
// mixed arrays), the table-definition reader and the label listings: the
// bytes up to the first NUL become a data file, the rest (when there is any)
// a table-definition file, which the mixed-array reader takes as its label
// listing. Each reader opens the file or refuses it with its exceptions; an
// open reader reads, seeks, indexes, suspends and resumes without throwing
// anything but the index's date failure. The files live in memory: the
// readers open them by name as they would open files on disk.
#include "datafiles/fsl_reader.h"
#include "datafiles/mixed_csv_file_reader.h"
#include "datafiles/table_defs.h"
#include "datafiles/toa1_file_reader.h"
#include "datafiles/toa5_file_reader.h"
#include "datafiles/xml_file_reader.h"
#include "foundation/exceptions.h"
#include "foundation/packet.h"
#include "platform/files.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

using namespace Veyra::Broker;

// Never on disk: the readers find them among the memory files.
constexpr const char* data_path = "/tev-fuzz-memory/data.dat";
constexpr const char* dld_path = "/tev-fuzz-memory/data.dld";
constexpr const char* tdf_path = "/tev-fuzz-memory/tables.tdf";

void exercise(DataFileReader& reader, const char* tdf)
{
    try {
        reader.open(StrAsc(data_path), StrAsc(tdf));
    } catch (const DataFileException&) {
        return;
    } catch (const std::invalid_argument&) {
        return; // TOA6: a type name or an escape in the header
    } catch (const Tev::MsgExcept&) {
        return; // a label listing that cannot be read
    }
    RecordHandle record;
    for (int i = 0; i < 1000 && reader.read_next_record(record, nullptr, nullptr, 0) != DataFileReader::read_end; ++i)
        ;
    reader.seek_last(0);
    reader.read_next_record(record, nullptr, nullptr, 0);
    for (int8 offset : {int8(0), int8(1), reader.get_data_len() / 2, reader.get_data_len()}) {
        reader.seek_data(offset, true);
        reader.read_next_record(record, nullptr, nullptr, 0);
    }
    DataFileIndex index;
    uint4 next = 0;
    reader.seek_data(0, false);
    try {
        reader.index_records(index, std::atomic<bool>{false}, &next);
    } catch (const Tev::MsgExcept&) {
        // a line whose stamp is no date
    }
    reader.suspend();
    bool restarted = false;
    if (reader.resume(restarted))
        reader.read_next_record(record, nullptr, nullptr, 0);
    reader.get_header_sig();
    reader.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    std::size_t data_size = split ? std::size_t(split - data) : size;
    Tev::Platform::Testing::set_memory_file(data_path, data, data_size);
    Tev::Platform::Testing::set_memory_file(dld_path, data, data_size);
    const char* tdf = "";
    if (split) {
        Tev::Platform::Testing::set_memory_file(tdf_path, split + 1, std::size_t(data + size - split - 1));
        tdf = tdf_path;
        Tev::Pelgram::Bmp5TableDefHelpers::TableDefs tables;
        try {
            Tev::Pelgram::Bmp5TableDefHelpers::read_table_defs(tables, StrUni(tdf, true));
        } catch (const Stream::ReadException&) {
        } catch (const std::invalid_argument&) {
        }
    }
    Toa5FileReader toa5;
    exercise(toa5, tdf);
    Toa6FileReader toa6;
    exercise(toa6, "");
    Toa1FileReader toa1;
    exercise(toa1, tdf);
    XmlFileReader xml;
    exercise(xml, "");
    // The rest of the input as the label listing of a mixed-array file.
    MixedCsvFileReader mixed;
    exercise(mixed, tdf);
    FSLReader listing;
    listing.read(StrAsc(data_path));
    listing.read(StrAsc(dld_path));
    listing.get_signature();
    // The bytes are the caller's only for this call.
    Tev::Platform::Testing::clear_memory_files();
    return 0;
}
