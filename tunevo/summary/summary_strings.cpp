#include "tunevo/summary/summary_strings.h"

#include "foundation/veyratools_strings.h"

namespace Tev::Tunevo {

namespace {

const LocalStringLoader::EnglishRow config_summary_english[] = {
    {ConfigSummaryStrings::value_out_of_range, "The setting, %1%, has a value that is out of range", nullptr},
    {ConfigSummaryStrings::setting_unreadable, "Failed to read a setting: %1%", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow summary_converter_english[] = {
    {SummaryConverterStrings::source_type_missing, "Unable to locate the source device type", nullptr},
    {SummaryConverterStrings::no_conversion,
     "There is no conversion defined between major version %1% and major version %2% for this device.",
     "%1% is the source major version and %2% is the destination major version"},
    {SummaryConverterStrings::incompatible_sdc_address, "The summary is using an incompatible SDC address for this OS",
     nullptr},
    {0, nullptr, nullptr},
};

const char* const config_summary_section = "Tev::Tunevo::ConfigSummary";
const char* const summary_converter_section = "Tev::Tunevo::SummaryConverterBase";

} // namespace

void ConfigSummaryStrings::supply_texts() { Veyratools::supply_texts(config_summary_section, config_summary_english); }

LocalStringLoader& ConfigSummaryStrings::section()
{
    supply_texts();
    return Veyratools::section(config_summary_section);
}

void SummaryConverterStrings::supply_texts()
{
    Veyratools::supply_texts(summary_converter_section, summary_converter_english);
}

LocalStringLoader& SummaryConverterStrings::section()
{
    supply_texts();
    return Veyratools::section(summary_converter_section);
}

} // namespace Tev::Tunevo
