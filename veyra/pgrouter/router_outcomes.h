// The outcomes that the pinger and the router resetter report, one numbering
// for both (the pinger adds its own 9 and 10), and the outcome a failure of
// the router-client base becomes.
#pragma once

#include "foundation/int_types.h"
#include "veyra/pgrouter/pgrouter_base.h"

namespace Veyra::PgRouter {

struct RouterOutcome {
    enum : uint4 {
        unknown = 0,
        success = 1,
        invalid_logon = 2,
        invalid_router = 3,
        security_blocked = 4,
        session_failed = 5,
        comm_failed = 6,
        unsupported = 7,
        invalid_address = 8,
    };

    // A log-on the client may not make in clear counts as a refused one.
    static uint4 of_router_failure(uint4 code)
    {
        static const uint4 outcomes[] = {unknown,     invalid_logon,    session_failed, invalid_router,
                                         unsupported, security_blocked, invalid_logon};
        return by_code(outcomes, code);
    }
};

} // namespace Veyra::PgRouter
