#include "tunevo/summary/summary_converter.h"

#include "foundation/exceptions.h"
#include "tunevo/settings/manager/validate_factory.h"
#include "tunevo/summary/summary_strings.h"

#include <locale>
#include <optional>
#include <sstream>
#include <string>

namespace Tev::Tunevo {

namespace {

// A signed 32-bit integer at the start of the text (after white space), as
// a stream extraction reads it; none when the text does not start with one.
std::optional<int4> leading_integer(const StrAsc& text)
{
    std::istringstream in(text.to_string());
    in.imbue(std::locale::classic());
    int4 value = 0;
    if (!(in >> value))
        return std::nullopt;
    return value;
}

// Carries a value whose codes above `kept` moved up by `shift`: the new
// setting reads the moved code. A text that does not start with a number is
// carried over unchanged, for the new setting to take or refuse.
void read_moved_code(SettingComp::CompBase& target, const StrAsc& old_text, int4 kept, int4 shift)
{
    auto code = leading_integer(old_text);
    if (!code) {
        target.set_formatted(old_text, false);
        return;
    }
    int4 moved = *code <= kept ? *code : *code + shift;
    target.set_formatted(std::to_string(moved).c_str(), false);
}

void read_moved_setting_code(Setting& target, const Setting& source, int4 kept, int4 shift)
{
    StrAsc old_text = plain_setting_text(source);
    auto code = leading_integer(old_text);
    if (!code) {
        target.read_formatted_str(old_text, false);
        return;
    }
    int4 moved = *code <= kept ? *code : *code + shift;
    target.read_formatted_str(std::to_string(moved).c_str(), false);
}

} // namespace

// ---- SummaryConverterBase ----------------------------------------------------

SummaryConverterBase::SummaryConverterBase(uint1 target_major_version) : target_major_version(target_major_version) {}

SummaryConverterBase::~SummaryConverterBase() = default;

std::unique_ptr<ConfigSummary> SummaryConverterBase::convert(const ConfigSummary& summary)
{
    const SharedPtr<LibraryManager>& library = summary.get_library();
    if (library->find_device_type(summary.get_device_type()) == library->end())
        throw MsgExcept(SummaryConverterStrings::section().get_string(SummaryConverterStrings::source_type_missing));
    std::unique_ptr<ConfigSummary> converted(new ConfigSummary(library, summary.get_device_type(), target_major_version));
    SettingCatalog& catalog = *converted->get_catalog();
    for (const SharedPtr<Setting>& old_setting : summary.get_settings()) {
        auto desc = catalog.find_setting(old_setting->get_desc().get_identifier());
        if (desc == catalog.end())
            continue;
        SharedPtr<Setting> new_setting(new Setting(*desc));
        convert_setting(new_setting, old_setting);
        new_setting->set_version(converted->get_major_version(), converted->get_minor_version());
        converted->settings.push_back(new_setting);
    }
    finish_conversion();
    return converted;
}

void SummaryConverterBase::convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting)
{
    new_setting->read_formatted_str(plain_setting_text(*old_setting), false);
}

void SummaryConverterBase::finish_conversion() {}

// ---- the device families -----------------------------------------------------

void ub760_two_to_three::convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting)
{
    if (old_setting->get_desc().get_identifier() != 3) {
        SummaryConverterBase::convert_setting(new_setting, old_setting);
        return;
    }
    // The QR I/O mode keeps its meaning: major 2's 3, 4 and 5 (modem, the
    // two radio links) are major 3's 5, 6 and 7; shifting them all by three
    // would turn a modem into a radio link.
    const auto code = leading_integer(plain_setting_text(*old_setting));
    if (code && *code >= 3 && *code <= 5)
        new_setting->read_formatted_str(std::to_string(*code + 2).c_str(), false);
    else
        read_moved_setting_code(*new_setting, *old_setting, 2, 3);
}

