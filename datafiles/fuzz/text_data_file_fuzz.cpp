// libFuzzer entry point of the text data-file readers (TOA5, TOA6, TOA1, XML,
// mixed arrays), the table-definition reader and the label listings: the
// bytes up to the first NUL become a data file, the rest (when there is any)
// a table-definition file, which the mixed-array reader takes as its label
// listing. Each reader
// opens the file or refuses it with its exceptions; an open reader reads,
// seeks, indexes, suspends and resumes without throwing anything but the
// index's date failure.
#include "datafiles/fsl_reader.h"
#include "datafiles/mixed_csv_file_reader.h"
#include "datafiles/table_defs.h"
#include "datafiles/toa1_file_reader.h"
#include "datafiles/toa5_file_reader.h"
#include "datafiles/xml_file_reader.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/packet.h"
#include "platform/files.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using namespace Veyra::Broker;

void write(const std::string& path, const std::uint8_t* bytes, std::size_t size)
{
    Tev::FilePtr file(std::fopen(path.c_str(), "wb"));
    std::fwrite(bytes, 1, size, file.get());
}

void exercise(DataFileReader& reader, const std::string& data, const std::string& tdf)
{
    try {
        reader.open(StrAsc(data.c_str()), StrAsc(tdf.c_str()));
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
    static const std::string data_path = Tev::Platform::create_temp_file("/tmp", "tev-text-data-fuzz-");
    static const std::string tdf_path = Tev::Platform::create_temp_file("/tmp", "tev-tdf-fuzz-");
    static const std::string dld_path = data_path + ".dld";
    const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    std::size_t data_size = split ? std::size_t(split - data) : size;
    write(data_path, data, data_size);
    write(dld_path, data, data_size);
    std::string tdf;
    if (split) {
        write(tdf_path, split + 1, std::size_t(data + size - split - 1));
        tdf = tdf_path;
        Tev::Pelgram::Bmp5TableDefHelpers::TableDefs tables;
        try {
            Tev::Pelgram::Bmp5TableDefHelpers::read_table_defs(tables, StrUni(tdf.c_str(), true));
        } catch (const Stream::ReadException&) {
        } catch (const std::invalid_argument&) {
        }
    }
    Toa5FileReader toa5;
    exercise(toa5, data_path, tdf);
    Toa6FileReader toa6;
    exercise(toa6, data_path, "");
    Toa1FileReader toa1;
    exercise(toa1, data_path, tdf);
    XmlFileReader xml;
    exercise(xml, data_path, "");
    // The rest of the input as the label listing of a mixed-array file.
    MixedCsvFileReader mixed;
    exercise(mixed, data_path, tdf);
    FSLReader listing;
    listing.read(StrAsc(data_path.c_str()));
    listing.read(StrAsc(dld_path.c_str()));
    listing.get_signature();
    return 0;
}
