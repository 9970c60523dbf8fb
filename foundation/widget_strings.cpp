#include "foundation/widget_strings.h"

#include <string>

namespace Tev::WidgetStrings {

namespace {

std::string& current_version()
{
    static std::string value = "2.38";
    return value;
}

} // namespace

void set_version(const char* version) { current_version() = version; }

const char* version() { return current_version().c_str(); }

} // namespace Tev::WidgetStrings
