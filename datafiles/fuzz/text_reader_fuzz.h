// What the text data-file readers' fuzzing entry points share: the input laid
// out as memory files (the bytes up to the first NUL a data file, the rest,
// when there is any, a table-definition file or label listing), and one run
// of a reader over it. Each reader has an entry point of its own, so an input
// pays for one reader's coverage and allocations, not five.
#pragma once

#include "datafiles/data_file_reader.h"
#include "foundation/exceptions.h"
#include "platform/files.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Veyra::Broker::TextReaderFuzz {

// Never on disk: the readers find them among the memory files.
inline constexpr const char* data_path = "/tev-fuzz-memory/data.dat";
inline constexpr const char* dld_path = "/tev-fuzz-memory/data.dld";
inline constexpr const char* tdf_path = "/tev-fuzz-memory/tables.tdf";

// Lays an input out as memory files for the life of the object (the bytes
// are the caller's only for the call).
class MemoryInput {
public:
    MemoryInput(const std::uint8_t* data, std::size_t size)
    {
        const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
        std::size_t data_size = split ? std::size_t(split - data) : size;
        Tev::Platform::Testing::set_memory_file(data_path, data, data_size);
        Tev::Platform::Testing::set_memory_file(dld_path, data, data_size);
        if (split) {
            Tev::Platform::Testing::set_memory_file(tdf_path, split + 1, std::size_t(data + size - split - 1));
            second = tdf_path;
        }
    }
    ~MemoryInput() { Tev::Platform::Testing::clear_memory_files(); }
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

    // The path of the bytes after the NUL, or "" when the input has none.
    const char* second = "";
};

// Opens the data file with the reader or lets the reader refuse it with its
// exceptions; an open reader reads, seeks, indexes, suspends and resumes
// without throwing anything but the index's date failure.
inline void exercise(DataFileReader& reader, const char* second_file)
{
    try {
        reader.open(StrAsc(data_path), StrAsc(second_file));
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

// The entry point of one reader class: the data file, and the second file
// as its table definitions or label listing where the reader takes one.
template <typename Reader, bool takes_second_file>
int run_reader(const std::uint8_t* data, std::size_t size)
{
    MemoryInput input(data, size);
    Reader reader;
    exercise(reader, takes_second_file ? input.second : "");
    return 0;
}

} // namespace Veyra::Broker::TextReaderFuzz
