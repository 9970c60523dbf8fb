// Binds the phone modems (YM410, YM430, YM560, the generic modem and the
// YM580) to the type table and adds their texts to the "PhoneModem"
// section; the program calls it at start, after the types are registered.
// Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_phone_models();

} // namespace Tev::Rezevud
