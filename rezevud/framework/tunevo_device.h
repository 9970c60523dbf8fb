// The second base of every device model whose settings the planner
// generates for the Tunevo device-configuration protocol: it builds the
// configuration summary that the live setup applies to the real device,
// and hears what the setup read back from it. The device's TunevoTodoItem
// keeps a pointer to this part.
#pragma once

#include "foundation/shared_ptr.h"
#include "tunevo/summary/config_summary.h"

namespace Tev::Rezevud {

class TunevoDevice {
public:
    TunevoDevice() = default;
    virtual ~TunevoDevice() = default;
    TunevoDevice(const TunevoDevice&) = delete;
    TunevoDevice& operator=(const TunevoDevice&) = delete;

    // A new summary of the settings the plan gives the device; the base has
    // none (an empty pointer), as has a model that cannot make one now.
    virtual SharedPtr<Tunevo::ConfigSummary> make_config_summary() { return {}; }
    // The settings read from the real device after a live setup; the base
    // takes nothing from them.
    virtual void on_settings_read(const SharedPtr<Tunevo::ConfigSummary>& summary) { (void)summary; }
};

} // namespace Tev::Rezevud
