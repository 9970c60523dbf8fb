// The device library of the Wi-Fi browse's tests: the shipped YV580
// description (its SSID 81 picks from the networks of 91), configured over
// the protocol asked ("tunevo", "pelgram" with a configuration baud rate,
// or another), beside the fixture library's YV520 (another type the device
// may turn out to be). A folder of its own: the shared fixtures stay as the
// other tests read them.
#pragma once

#include "foundation/shared_ptr.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <string>

namespace Tev::Rezevud::Testing {

class BrowseLibrary {
public:
    static constexpr uint2 yv580_type = 51;
    static constexpr uint2 ssid_setting = 81;
    static constexpr int4 pelgram_baud_rate = 38400;

    explicit BrowseLibrary(const std::string& protocol = "tunevo");

    Tev::Testing::TempDir dir;
    SharedPtr<Tunevo::LibraryManager> library;
};

} // namespace Tev::Rezevud::Testing
