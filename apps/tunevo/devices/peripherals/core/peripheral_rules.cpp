#include "apps/tunevo/devices/peripherals/core/peripheral_rules.h"

#include "apps/tunevo/devices/core/device_base.h"


namespace Peripherals {

namespace {

using Tev::LocalStringLoader;

const LocalStringLoader::EnglishRow dx370_table[] = {
    {dx370_program_control, "Program Control", nullptr},
    {dx370_send_os, "Send OS", nullptr},
    {dx370_program_files, "Program Files (*.dv2)|*.dv2", nullptr},
    {dx370_reset_notice,
     "<p><b>The serial number of the DX370 has been reset and must be adjusted\n"
     "in order for the device to function.</b></p>\n"
     "<p>Please enter the serial number that is stamped on the unit in the\n"
     "<tt>Serial No</tt> field and press the <tt>Apply</tt> button.  If your\n"
     "unit does not have a serial number stamp and you do not know the serial\n"
     "number, you can enter any value so that the device will function</p>\n",
     nullptr},
    {dx370_serial_no, "Serial No", nullptr},
    {dx370_apply, "&Apply", nullptr},
    {dx370_commit_failed, "A communication error occurred while trying to set the device serial number", nullptr},
    {dx370_saved, "The serial number has now been saved.  We will now reload the settings", nullptr},
    {dx370_editor, "Setwell", nullptr},
    {dx370_saving, "Saving the serial number, please wait...", nullptr},
    {dx370_missing_setting,
     "The DX370 reports no setting with the identifier %1% (its serial number), so its pages cannot be shown and "
     "the session has ended",
     nullptr},
    {dx370_unreadable_serial, "The serial number the DX370 reports (\"%1%\") is not a number; the session has ended",
     nullptr},
    {dx370_refused_serial, "The DX370 refused the serial number: %1%", nullptr},
    {dx370_reload_failed,
     "The serial number was saved, but the settings could not be read again (%1%); the session has ended", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow ym430_table[] = {
    {ym430_terminal, "Terminal", nullptr},
    {ym430_send_os, "Send OS", nullptr},
    {ym430_description, "YM430 Phone Modem", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& dx370_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevDX370", dx370_table);
    return *section;
}

const LocalStringLoader& ym430_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YM430", ym430_table);
    return *section;
}

void register_peripheral_sections()
{
    dx370_strings();
    ym430_strings();
}

SerialState dx370_serial_state(std::string_view text)
{
    if (text.empty())
        return SerialState::unreadable;
    uint8 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return SerialState::unreadable;
        value = value * 10 + uint8(c - '0');
        // Any larger number is simply not the reset one.
        if (value > 0xFFFFFFFFull)
            return SerialState::normal;
    }
    return value == dx370_reset_serial ? SerialState::reset : SerialState::normal;
}

std::vector<Dx370PagePlan> dx370_pages(SerialState state, bool emulated)
{
    switch (state) {
    case SerialState::reset:
        return {{Dx370Page::serial_no, dx370_serial_no}};
    case SerialState::normal:
        if (emulated)
            return {{Dx370Page::editor, dx370_editor}};
        return {{Dx370Page::program_control, dx370_program_control},
                {Dx370Page::editor, dx370_editor},
                {Dx370Page::send_os, dx370_send_os}};
    default:
        return {};
    }
}

std::vector<uint4> ym430_link_codes(bool) { return {Tev::Tunevo::link_code_serial}; }

std::vector<Ym430PagePlan> ym430_pages() { return {{true, ym430_terminal}, {false, ym430_send_os}}; }

} // namespace Peripherals
