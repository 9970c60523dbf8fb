// Fuzzing entry point of the boot-loader image check: whatever the header's
// lengths say, it reads nothing past the bytes (the sanitizer build sees
// that), returns one of its texts, and a sound image sends no more than
// the file holds.
#include "apps/tunevo/osloaders/qrterm_loader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the size, so a read past it is seen.
    std::vector<unsigned char> bytes(data, data + size);
    uint4 send_size = 0;
    uint4 failure = Tev::OsLoader::check_boot_image(bytes.data(), bytes.size(), send_size);
    check(failure <= Tev::OsLoader::LoaderTexts::qrterm_already_cancelling);
    if (failure == 0)
        check(send_size >= 10 && send_size <= size);
    return 0;
}
