#include "apps/tunevo/devices/peripherals/core/peripheral_rules.h"

#include "apps/tunevo/devices/core/device_base.h"
#include "apps/tunevo/devices/core/description_page_rules.h"
#include "platform/files.h"

#include <array>
#include <string>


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

const LocalStringLoader::EnglishRow nkp_can_table[] = {
    {peripheral_terminal, "Terminal", nullptr},
    {peripheral_send_os, "Send OS", nullptr},
    {peripheral_title, "NKP-CAN Datalogger to CANBus Interface", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow nkp_sio4_table[] = {
    {peripheral_terminal, "Terminal", nullptr},
    {peripheral_send_os, "Send OS", nullptr},
    {peripheral_title, "NKP-SIO4 Serial Input/Output Module", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow tbxm_table[] = {
    {peripheral_terminal, "Terminal", nullptr},
    {peripheral_send_os, "Send OS", nullptr},
    {peripheral_title, "TB6M/TB24M Storage Module", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow dk72a_table[] = {
    {dk72a_send_os, "Send OS", nullptr},
    {dk72a_terminal, "Terminal", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow mfq300_table[] = {
    {mfq300_logger_control, "Logger Control", nullptr},
    {mfq300_data_monitor, "Data Monitor", nullptr},
    {mfq300_send_os, "Send OS", nullptr},
    {mfq300_terminal, "Terminal", nullptr},
    // As registered: no dialog shows it.
    {mfq300_program_files, "MFQ300A/MFQ400 Program Files (*.kx8)|*.kxp|Operating System Files (*.obj)|*.os", nullptr},
    {mfq300_led_note,
     "<p><em>Wait for the LED next to the card slot to turn green\nor to turn off (indicating that the device has "
     "updated its flash\nmemory), then turn the MFQ300A off and then back on again.</em></p>",
     nullptr},
    {mfq300_os_files, "OS files (*.obj)|*.obj|ROM Files (*.rom)|*.rom", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow uhm400_table[] = {
    {uhm400_clock, "Clock", nullptr},
    {uhm400_send_os, "Send OS", nullptr},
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

const LocalStringLoader& nkp_can_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "NKP-CAN", nkp_can_table);
    return *section;
}

const LocalStringLoader& nkp_sio4_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "NKP-SIO4", nkp_sio4_table);
    return *section;
}

const LocalStringLoader& tbxm_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "TBxM", tbxm_table);
    return *section;
}

const LocalStringLoader& dk72a_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DK72A", dk72a_table);
    return *section;
}

const LocalStringLoader& mfq300_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "MFQ300A", mfq300_table);
    return *section;
}

const LocalStringLoader& uhm400_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevUhm40", uhm400_table);
    return *section;
}

void register_peripheral_sections()
{
    dx370_strings();
    ym430_strings();
    nkp_can_strings();
    nkp_sio4_strings();
    tbxm_strings();
    dk72a_strings();
    mfq300_strings();
    uhm400_strings();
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

// ---- the peripherals without pages of their own ---------------------------------

namespace {

constexpr PeripheralType later_types[] = {
    {lf350_model, nullptr, 0, nullptr, nullptr, nullptr, BaudChoice::base, PeripheralLoader::base, nullptr, 0,
     PeripheralPages::base, 0, nullptr, 0},
    {"NKP-CAN", nkp_can_strings, peripheral_title, "Peripheral", "/nkp-can/icon.png", "nkp-can\\connect.html",
     BaudChoice::fixed_9600, PeripheralLoader::qros, "\\nkp-can\\os-instructions.html", 19200,
     PeripheralPages::terminal_then_os, 0, nullptr, 0},
    {"NKP-SIO4", nkp_sio4_strings, peripheral_title, "Peripheral", "/nkp-sio4/icon.png", "nkp-sio4\\connect.html",
     BaudChoice::remembered, PeripheralLoader::srecord_hex, "\\nkp-sio4\\os-instructions.html", 115200,
     PeripheralPages::terminal_then_os, 0, nullptr, 0},
    {"TBxM", tbxm_strings, peripheral_title, "Peripheral", "/tbXm/icon.png", "tbXm\\connect.html",
     BaudChoice::fixed_9600, PeripheralLoader::qros, "\\tbxm\\os-instructions.html", 19200,
     PeripheralPages::terminal_then_os, 0, nullptr, 0},
    {dk72a_model, dk72a_strings, 0, nullptr, nullptr, nullptr, BaudChoice::base, PeripheralLoader::base, nullptr, 0,
     PeripheralPages::os_then_terminal, 0, nullptr, 0},
    {mfq300_model, mfq300_strings, 0, nullptr, nullptr, nullptr, BaudChoice::base, PeripheralLoader::terminal_note,
     "\\mfq300a\\os-instructions.html", 115200, PeripheralPages::base_then_logger_control, 53, "logger", 0},
    {uhm400_model, uhm400_strings, 0, nullptr, nullptr, nullptr, BaudChoice::base, PeripheralLoader::base, nullptr, 0,
     PeripheralPages::base, 0, nullptr, uhm400_clock},
};

std::string upper_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

} // namespace

std::span<const PeripheralType> later_peripheral_types() { return later_types; }

const PeripheralType* find_peripheral_type(std::string_view model)
{
    for (const PeripheralType& type : later_types)
        if (model == type.model)
            return &type;
    return nullptr;
}

std::optional<std::vector<uint4>> peripheral_link_codes(const PeripheralType& type)
{
    if (type.logger_code == 0)
        return std::nullopt;
    return std::vector<uint4>{Tev::Tunevo::link_code_serial, type.logger_code};
}

uint4 peripheral_baud_rate(const PeripheralType& type, uint4 stored)
{
    switch (type.baud) {
    case BaudChoice::fixed_9600:
        return 9600;
    case BaudChoice::remembered:
        return stored == 0 ? 9600 : stored;
    default:
        return stored;
    }
}

std::vector<PeripheralPagePlan> peripheral_pages(const PeripheralType& type)
{
    switch (type.pages) {
    case PeripheralPages::terminal_then_os:
        return {{PeripheralPage::terminal, peripheral_terminal}, {PeripheralPage::send_os, peripheral_send_os}};
    case PeripheralPages::os_then_terminal:
        return {{PeripheralPage::send_os, dk72a_send_os}, {PeripheralPage::terminal, dk72a_terminal}};
    case PeripheralPages::base_then_logger_control:
        return {{PeripheralPage::logger_control, mfq300_logger_control}};
    default:
        return {};
    }
}

StrAsc peripheral_library_path(const StrAsc& folder, std::string_view relative)
{
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= relative.size(); ++i) {
        const char c = i < relative.size() ? relative[i] : '/';
        if (c == '/' || c == '\\') {
            if (part == "..")
                return StrAsc();
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    StrAsc path = folder;
    for (const std::string& wanted : parts) {
        std::string name = wanted;
        std::vector<Tev::Platform::FindData> entries;
        const StrAsc search = Tev::Tunevo::library_file(path, "*");
        if (Tev::Platform::find_files(search.view(), entries)) {
            const std::string key = upper_ascii(wanted);
            bool exact = false;
            for (const auto& entry : entries)
                exact = exact || entry.name == wanted;
            if (!exact)
                for (const auto& entry : entries)
                    if (upper_ascii(entry.name) == key) {
                        name = entry.name;
                        break;
                    }
        }
        path = Tev::Tunevo::library_file(path, name);
    }
    return path;
}

} // namespace Peripherals
