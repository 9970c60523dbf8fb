#include "gui/common_strings.h"

#include "foundation/widget_strings.h"
#include "gui/login_strings.h"

namespace Tev::Gui {

namespace {

const LocalStringLoader::EnglishRow terminal_table[] = {
    {terminal_copy, "Copy to Clip Board", nullptr},
    {terminal_transmit, "Transmit Clip Board", nullptr},
    {terminal_time_stamps, "Time Stamp Each Line", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& terminal_strings()
{
    static auto* section = new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "TerminalBase", terminal_table);
    return *section;
}

void register_string_sections()
{
    common_strings();
    login_strings();
    terminal_strings();
}

} // namespace Tev::Gui
