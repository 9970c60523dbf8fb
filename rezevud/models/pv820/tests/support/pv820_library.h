// The camera's description as the tests need it beside the shipped one: the
// shipped PV820 description whose helps of settings 13 and 14 name files
// outside its library (one climbing out of the folder to a file that is
// there, one absolute), in a library folder of its own.
#pragma once

#include "testsupport/temp_dir.h"

#include <string>

namespace Tev::Rezevud::Testing {

// Writes the library into the directory and gives its folder.
std::string write_pv820_outside_helps(const Tev::Testing::TempDir& dir);

} // namespace Tev::Rezevud::Testing
