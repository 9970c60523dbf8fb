// What a terminal does with the bytes a device sends, apart from drawing
// them: the framed packets of the configuration protocol taken out (a frame
// cut between two blocks is held until its end comes), every byte shown
// exported once, and while paused the newest 32768 bytes held for the
// resume. The terminal controls feed it and draw what it hands back.
#pragma once

#include "foundation/checksums.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"

#include <functional>
#include <ostream>
#include <string>

namespace Tev::Tunevo {

class TerminalFeed {
public:
    static constexpr std::size_t held_limit = 32768;
    using Show = std::function<void(const char* bytes, std::size_t count)>;

    // scan_packets: take the framed packets out (a session's link carries
    // them between the terminal's bytes).
    TerminalFeed(bool scan_packets, Show show);

    void receive(const void* bytes, std::size_t count);
    // Resuming shows what was held once; it is not exported again.
    void set_paused(bool paused);
    bool is_paused() const { return paused; }
    // Replaces the export stream (none: exporting ends); the count restarts.
    void set_export_stream(const SharedPtr<std::ostream>& stream);
    const SharedPtr<std::ostream>& get_export_stream() const { return export_stream; }
    uint4 get_bytes_exported() const { return bytes_exported; }
    const std::string& get_held() const { return held; }

private:
    void pass_on(const char* bytes, std::size_t count);

    bool scan_packets;
    Show show;
    bool paused = false;
    std::string held;
    SharedPtr<std::ostream> export_stream;
    uint4 bytes_exported = 0;
    SerialPacketScanner scanner{true};
};

} // namespace Tev::Tunevo
