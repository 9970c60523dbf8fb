#include "apps/tunevo/shell/core/update_check.h"

#include "apps/tunevo/dialogs/core/update_choice.h"
#include "foundation/json.h"
#include "update/update_client.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

namespace Tev::Tunevo {

UpdateCheck::UpdateCheck(const SharedPtr<OneShot>& timer, Loader loader, Found found)
    : timer(timer), loader(std::move(loader)), found(std::move(found))
{
}

UpdateCheck::~UpdateCheck()
{
    if (timer) {
        timer->disarm(start_timer);
        timer->disarm(poll_timer);
    }
    close_all();
}

void UpdateCheck::arm()
{
    if (finished || start_timer != 0 || product != nullptr)
        return;
    start_timer = timer->arm(this, start_delay);
}

void UpdateCheck::on_one_shot_fired(uint4 id)
{
    if (id == start_timer) {
        start_timer = 0;
        start();
    } else if (id == poll_timer) {
        poll_timer = 0;
        poll_versions();
    }
}

void UpdateCheck::start()
{
    if (product != nullptr || finished)
        return;
    try {
        // The client gives the product code, the version text and the
        // serial number the service expects of this program.
        SoftwareUpdate::UpdateClient client(update_product_name, StrAsc(), VersionNumber(program_version_text),
                                            StrAsc(), timer);
        if (!library)
            library = loader();
        if (!library)
            throw MsgExcept("no update library");
        StrAsc version = client.get_version().to_str();
        product = library->initialise(update_product_name, client.get_model().c_str(), version.c_str(),
                                      client.get_serial_number().c_str(), 0);
        if (product == nullptr)
            throw MsgExcept("the update library refused the product");
        request = library->get_versions(product);
        if (request == nullptr)
            throw MsgExcept("the update library refused the versions request");
        poll_timer = timer->arm(this, poll_interval);
    } catch (const std::exception&) {
        // Whatever was opened goes, so the next try starts clean.
        close_all();
        start_timer = timer->arm(this, retry_delay);
    }
}

void UpdateCheck::poll_versions()
{
    if (library.is_null() || request == nullptr)
        return;
    // Called from outside while the poll timer waits: that wait is replaced.
    timer->disarm(poll_timer);
    std::int32_t state = UpdateLibrary::state_pending;
    const char* reply = nullptr;
    std::int32_t length = 0;
    library->check_get_versions(request, &state, &reply, &length);
    if (state == UpdateLibrary::state_pending) {
        poll_timer = timer->arm(this, poll_interval);
        return;
    }
    bool newer = false;
    if (state == 1) {
        try {
            Json::Object parsed;
            std::istringstream in(std::string(reply != nullptr ? reply : "", std::size_t(std::max(length, 0))));
            parsed.parse(in);
            UpdateChoice choice = choose_update(parsed, VersionNumber(program_version_text));
            if (!choice.newest.is_null()) {
                newest = choice.newest_version;
                newer = true;
            }
        } catch (const std::exception&) {
            // A reply that does not read ends the check like a failed one.
        }
    }
    close_all();
    finished = true;
    if (newer && found)
        found(newest);
}

void UpdateCheck::close_all()
{
    if (library) {
        if (request != nullptr)
            library->close_get_versions(request);
        if (product != nullptr)
            library->close(product);
    }
    request = nullptr;
    product = nullptr;
    library.clear();
}

} // namespace Tev::Tunevo
