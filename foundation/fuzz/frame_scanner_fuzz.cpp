// libFuzzer entry point of the serial packet scanner: any bytes, cut into
// pieces as a serial link delivers them, are consumed piece by piece; every
// frame it reports is within the limit and, except a length-prefixed block,
// has a signature of 0.
#include "foundation/checksums.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces (1 to 256 bytes).
    const std::size_t piece = std::size_t(data[0]) + 1;
    SerialPacketScanner scanner(true);
    for (std::size_t at = 1; at < size;) {
        const uint4 length = uint4(std::min(piece, size - at));
        for (uint4 done = 0; done < length;) {
            int frame_start = -1;
            uint4 position = 0;
            int result = scanner.scan(data + at + done, length - done, frame_start, position);
            if (position == 0 || position > length - done || frame_start < 0 || uint4(frame_start) > length - done)
                std::abort();
            if (scanner.count > SerialPacketScanner::max_frame)
                std::abort();
            if (result == SerialPacketScanner::length_block && scanner.count != scanner.expected_length)
                std::abort();
            if ((result == SerialPacketScanner::pelgram_packet || result == SerialPacketScanner::pelgram_packet_2 ||
                 result == SerialPacketScanner::tunevo_frame) &&
                Tev::calc_sig_for(scanner.frame, scanner.count) != 0)
                std::abort();
            if (result == SerialPacketScanner::nothing && position != length - done)
                std::abort();
            done += position;
        }
        at += length;
    }
    return 0;
}
