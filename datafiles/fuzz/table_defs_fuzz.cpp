// libFuzzer entry point of the table-definition reader: the input is the
// whole file; the reader takes it or refuses it with its read failure or an
// invalid argument, nothing else.
#include "datafiles/table_defs.h"
#include "foundation/packet.h"

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never on disk: the reader finds it among the memory files.
    constexpr const char* path = "/tev-fuzz-memory/tables.tdf";
    Tev::Platform::Testing::set_memory_file(path, data, size);
    // The bytes are the caller's only for this call.
    struct Forget {
        ~Forget() { Tev::Platform::Testing::clear_memory_files(); }
    } forget;
    Tev::Pelgram::Bmp5TableDefHelpers::TableDefs tables;
    try {
        Tev::Pelgram::Bmp5TableDefHelpers::read_table_defs(tables, StrUni(path, true));
    } catch (const Stream::ReadException&) {
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
