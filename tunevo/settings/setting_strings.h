// The string section "Tev::Tunevo::Setting": the texts of a setting's text,
// binary and HTML forms, by number.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

namespace Tev::Tunevo::SettingStrings {

// The section, its texts supplied (translated once a language is loaded).
LocalStringLoader& section();
// Hands the English table to the shared library's sections: the settings'
// part of a program's start-up.
void supply_texts();

enum : uint4 {
    too_many_values = 1,          // %1% the setting
    invalid_prefix_character = 2, // %1% the character, %2% the component
    expected_prefix = 3,          // %1% the prefix, %2% the component
    expected_postfix = 4,         // %1% the postfix, %2% the component
    invalid_component_name = 5,
    value_is_protected = 7,
    // Our own: a yes-or-no value as the settings editor shows it.
    value_true = 101,
    value_false = 102,
};


} // namespace Tev::Tunevo::SettingStrings
