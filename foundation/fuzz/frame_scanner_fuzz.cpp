// Fuzzing entry point of the serial frame scanner: any byte stream, handed
// over whole or in pieces of any size, gives the same frames, each within
// the frame limit, and a framed packet is only ever one whose signature
// checks.
#include "foundation/checksums.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Found {
    int result;
    std::string bytes;
    bool operator==(const Found&) const = default;
};

// Scans the stream in pieces whose sizes come from `sizes` in turn (0 stands
// for the whole rest) and returns every frame found.
std::vector<Found> scan_all(const std::uint8_t* data, std::size_t size, const std::vector<std::size_t>& sizes)
{
    SerialPacketScanner scanner(true);
    std::vector<Found> found;
    std::size_t at = 0;
    for (std::size_t piece = 0; at < size; ++piece) {
        std::size_t take = sizes.empty() ? 0 : sizes[piece % sizes.size()];
        std::size_t end = take == 0 || take > size - at ? size : at + take;
        while (at < end) {
            int frame_start = -1;
            uint4 position = 0;
            auto result = scanner.scan(data + at, uint4(end - at), frame_start, position);
            if (position == 0 || position > end - at || scanner.count > SerialPacketScanner::max_frame)
                std::abort();
            if (frame_start < 0 || uint4(frame_start) >= position)
                std::abort();
            if (result == SerialPacketScanner::nothing && position != end - at)
                std::abort();   // a scan without a frame takes every byte
            if (result != SerialPacketScanner::nothing) {
                if (result == SerialPacketScanner::length_block) {
                    if (scanner.count != scanner.expected_length || scanner.count < 8)
                        std::abort();
                } else if (Tev::calc_sig_for(scanner.frame, scanner.count) != 0) {
                    std::abort();
                }
                found.push_back({result, std::string(reinterpret_cast<const char*>(scanner.frame), scanner.count)});
            }
            at += position;
        }
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the piece sizes of the second scan.
    if (size == 0)
        return 0;
    unsigned pattern = data[0];
    ++data;
    --size;
    std::vector<std::size_t> sizes{1 + pattern % 7, 1 + pattern / 7 % 5, 1, 1 + pattern % 3};
    if (scan_all(data, size, {}) != scan_all(data, size, sizes))
        std::abort();
    return 0;
}
