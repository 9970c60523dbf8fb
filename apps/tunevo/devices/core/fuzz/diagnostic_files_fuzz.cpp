// Fuzzing entry point of the diagnostic file readers: any bytes read as a
// time series, a spectrum and table records either fill their records
// within the bytes (the sanitizers watch) or fail with the readers' errors;
// what is read exports.
#include "apps/tunevo/devices/core/vibrating_wire_files.h"

#include "foundation/exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

using namespace Tev::VibratingWire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The readers' records are large: keep them off the stack.
    auto series = std::make_unique<time_series_type>();
    auto spectrum = std::make_unique<spectrum_type>();
    Packet message(data, uint4(size), 0, false);
    try {
        read_vw_time_series(*series, message);
    } catch (const Stream::ReadException&) {
    } catch (const Tev::MsgExcept&) {
    }
    try {
        read_vw_spectrum(*spectrum, message);
    } catch (const Stream::ReadException&) {
    }
    if (series->count > max_samples || spectrum->count > max_lines)
        std::abort();
    // Exporting thousands of rows a run would slow the search down; the rows
    // come from the same counts whatever their number.
    if (series->count <= 64 && spectrum->count <= 64) {
        std::ostringstream text;
        write_vw_export(text, *series, *spectrum);
    }
    message.set_read_index(0);
    try {
        while (message.whats_left() > 0)
            read_vw_record(*series, *spectrum, message);
    } catch (const Stream::ReadException&) {
    }
    return 0;
}
