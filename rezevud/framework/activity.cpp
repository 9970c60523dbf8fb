/*
 * Holds an activity's two device pointers and gets its attachment number through the source's
 * station on demand.
 */
#include "rezevud/framework/activity.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/model/station.h"

namespace Tev::Rezevud {

ActivityBase::ActivityBase(uint4 kind, DeviceBase* source, DeviceBase* target)
    : kind(kind), source(source), target(target)
{
}

int4 ActivityBase::get_attachment()
{
    // While the source is in no model this stays -1, so a later call tries again.
    if (attachment < 0 && source != nullptr && source->get_station() != nullptr &&
        source->get_station()->get_model() != nullptr)
        attachment = source->get_station()->get_activity_attachment_id(*this);
    return attachment;
}

} // namespace Tev::Rezevud
