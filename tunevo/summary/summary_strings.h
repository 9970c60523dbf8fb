// The string sections of the configuration summaries and their converters:
// the texts of settings that a summary could not read, and of conversions
// between catalogue versions that cannot be made.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace Tev::Tunevo::ConfigSummaryStrings {

// The section "Tev::Tunevo::ConfigSummary", its texts supplied.
LocalStringLoader& section();
// Hands the English table to the shared library's sections.
void supply_texts();

enum : uint4 {
    value_out_of_range = 1,    // %1% the out-of-range error's text
    setting_unreadable = 2,    // %1% the error's text
};

} // namespace Tev::Tunevo::ConfigSummaryStrings

namespace Tev::Tunevo::SummaryConverterStrings {

// The section "Tev::Tunevo::SummaryConverterBase", its texts supplied.
LocalStringLoader& section();
void supply_texts();

enum : uint4 {
    source_type_missing = 1,
    no_conversion = 2,              // %1% the source, %2% the target major version
    incompatible_sdc_address = 3,
};

} // namespace Tev::Tunevo::SummaryConverterStrings
