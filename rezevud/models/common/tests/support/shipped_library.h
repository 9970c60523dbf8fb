// The device library that ships with the programs, as the summaries'
// library while a ShippedLibrary lives: the planner's tests make their
// summaries from the files a user's planner reads.
#pragma once

#include "foundation/shared_ptr.h"
#include "tunevo/library/library_manager.h"

namespace Tev::Rezevud::Testing {

// Its folder in the source tree.
const char* shipped_library_folder();

class ShippedLibrary {
public:
    ShippedLibrary();
    ~ShippedLibrary();
    ShippedLibrary(const ShippedLibrary&) = delete;
    ShippedLibrary& operator=(const ShippedLibrary&) = delete;

    SharedPtr<Tunevo::LibraryManager> library;
};

} // namespace Tev::Rezevud::Testing
