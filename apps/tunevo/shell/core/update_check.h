// UpdateCheck: the main frame's one check per run for a newer Tunevo. 3000 ms
// after it is armed it loads the update library, opens the product and asks
// for the versions list, then polls the request every 250 ms until the
// library answers. A newer version with a release date is handed to the
// frame once; any final status closes the request and the product and
// releases the library, and nothing more is asked in this run. A library
// that cannot be loaded, or a call that throws, is tried again after
// 5000 ms without a word to the user; a reply that does not read ends the
// check as quietly.
//
// The clock and the library come in from outside: the frame gives its timer
// service and the library's loader, tests a virtual clock and a library of
// their own. GUI thread only.
#pragma once

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"
#include "update/update_library_loader.h"

#include <functional>

namespace Tev::Tunevo {

// The running program as the update service knows it.
inline constexpr const char* update_product_name = "Tunevo";
inline constexpr const char* program_version_text = "2.25.00.20";

class UpdateCheck : public OneShotClient {
public:
    static constexpr uint4 start_delay = 3000;
    static constexpr uint4 retry_delay = 5000;
    static constexpr uint4 poll_interval = 250;

    // Loads and binds the library, or throws.
    using Loader = std::function<SharedPtr<UpdateLibraryLoader>()>;
    // Told of the newest newer version once the list is read.
    using Found = std::function<void(const VersionNumber& newest)>;

    UpdateCheck(const SharedPtr<OneShot>& timer, Loader loader, Found found);
    // Disarms both timers, closes what is open and releases the library.
    ~UpdateCheck() override;
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Arms the first start.
    void arm();
    void on_one_shot_fired(uint4 id) override;

    // The highest newer version found; empty when none.
    const VersionNumber& get_newest() const { return newest; }
    bool is_finished() const { return finished; }
    bool holds_library() const { return !library.is_null(); }
    bool start_armed() const { return start_timer != 0; }
    bool poll_armed() const { return poll_timer != 0; }
    // One poll of the pending request: the poll timer's step, also the
    // frame's poll_versions. Nothing happens while no request is open.
    void poll_versions();

private:
    void start();
    // Closes the request and the product and lets the library go.
    void close_all();

    SharedPtr<OneShot> timer;
    Loader loader;
    Found found;
    uint4 start_timer = 0;
    uint4 poll_timer = 0;
    SharedPtr<UpdateLibraryLoader> library;
    void* product = nullptr;
    void* request = nullptr;
    VersionNumber newest;
    bool finished = false;
};

} // namespace Tev::Tunevo
