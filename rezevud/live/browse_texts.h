// The Wi-Fi network browse's texts: the string section "Browse SSID Dialog"
// (project "Plotwise", version "2.15"), numbered as the dialog uses them.
#pragma once

#include "foundation/local_strings.h"

#include <initializer_list>
#include <string>

namespace Tev::Rezevud {

inline constexpr const char* section_browse_ssid = "Browse SSID Dialog";

namespace BrowseText {
enum : uint4 {
    title = 1,
    start = 2,
    cancel = 3,
    serial_port = 4,
    instructions = 5,
    reading = 6,
    read_failed = 7,
    invalid_device_type = 8,
    conflict_title = 9,
    conflict_purpose = 10,
    start_failed = 11,
    listing_failed = 12,
    addition_failed = 13,
    settings_failed = 14,
    link_failed = 15,
    error_title = 16,
    timed_out = 17,
    security_prompt = 18,
    install_usb_driver = 19,
    // While the local server builds its branch (Start is disabled then).
    connecting = 20,
    searching = 21,
};
} // namespace BrowseText

// Registers the section (idempotent); the program calls it at start.
void register_browse_texts();
const LocalStringLoader& browse_texts();
std::string browse_text(uint4 id);
std::string browse_format(uint4 id, std::initializer_list<const char*> arguments);

} // namespace Tev::Rezevud
