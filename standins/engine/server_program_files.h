// The programs of the stand-in's loggers, kept in their file stores
// (server_files.h), and the commands that move them, on a device session:
//   232 {tran, uint1 last, uint4 n, n bytes, uint1 0, first only: str name,
//        uint1, uint1, uint1}   233 {tran, 0} for each fragment; after the
//        last: 234 {tran, 1, bytes, total}, 385 {tran, 1} (compiling), 385
//        {tran, 2} (awaiting table definitions), then 234 {tran, the
//        device's compile code (0 unless scripted), bytes, total, code 12:
//        [str text]}; code 0 stores the program and makes it the running one
//   1029 {tran}                 a transfer of that number ends with 234 {tran,
//                               8, 0, 0}
//   235 {tran, uint1, uint4}    236 {tran, 0 (last) or 1 (more), bstr of at
//                               most 2048 bytes of the running program}; 3
//                               without bytes when there is none
//   237 {tran, uint1}           the next 236
//   1001 {tran, str station}    1002 {tran, 1, uint1 flag, uint4, uint4, str
//                               text} as scripted for the device (a
//                               station name sent becomes its text); 3
//                               alone when nothing is
// An outcome fault replaces the code of 233 (232), of the first 236 (235)
// and the outcome of 1002 (1001). A command too short to read, or on a
// session without a device, is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_files.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 program_fragment = 232;
constexpr uint4 program_fragment_ack = 233;
constexpr uint4 program_status = 234;
constexpr uint4 receive_program = 235;
constexpr uint4 program_block = 236;
constexpr uint4 next_program_block = 237;
constexpr uint4 program_extended_status = 385;
constexpr uint4 cancel_program = 1029;
constexpr uint4 identify_station = 1001;
constexpr uint4 station_identity = 1002;
} // namespace MessageType

class ServerProgramFiles {
public:
    struct Compile {
        uint4 code = 0;   // 0 compiled
        bool has_text = false;
        std::string text;
    };
    struct Identity {
        uint1 flag = 0;
        uint4 first = 0;
        uint4 second = 0;
        std::string text;
    };

    explicit ServerProgramFiles(ServerFiles& files) : files(files) {}

    // The program the logger runs (stored in its file store).
    void set_running(const StrUni& device, const ServerFiles::File& program);
    // How the device's next compiles end.
    void set_compile(const StrUni& device, const Compile& compile);
    void set_identity(const StrUni& device, const Identity& identity);

    void install(ServerCore& core);

private:
    struct Upload {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string device;
        std::string name;
        std::string bytes;
    };
    struct Download {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string bytes;
        std::size_t sent = 0;
    };

    void fragment(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void finish_upload(ServerCore& core, Link& link, const Upload& upload);
    void cancel(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void receive(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void next_block(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void send_block(ServerCore& core, Download& download, uint4 code_if_first);
    void identify(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);

    ServerFiles& files;
    std::map<std::string, std::string> running;
    std::map<std::string, Compile> compiles;
    std::map<std::string, Identity> identities;
    std::vector<Upload> uploads;
    std::vector<Download> downloads;
};

} // namespace Standin
