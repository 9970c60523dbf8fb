/*
 * Finishes a modem type operation still running when its object is destroyed.
 */
#include "veyra/harvex/modem_type_changes.h"

namespace Veyra::Harvex {

ModemTypeAdder::~ModemTypeAdder()
{
    ModemTypeAdder::finish();
}

ModemTypeChanger::~ModemTypeChanger()
{
    ModemTypeChanger::finish();
}

} // namespace Veyra::Harvex
