#include "apps/plotwise/pages/browse_ssid.h"

#include "apps/plotwise/core/plotwise_texts.h"

#include <stdexcept>
#include <utility>

namespace Plotwise {

namespace {

BrowseSsid& browse_set()
{
    // Set by one explicit call at program start, never destroyed.
    static auto* browse = new BrowseSsid;
    return *browse;
}

} // namespace

void set_browse_ssid(BrowseSsid browse) { browse_set() = std::move(browse); }

BrowseSsidResult browse_ssid(wxWindow* parent, const Tev::StrAsc& ssid, uint2 device_type, uint2 ssid_setting_id)
{
    const BrowseSsid& browse = browse_set();
    if (!browse)
        throw std::runtime_error(section("Properties Dialogue").get_string(3).c_str());
    return browse(parent, ssid, device_type, ssid_setting_id);
}

} // namespace Plotwise
