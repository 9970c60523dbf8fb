// The texts of the operations on the server as a whole: their string
// sections of project "veyratools" ("Veyra::Harvex::..."), handed to the
// shared library's sections by one explicit call.
#pragma once

#include "foundation/local_strings.h"

namespace Veyra::Harvex {

extern const char* const section_settings_setter;
extern const char* const section_device_adder;
// The network-map description's column heads.
extern const char* const section_map_maker;
extern const char* const section_network_locker;
extern const char* const section_branch_mover;
extern const char* const section_map_changer;

// Hands the English tables of this module's sections over (programs call it
// at start-up beside the sections' registration; idempotent).
void supply_texts();
// One of this module's sections, its texts supplied.
const Tev::LocalStringLoader& section(const char* name);

} // namespace Veyra::Harvex
