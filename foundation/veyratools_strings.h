// The string sections of the shared library: the 65 sections of project
// "veyratools" that every deliverable registers by one explicit call at
// start-up, under its own text version ("1.38", or "1.39" in Strandview and
// Setwell).
//
// A section's English table belongs to the module that owns its class. A
// module hands it over with supply_texts, an explicit call of its own (made
// from the module's "supply texts" function, which the program calls at
// start-up beside register_sections, and which the module's own text
// lookup makes as well, so its texts never go missing). Until then the
// section is registered with no texts: the foundation knows the names and
// nothing of the modules above it.
#pragma once

#include "foundation/local_strings.h"

#include <cstddef>

namespace Tev::Veyratools {

inline constexpr const char* project = "veyratools";

// The deliverables, each with its text version of these sections.
enum class Deliverable { tunevo, plotwise, strandview, setwell, tev_update };
const char* text_version(Deliverable deliverable);

// The 65 section names, in the order the process-wide list keeps them.
inline constexpr std::size_t section_count = 65;
extern const char* const section_names[section_count];

// Registers the 65 sections under the deliverable's text version, each with
// the texts supplied so far (the foundation's own among them). Once per
// process: a second call for a deliverable of the same version does
// nothing, one of another version throws std::logic_error. Call it at
// start-up, before threads that may ask for texts are started.
void register_sections(Deliverable deliverable);

// A module's English table for one of the 65 sections (rows as
// LocalStringLoader takes them; the table lives as long as the process).
// Texts supplied after the registration join the registered section; a
// table supplied twice is taken once. Another name throws
// std::invalid_argument.
void supply_texts(const char* section_name, const LocalStringLoader::EnglishRow* table);

// A registered section, for its texts. Asked for before any registration,
// the sections are registered under the reference version ("1.38"), as a
// library that registers nothing of its own (the tests) needs. An unknown
// name throws std::invalid_argument.
LocalStringLoader& section(const char* section_name);

} // namespace Tev::Veyratools
