/*
 * Installs the source tree's device library for the summaries when a ShippedLibrary is constructed
 * and clears that setting when it is destroyed.
 */
#include "rezevud/models/common/tests/support/shipped_library.h"

#include "rezevud/models/common/summary_kit.h"

namespace Tev::Rezevud::Testing {

const char* shipped_library_folder()
{
    return TEV_SOURCE_DIR "/standins/device_library/en/v2";
}

ShippedLibrary::ShippedLibrary() : library(new Tunevo::LibraryManager(shipped_library_folder()))
{
    set_summary_library(library);
}

ShippedLibrary::~ShippedLibrary()
{
    set_summary_library({});
}

} // namespace Tev::Rezevud::Testing
