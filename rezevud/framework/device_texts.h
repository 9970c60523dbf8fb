// The string sections of the device framework and of the device families
// (project "Plotwise", version "2.15"): the device descriptions'
// "Tev::Rezevud::DeviceBase", the data activities' "Generic Activity" and
// "Scheduled Poll Activity", and one section per family with the texts of
// its descriptions (a family's models add the rest of their texts to it
// with add_english). rezevud_strings.h's section() finds them too.
#pragma once

#include "foundation/local_strings.h"

namespace Tev::Rezevud {

inline constexpr const char* section_device_base = "Tev::Rezevud::DeviceBase";
inline constexpr const char* section_generic_activity = "Generic Activity";
inline constexpr const char* section_scheduled_poll = "Scheduled Poll Activity";

// Registers every section of this file (idempotent).
void register_device_texts();

// A section of this file, registered first when needed; null for a name
// that is not one of them.
const LocalStringLoader* find_device_text_section(const char* name);

// Adds a family's English texts to its section; std::invalid_argument for a
// section of another name.
void add_device_texts(const char* section, const LocalStringLoader::EnglishRow* texts);

} // namespace Tev::Rezevud
