#include "apps/tunevo/osloaders/loader_support.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "tunevo/protocol/frame.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace Tev::OsLoader::LoaderSupport {

StrBin reset_frame(uint2 security_code)
{
    unsigned char message[8] = {0xF2, 19, 0, uint1(security_code >> 8), uint1(security_code & 0xFF), 5, 0, 0};
    uint2 nullifier = calc_sig_nullifier(calc_sig_for(message, 6));
    message[6] = uint1(nullifier >> 8);
    message[7] = uint1(nullifier & 0xFF);
    StrBin frame;
    Tunevo::encode_frame(frame, message, sizeof message);
    return frame;
}

bool scan_reply(SerialPacketScanner& scanner, const void* bytes, uint4 length, uint4& used, ReplyFrame& reply)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    used = 0;
    while (used < length) {
        int frame_start = 0;
        uint4 position = 0;
        int result = scanner.scan(at + used, length - used, frame_start, position);
        used += position;
        if (result == SerialPacketScanner::tunevo_frame && scanner.count > 4) {
            reply.type = scanner.frame[1];
            reply.length = scanner.count;
            // The last two bytes are the signature's.
            reply.first_body = scanner.count > 5 ? int4(scanner.frame[3]) : -1;
            return true;
        }
        if (position == 0)
            break;
    }
    return false;
}

std::string read_image_file(const StrAsc& path, const char* open_failure)
{
    std::unique_ptr<std::FILE, FileCloser> file(open_file(path, StrAsc("rb")));
    if (!file)
        throw Win32::OsException(uint4(errno), open_failure);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, count);
        if (count < sizeof buffer) {
            if (std::ferror(file.get()))
                throw Win32::OsException(uint4(errno), open_failure);
            break;
        }
    }
    return bytes;
}

StrAsc signature_text(uint2 signature, bool upper_case)
{
    char text[24];
    std::snprintf(text, sizeof text, upper_case ? "%u (0x%04X)" : "%u (0x%04x)", unsigned(signature),
                  unsigned(signature));
    return StrAsc(text);
}

StrAsc hex4(uint4 value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(value & 0xFFFF));
    return StrAsc(text);
}

} // namespace Tev::OsLoader::LoaderSupport
