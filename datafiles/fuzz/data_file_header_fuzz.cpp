// libFuzzer entry point of the data-file recognition and header checks: the
// bytes up to the first NUL become an existing file (in memory, opened by
// name as a file on disk would be), the rest the new header; every kind's
// check gives one of its codes and never throws.
#include "datafiles/data_file_kind.h"

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr const char* path = "/tev-fuzz-memory/existing.dat";
    const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    std::size_t file_size = split ? std::size_t(split - data) : size;
    Tev::Platform::Testing::set_memory_file(path, data, file_size);
    const std::uint8_t* header = split ? split + 1 : data + size;
    uint4 header_size = uint4(data + size - header);
    for (int4 kind = 0; kind <= 10; ++kind) {
        StrAsc error;
        uint8 position;
        int4 result = Veyra::Broker::check_data_file_header(path, kind, header, header_size, &position, &error, 0);
        if (result < -5 || result > 3)
            std::abort();
    }
    Tev::Platform::Testing::clear_memory_files();
    return 0;
}
