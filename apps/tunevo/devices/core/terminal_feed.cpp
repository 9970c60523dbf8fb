/*
 * Sorts a device's bytes into packets and terminal text, then exports the text and either shows or
 * holds it. Both paths of receive lead to pass_on, which writes the export before it looks at the
 * pause. Bytes held during a pause are therefore exported already when set_paused shows them.
 */
#include "apps/tunevo/devices/core/terminal_feed.h"

namespace Tev::Tunevo {

TerminalFeed::TerminalFeed(bool scan_packets_, Show show_) : scan_packets(scan_packets_), show(std::move(show_)) {}

void TerminalFeed::receive(const void* bytes, std::size_t count)
{
    const auto* at = static_cast<const char*>(bytes);
    if (!scan_packets) {
        pass_on(at, count);
        return;
    }
    while (count > 0) {
        // The scanner takes at most up to the end of one frame per call.
        const uint4 piece = count > 0x7FFFFFFFu ? 0x7FFFFFFFu : uint4(count);
        int frame_start = 0;
        uint4 consumed = 0;
        scanner.scan(at, piece, frame_start, consumed);
        if (scanner.other_bytes.length() != 0)
            pass_on(reinterpret_cast<const char*>(scanner.other_bytes.data()), scanner.other_bytes.length());
        // A scan that took nothing would leave at and count unchanged, and the loop would never
        // end.
        if (consumed == 0)
            break;
        at += consumed;
        count -= consumed;
    }
}

void TerminalFeed::pass_on(const char* bytes, std::size_t count)
{
    if (count == 0)
        return;
    if (export_stream) {
        export_stream->write(bytes, std::streamsize(count));
        if (*export_stream)
            bytes_exported += uint4(count);
    }
    if (!paused) {
        show(bytes, count);
        return;
    }
    // A block this large replaces all that was held: of 40000 bytes, the last 32768 stay, starting
    // at offset 7232.
    if (count >= held_limit) {
        held.assign(bytes + (count - held_limit), held_limit);
        return;
    }
    held.append(bytes, count);
    if (held.size() > held_limit)
        held.erase(0, held.size() - held_limit);
}

void TerminalFeed::set_paused(bool paused_)
{
    paused = paused_;
    if (!paused && !held.empty()) {
        std::string resumed;
        // Emptied before show runs, so a call back into this object finds nothing held.
        resumed.swap(held);
        show(resumed.data(), resumed.size());
    }
}

void TerminalFeed::set_export_stream(const SharedPtr<std::ostream>& stream)
{
    export_stream = stream;
    bytes_exported = 0;
}

} // namespace Tev::Tunevo
