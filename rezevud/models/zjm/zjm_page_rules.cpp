/*
 * Answers the measurement page's questions from plain values and from the device library's
 * catalogue, holding no window state. Catalogue queries run down one chain, from catalogue to
 * setting to component, and a failure on the way comes back as an empty pointer, then as an empty
 * list or no help. The channel checks ask the enabling rule first, so messages and enabled
 * controls follow the same conditions. Message texts come from one shared section, completed the
 * first time a text is needed.
 */
#include "rezevud/models/zjm/zjm_page_rules.h"

#include "foundation/html.h"
#include "foundation/trace.h"
#include "gui/core/html_links.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/common/summary_kit.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settings/setting_desc.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <string>

namespace Tev::Rezevud {

namespace {

// Ids, not positions, tie a row to the code that asks for it: 11, 15, 41 and 60 are raised below.
// The \xc2\xb2 escapes are the UTF-8 bytes of a superscript two. A hex escape swallows hex digits
// directly after it, so a text with a letter a to f in that place has to be split into two
// literals.
const LocalStringLoader::EnglishRow zjm_page_texts[] = {
    {11, "Invalid name specified for channel %1%.", nullptr},
    {15, "The upper frequency limit on channel %1% must be greater than the lower frequency limit.", nullptr},
    {41, "Channel %1% units string is too long.", nullptr},
    {6, "Measurement Interval:", nullptr},
    {7,
     "<p><b>Measurement Interval</b></p>\n<p>Specifies the rate at which the device will perform measurements on all "
     "channels.</p>",
     nullptr},
    {8, "Channel", nullptr},
    {9, "Enabled", nullptr},
    {10, "Channel Name:", nullptr},
    {12, "Excitation:", nullptr},
    {13, "Frequency Limits:", nullptr},
    {14, "To", nullptr},
    {16, "Thermistor Enabled", nullptr},
    {17, "Thermistor Coef A:", nullptr},
    {18, "B:", nullptr},
    {19, "C:", nullptr},
    {20, "Configure ZJM Measurements", nullptr},
    {21,
     "<p><b>Configure Measurements</b></p>\n<p>Controls whether the Plotwise will generate measurement related "
     "settings for the\nZJM.  If this property is unchecked, the Plotwise will generare only settings that\ndeal "
     "with communication.</p>",
     nullptr},
    {22, "Calculate Engineering Output", nullptr},
    {23, "Use Digits", nullptr},
    {24, "Use Baseline Offsets", nullptr},
    {25, "Use Ambient Pressure Correction", nullptr},
    {26, "Frequency/Digits Baseline:", nullptr},
    {27, "Temperature Baseline:", nullptr},
    {28, "Coefficient f\xc2\xb2\\d\xc2\xb2:", nullptr},
    {29, "f\\d:", nullptr},
    {30, "Const:", nullptr},
    {31, "Coefficient t\xc2\xb2:", nullptr},
    {32, "t:", nullptr},
    {33, "Hybrid:", nullptr},
    {34, "Units:", nullptr},
    // Ours: a decimal that does not read is never saved as 0.
    {60, "Channel %1%: \"%2%\" is not a number.", nullptr},
    {0, nullptr, nullptr},
};

// The static's initialiser runs once, on the first call, so the page's rows are added a single
// time. They go in before the lookup so that the section handed out already holds them.
const LocalStringLoader& page_texts()
{
    static const LocalStringLoader* section = [] {
        add_device_texts(section_zjm, zjm_page_texts);
        return find_device_text_section(section_zjm);
    }();
    return *section;
}

// Compares the ASCII ranges directly, so no locale can let an accented letter into a channel name.
bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

PageMessage channel_message(uint4 id, std::size_t channel)
{
    const std::string number = std::to_string(channel);
    return {id, page_texts().format(id, {number.c_str()})};
}

SharedPtr<Tunevo::SettingCatalog> find_zjm_catalog()
{
    try {
        const SharedPtr<Tunevo::LibraryManager>& library = get_summary_library();
        if (!library)
            return {};
        return library->find_catalog(64, 1);
    } catch (const std::exception&) {
        return {};
    }
}

// An absent catalogue, an id it lacks and a lookup that throws all give the same empty pointer, so
// callers have one case to test.
SharedPtr<Tunevo::SettingDesc> find_setting_desc(uint2 setting_id)
{
    try {
        SharedPtr<Tunevo::SettingCatalog> catalog = find_zjm_catalog();
        if (!catalog)
            return {};
        auto found = catalog->find_setting(setting_id);
        if (found == catalog->end())
            return {};
        return *found;
    } catch (const std::exception&) {
        return {};
    }
}

// The result is a bare pointer into the description, and this function's own share of that ends on
// return. The callers therefore take a share first and keep it while they read the component.
const Tunevo::SettingComp::DescBase* find_component(uint2 setting_id, uint4 component)
{
    const SharedPtr<Tunevo::SettingDesc> desc = find_setting_desc(setting_id);
    if (!desc || component >= desc->get_components().size())
        return nullptr;
    return desc->get_components()[component].get();
}

// The result tells whether the type fitted, not whether entries were added: an enumeration without
// items still gives true and ends the caller's search.
template <typename Enumeration>
bool add_items(ChoiceItems& out, const Tunevo::SettingComp::DescBase& component)
{
    const auto* enumeration = dynamic_cast<const Enumeration*>(&component);
    if (enumeration == nullptr)
        return false;
    for (const auto& item : enumeration->get_items())
        out.push_back({item.name, int4(item.value)});
    return true;
}

} // namespace

ChoiceItems zjm_setting_choices(uint2 setting_id, uint4 component)
{
    ChoiceItems out;
    // The library outlives the call; the description is held meanwhile.
    const SharedPtr<Tunevo::SettingDesc> desc = find_setting_desc(setting_id);
    const Tunevo::SettingComp::DescBase* found = find_component(setting_id, component);
    if (found == nullptr)
        return out;
    namespace C = Tunevo::SettingComp;
    if (!add_items<C::CompEnumI4Desc>(out, *found) && !add_items<C::CompEnumI2Desc>(out, *found))
        add_items<C::CompEnumDesc>(out, *found);
    return out;
}

std::vector<uint2> zjm_catalogue_gaps()
{
    // 22, 65 and 69 are the first channel's settings; the ids of later channels are not looked up
    // here.
    const uint2 wanted[] = {21, 22, 65, 69};
    if (!find_zjm_catalog()) {
        TEV_TRACE(config, "ZJM measurement page: the device library holds no catalogue of description 64, "
                          "catalogue 1; the page's choices stay empty and its controls show no help");
        return std::vector<uint2>(std::begin(wanted), std::end(wanted));
    }
    std::vector<uint2> missing;
    std::string ids;
    for (uint2 id : wanted)
        if (!find_setting_desc(id)) {
            missing.push_back(id);
            ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        }
    if (!missing.empty())
        TEV_TRACE(config,
                  "ZJM measurement page: the catalogue of description 64, catalogue 1 lacks setting%s %s; the "
                  "choices they hold stay empty and the controls they describe show no help",
                  missing.size() > 1 ? "s" : "", ids.c_str());
    return missing;
}

// Tries three sources in order: the description's own text, a help file that the link rule
// accepts, and the component's name in bold.
std::optional<ZjmHelp> zjm_component_help(uint2 setting_id, uint4 component)
{
    const SharedPtr<Tunevo::SettingDesc> desc = find_setting_desc(setting_id);
    const Tunevo::SettingComp::DescBase* found = find_component(setting_id, component);
    if (found == nullptr)
        return std::nullopt;
    if (!found->get_description_is_file())
        return ZjmHelp{found->get_description(), false};
    std::string folder = get_summary_library()->get_folder().to_string();
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    const Gui::LinkTarget target = Gui::html_link_target(found->get_description_url().to_string(), folder);
    if (target.action == Gui::LinkAction::file)
        return ZjmHelp{StrAsc(target.target.c_str()), true};
    StrAsc text = "<b>";
    // The fallback is markup, so the name is escaped; a "<" in it would otherwise be read as the
    // start of a tag.
    text += Html::escape(found->get_name(), false);
    text += "</b>";
    return ZjmHelp{text, false};
}

bool is_valid_channel_name(const StrAsc& name)
{
    const std::size_t length = name.length();
    if (length == 0 || length > 14)
        return false;
    const char* text = name.c_str();
    if (!is_letter(text[0]) && text[0] != '_')
        return false;
    // Starts at 1 because the first character has the stricter rule above: "_1" passes, "1_" does
    // not.
    for (std::size_t i = 1; i < length; ++i)
        if (!is_letter(text[i]) && text[i] != '_' && !(text[i] >= '0' && text[i] <= '9'))
            return false;
    return true;
}

// Later flags build on earlier ones, so the order of the lines matters. With configure, enabled
// and calc_eng set but thermistor_enabled clear, engineering is true while temperature_terms stays
// false. Clearing configure turns every flag off.
ZjmChannelEnabling zjm_channel_enabling(bool configure, const DevZjm::Channel& channel)
{
    ZjmChannelEnabling out;
    out.enabled_box = configure;
    out.active = configure && channel.enabled;
    out.thermistor = out.active && channel.thermistor_enabled;
    out.engineering = out.active && channel.calc_eng;
    out.baseline = out.engineering && channel.use_baseline;
    out.temperature_terms = out.engineering && out.thermistor;
    return out;
}

PageMessages zjm_page_messages(bool configure, const std::vector<DevZjm::Channel>& channels)
{
    PageMessages out;
    for (std::size_t n = 0; n < channels.size(); ++n) {
        const DevZjm::Channel& channel = channels[n];
        // An inactive channel is skipped whatever it holds, so bad values behind disabled controls
        // raise nothing. An active one can give up to three messages.
        if (!zjm_channel_enabling(configure, channel).active)
            continue;
        if (!is_valid_channel_name(channel.name))
            out.push_back(channel_message(11, n + 1));
        // Equal limits are refused too: 800 to 800 gives text 15.
        if (channel.low_freq >= channel.high_freq)
            out.push_back(channel_message(15, n + 1));
        if (channel.units.length() > zjm_max_units)
            out.push_back(channel_message(41, n + 1));
    }
    return out;
}

StrAsc zjm_decimal_text(double value)
{
    // The shortest form of a double takes at most 24 characters, so 40 leave room and the result
    // code needs no test. to_chars writes no terminating zero, hence the string built from the
    // range.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return StrAsc(std::string(buffer, result.ptr).c_str());
}

std::optional<double> zjm_read_decimal(const StrAsc& text)
{
    const char* begin = text.c_str();
    const char* end = begin + std::strlen(begin);
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    // from_chars takes no leading plus sign, so it is stepped over here.
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer has to be compared: "1,5" reads as 1 with ",5" left over and is refused.
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

PageMessage zjm_decimal_message(std::size_t channel, const StrAsc& field)
{
    const std::string number = std::to_string(channel);
    return {60, page_texts().format(60, {number.c_str(), field.c_str()})};
}

const LocalStringLoader& zjm_page_texts_section()
{
    return page_texts();
}

} // namespace Tev::Rezevud
