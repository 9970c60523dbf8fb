// The device library of the live setup's tests: the fixture library's
// yv520.dd and yv310.dd (their catalogues unchanged) with the attributes the
// setup reads: YV520 configured over Pelgram with encryption, both
// instructions pages and no factory defaults, YV310 over Tunevo framing at a forced 9600 baud. The
// shared files stay as Tunevo's tests read them; this copy lives in a
// folder of its own and is the summaries' library while it lives.
#pragma once

#include "foundation/shared_ptr.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"

#include <string>

namespace Tev::Rezevud::Testing {

class LiveLibrary {
public:
    LiveLibrary();
    ~LiveLibrary();
    LiveLibrary(const LiveLibrary&) = delete;
    LiveLibrary& operator=(const LiveLibrary&) = delete;

    std::string folder() const { return (dir / "lib").string(); }

    Tev::Testing::TempDir dir;
    SharedPtr<Tunevo::LibraryManager> library;
};

// A device model of the device stand-in's format: every setting of the
// description's catalogue at its default, with the security code.
std::string catalogue_model_json(const SharedPtr<Tunevo::LibraryManager>& library, uint2 device_type, uint1 major,
                                 uint2 security_code);
// The value bytes of a setting (hex), as a set-settings record holds them.
std::string setting_hex(Tunevo::Setting& setting);
// A committed device model of the stand-in (standins/tunevo_device/models).
std::string standin_model_path(const std::string& name);
// That model written into the folder with another security code.
std::string model_with_security_code(const Tev::Testing::TempDir& dir, const std::string& name, uint2 code);

} // namespace Tev::Rezevud::Testing
