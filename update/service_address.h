// Where the update service is: three base addresses (scheme, host and
// optional port, no trailing "/"), one per server selector, kept as a
// deployment setting and never in the program. A program or a test may set
// an address for the process; otherwise the file named by the environment
// variable TEV_UPDATE_SERVICE_FILE, else "tev/update-service" in the user's
// configuration folder, else /etc/tev/update-service, holds them, one per
// line as the selector's name and the address:
//
//   # the update service
//   production  https://updates.example.net
//   development http://127.0.0.1:8080
//   staging     https://staging.example.net
//
// Blank lines and lines starting with "#" are skipped; names compare without
// letter case; a later line of the same name wins.
#pragma once

#include "foundation/strings.h"

namespace Tev::SoftwareUpdate {

// The update server selector.
enum ServerSelector : int {
    server_production = 0,
    server_development = 1,
    server_staging = 2,
};

class ServiceAddress {
public:
    static constexpr const char* file_variable = "TEV_UPDATE_SERVICE_FILE";
    static constexpr const char* file_name = "update-service";

    // The base address of the selector, read afresh from the file each time
    // unless one was set for the process. Throws Tev::MsgExcept, naming the
    // file, when none is configured (also for an unknown selector) or the
    // address is not an http or https address.
    static StrAsc get(int selector);
    // Sets the selector's address for the process; an empty text goes back
    // to the file. Throws Tev::MsgExcept for an unknown selector or an
    // address that is not http or https.
    static void set(int selector, const StrAsc& address);
    // The selector's name in the file ("production", ...); null for none.
    static const char* selector_name(int selector);
};

} // namespace Tev::SoftwareUpdate
