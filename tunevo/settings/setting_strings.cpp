#include "tunevo/settings/setting_strings.h"

#include "foundation/veyratools_strings.h"

namespace Tev::Tunevo::SettingStrings {

namespace {

const LocalStringLoader::EnglishRow english[] = {
    {too_many_values, "Too many values specified for the %1% setting.", "%1% is the setting's name"},
    {invalid_prefix_character, "An invalid character, '%1%', was found while searching for the prefix for %2%.",
     "%1% is the character found, %2% the component's name"},
    {expected_prefix, "Expected the prefix, \"%1%\", before %2%", "%1% is the prefix, %2% the component's name"},
    {expected_postfix, "Expected the postfix, \"%1%\", following the \"%2%\" component.",
     "%1% is the postfix, %2% the component's name"},
    {invalid_component_name, "Invalid component name", nullptr},
    {value_is_protected, "value is protected", "shown instead of a password"},
    {value_true, "True", "a yes-or-no value that is set, as the settings editor shows it"},
    {value_false, "False", "a yes-or-no value that is not set"},
    {0, nullptr, nullptr},
};

} // namespace

const char* const section_name = "Tev::Tunevo::Setting";

void supply_texts() { Veyratools::supply_texts(section_name, english); }

LocalStringLoader& section()
{
    supply_texts();
    return Veyratools::section(section_name);
}

} // namespace Tev::Tunevo::SettingStrings