void lf330_two_to_three::convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting)
{
    if (old_setting->get_desc().get_identifier() == 2)
        read_moved_setting_code(*new_setting, *old_setting, 3, 2);
    else
        SummaryConverterBase::convert_setting(new_setting, old_setting);
}

void kvx700_four_to_five::convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting)
{
    uint2 identifier = old_setting->get_desc().get_identifier();
    if (identifier != 56 && identifier != 57) {
        SummaryConverterBase::convert_setting(new_setting, old_setting);
        return;
    }
    // Side by side while both have components; the new setting's further
    // components keep their defaults.
    auto target = new_setting->begin();
    bool first = true;
    for (auto source = old_setting->begin(); source != old_setting->end() && target != new_setting->end();
         ++source, ++target, first = false) {
        StrAsc old_text = (*source)->get_formatted();
        if (first)
            read_moved_code(**target, old_text, 5, 3);
        else
            (*target)->set_formatted(old_text, false);
    }
}

void jx263_eight_to_seven::convert_setting(const SharedPtr<Setting>& new_setting, const SharedPtr<Setting>& old_setting)
{
    switch (old_setting->get_desc().get_identifier()) {
    case 1: {
        // Firmware 7 knows only SDC addresses 7 and 8.
        int4 address = old_setting->get_component(0)->get_int4();
        if (address != 7 && address != 8)
            throw MsgExcept(
                SummaryConverterStrings::section().get_string(SummaryConverterStrings::incompatible_sdc_address));
        new_setting->get_component(0)->set_int4(address);
        return;
    }
    case 6:
        old_setting_6 = old_setting;
        new_setting_6 = new_setting;
        break;
    case 0:
        old_setting_0 = old_setting;
        new_setting_0 = new_setting;
        break;
    default: break;
    }
    SummaryConverterBase::convert_setting(new_setting, old_setting);
}

void jx263_eight_to_seven::finish_conversion()
{
    if (old_setting_0.is_null() || new_setting_0.is_null() || old_setting_6.is_null() || new_setting_6.is_null())
        return;
    int4 channels = old_setting_6->get_component(0)->get_int4();
    int4 mode = old_setting_0->get_component(0)->get_int4();
    if (channels >= 1 && mode == 3)
        new_setting_0->get_component(0)->set_int4(4);
}

// ---- choosing ----------------------------------------------------------------

std::unique_ptr<SummaryConverterBase> make_summary_converter(uint2 device_type, uint1 from_major, uint1 to_major)
{
    auto pair = [&](uint1 from, uint1 to) { return from_major == from && to_major == to; };
    switch (device_type) {
    case 1:
        if (pair(2, 3))
            return std::make_unique<ub760_two_to_three>(to_major);
        break;
    case 3:
        if (pair(2, 3))
            return std::make_unique<lf330_two_to_three>(to_major);
        break;
    case 12:
    case 15:
    case 18:
        if (pair(4, 5))
            return std::make_unique<kvx700_four_to_five>(to_major);
        break;
    case 14:
        if (pair(7, 8))
            return std::make_unique<SummaryConverterBase>(to_major);
        if (pair(8, 7))
            return std::make_unique<jx263_eight_to_seven>(to_major);
        break;
    case 22:
        if (pair(0, 1))
            return std::make_unique<SummaryConverterBase>(to_major);
        break;
    case 44:
    case 51: return std::make_unique<SummaryConverterBase>(to_major);
    default: break;
    }
    std::string from = std::to_string(from_major);
    std::string to = std::to_string(to_major);
    throw MsgExcept(SummaryConverterStrings::section().format(SummaryConverterStrings::no_conversion,
                                                              {from.c_str(), to.c_str()}));
}

std::unique_ptr<ConfigSummary> convert_summary(const ConfigSummary& summary, uint1 target_major_version)
{
    auto converter = make_summary_converter(summary.get_device_type(), summary.get_major_version(), target_major_version);
    return converter->convert(summary);
}

} // namespace Tev::Tunevo
