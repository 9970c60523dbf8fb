// libFuzzer entry point of the TOB1, TOB2 and TOB3 reader: the input is the
// whole file. The reader opens it or refuses it with its header texts; an
// open reader reads, seeks, indexes, suspends and resumes. Reading answers
// codes and never throws; the positioning operations throw only the texts
// they are documented with (a ring whose frames cannot be found, a frame
// that is not valid, no frames at all). The file lives in memory: the reader
// opens it by name as it would a file on disk.
#include "datafiles/tob_file_reader.h"
#include "platform/files.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

using namespace Veyra::Broker;

// Reads every record (a bounded number of calls); none may throw.
void read_all(DataFileReader& reader, RecordHandle& record)
{
    try {
        for (int i = 0; i < 2000 && reader.read_next_record(record, nullptr, nullptr, 0) != DataFileReader::read_end;
             ++i)
            ;
    } catch (...) {
        std::abort();
    }
}

template <typename Operation>
void quietly(Operation operation)
{
    try {
        operation();
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr const char* path = "/tev-fuzz-memory/data.tob";
    Tev::Platform::Testing::set_memory_file(path, data, size);
    // The bytes are the caller's only for this call.
    struct Forget {
        ~Forget() { Tev::Platform::Testing::clear_memory_files(); }
    } forget;
    TobFileReader reader;
    try {
        reader.open(StrAsc(path), StrAsc());
    } catch (const std::exception&) {
        return 0;
    }
    RecordHandle record;
    read_all(reader, record);
    quietly([&] { reader.seek_last(0); });
    read_all(reader, record);
    int8 length = 0;
    quietly([&] { length = reader.get_data_len(); });
    for (int8 offset : {int8(-1), int8(0), int8(13), length / 2, length - 1, length}) {
        quietly([&] { reader.seek_data(offset, true); });
        read_all(reader, record);
    }
    quietly([&] { reader.prepare(); });
    DataFileIndex index;
    uint4 next = 0;
    quietly([&] { reader.index_records(index, std::atomic<bool>{false}, &next); });
    reader.suspend();
    bool restarted = false;
    if (reader.resume(restarted))
        read_all(reader, record);
    quietly([&] { reader.get_header_sig(); });
    return 0;
}
