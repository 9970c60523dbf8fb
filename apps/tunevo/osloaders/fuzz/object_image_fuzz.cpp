// Fuzzing entry point of the object image check: it reads nothing past the
// bytes, and a sound image's signature is the signature of the whole file.
#include "apps/tunevo/osloaders/qros_loader.h"
#include "foundation/checksums.h"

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
    std::vector<unsigned char> bytes(data, data + size);
    Tev::OsLoader::ObjectImage image;
    uint4 failure = Tev::OsLoader::check_object_image(bytes.data(), bytes.size(), image);
    if (failure == 0) {
        check(image.file_signature == Tev::calc_sig_for(bytes.data(), uint4(size)));
        check(image.device_code == 0 || image.model_text.length() + 0x3FE2 <= size ||
              image.model_text.length() + 0x1FFB2 <= size);
    }
    return 0;
}
