// The stations of Setwell's tests on the stand-in server: a station whose
// node answers the configuration protocol behind router 4094, one at
// Pelgram address 0, one without a router name, and the script lines that
// build them.
#pragma once

#include <string>
#include <vector>

namespace Setwell::Testing {

// The folder of the device stand-in's model files.
std::string models_dir();
// The fixture device library beside the tree.
std::string library_dir();

// Script lines: "Ridge" (address 9, router "4094", security code 4321, a
// BZ410 node), "Nowhere" (address 0), "Adrift" (no router name), "Locked"
// (address 12 whose node wants code 4321 while the server says 1111).
std::vector<std::string> station_lines();

} // namespace Setwell::Testing
