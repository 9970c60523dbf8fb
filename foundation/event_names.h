// The id of an event registered under its class's full name: "event_started"
// of "Veyra::Device::SettingsEnumerator" is registered as
// "Veyra::Device::SettingsEnumerator::event_started". The class name is then
// written once for all its events, and the joined name, put together at
// compile time, gives the same constant id that register_type gives the
// whole name written out.
#pragma once

#include "foundation/events.h"
#include "foundation/int_types.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace Tev {

// register_type of "class_name::event"; a joined name longer than 255
// characters throws std::length_error (in a constant: does not compile).
constexpr uint4 register_event_type(std::string_view class_name, std::string_view event)
{
    std::array<char, 256> joined{};
    const std::string_view separator = "::";
    const std::size_t length = class_name.size() + separator.size() + event.size();
    if (length > joined.size())
        throw std::length_error("event name too long");
    std::size_t at = 0;
    for (std::string_view part : {class_name, separator, event})
        for (char c : part)
            joined[at++] = c;
    return Event::register_type(std::string_view(joined.data(), length));
}

} // namespace Tev
