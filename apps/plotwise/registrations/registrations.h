// What the planner registers at program start, by explicit calls: the
// string sections of every module it shows texts of. The "write-strings"
// option writes what this registers. (The device models, when they come,
// add their registrations here too.)
#pragma once

namespace Plotwise {

void register_program_texts();

// The device types the palette and the plan reader know, in their order
// (each family's string section before its creators).
void register_device_types();

// The property pages the plan's owners make (apps/plotwise/pages).
void register_pages();

// What the plan's to-do links open (the live device setup).
void register_openers();

} // namespace Plotwise
