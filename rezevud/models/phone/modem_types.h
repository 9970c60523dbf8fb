// The modem types the data-collection server knows how to drive at the
// server's end of a call: one process-wide list read once from the built-in
// INI text (each section a modem with its "Reset" and "Init" strings, up to
// the section "Supported Modem List", which ends it), in text order.
#pragma once

#include "foundation/strings.h"

#include <vector>

namespace Tev::Rezevud {

struct ModemType {
    StrAsc name;
    StrAsc reset;
    StrAsc init;
};

// The list's text (modem_list_text.cpp).
extern const char* const built_in_modem_list;

// Reads INI text into modem types by the list's rules (the tests read
// other texts with it).
std::vector<ModemType> read_modem_types(const char* text, uint4 length);

// The process-wide list, in the text's order: empty until load_modem_types
// has filled it.
const std::vector<ModemType>& modem_types();
// Fills the list from the built-in text when it is empty; does nothing
// otherwise (the page that offers the list calls it before it fills its
// choice).
void load_modem_types();

// The first entry of that name, letter case aside; null when none. It
// loads the list first, so a look-up never misses for want of it.
const ModemType* find_modem_type(const StrAsc& name);

// The name of every new phone modem.
inline constexpr const char* default_modem_type = "<default modem>";

} // namespace Tev::Rezevud
