// Fuzzing entry point of the final-storage decoders: any bytes, with the
// first byte choosing how many of the rest count as available, are decoded
// to text (a clear refusal or at most the bytes available used) and to a
// float (kind 6 exactly when the text decoder found too few bytes for the
// value's own layout); the sanitizer build catches a read past them. The
// FS3 and FP4 decoders run over the rest when it is long enough.
#include "foundation/exceptions.h"
#include "foundation/number_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    uint4 available = std::min<uint4>(data[0] & 7, uint4(size - 1));
    // A copy of exactly the available bytes, so that a read beyond is caught.
    std::unique_ptr<uint1[]> bytes(new uint1[available ? available : 1]);
    std::memcpy(bytes.get(), data + 1, available);
    Tev::StrAsc text;
    int used = 0;
    bool short_input = false;
    try {
        Tev::fsf_to_text(text, bytes.get(), available, used);
        if (used != 2 && used != 4)
            std::abort();
        if (uint4(used) > available)
            std::abort();
    } catch (const Tev::MsgExcept& e) {
        short_input = std::strcmp(e.what(), "Not enough characters for FSF conversion") == 0;
    }
    int kind = 0;
    Tev::fsf_to_float(bytes.get(), available, kind);
    if (kind < 1 || kind > 8)
        std::abort();
    if (available < 2 && (kind != 6 || !short_input))
        std::abort();
    if (available >= 3) {
        Tev::fs3_to_text(text, bytes.get());
        Tev::fs3_to_double(bytes.get());
    }
    if (available >= 4) {
        Tev::fp4_to_text(text, bytes.get());
        try {
            std::array<uint1, 4> again = Tev::float_to_fp4(Tev::fp4_to_double(bytes.get()));
            (void)again;
        } catch (const std::out_of_range&) {
        }
    }
    return 0;
}
