// The part of the dataloggers that can drive an attached GX800-series
// cellular modem: the modem's layer asks it, through the datalogger's
// cellular layer, for the modem's own settings, which the modem's device
// hands to the live setup as its summary.
#pragma once

#include "foundation/shared_ptr.h"
#include "tunevo/summary/config_summary.h"

namespace Tev::Rezevud {

class Gx800ConfigMaker {
public:
    Gx800ConfigMaker() = default;
    virtual ~Gx800ConfigMaker() = default;
    Gx800ConfigMaker(const Gx800ConfigMaker&) = delete;
    Gx800ConfigMaker& operator=(const Gx800ConfigMaker&) = delete;

    // A new summary holding only the modem's settings, from the
    // datalogger's cellular interface (every datalogger model answers).
    virtual SharedPtr<Tunevo::ConfigSummary> make_gx800_config_summary() = 0;
};

} // namespace Tev::Rezevud
