// Binds the network links' families (the YV520, type 61, the YV580, type 62, and the YV310,
// type 23) to the type table; the program calls it at start, after the
// types are registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_netlink_models();

} // namespace Tev::Rezevud
