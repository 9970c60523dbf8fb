/*
 * Turns the values gathered by the two pages into message lists, and the summary library's
 * catalogue into choices and help. The message functions add their findings in a fixed order, and
 * an empty list means that no check objected. Choices and help share one lookup that gives null on
 * failure, so they test a single pointer before reading the first component. The library is asked
 * for again at each call, so nothing found is kept when another library is set.
 */
#include "rezevud/models/pv820/pv820_page_rules.h"

#include "foundation/html.h"
#include "gui/core/html_links.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/pv820/dev_pv820.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settings/setting_desc.h"

#include <string>

namespace Tev::Rezevud {

namespace {

bool timing_passes(uint2 start, uint2 end)
{
    // An end of 0 or 1440 lets any start through, so 1080 to 0 passes. 1080 to 360 fails, as a
    // range may not run past midnight.
    return end == 0 || end == minutes_per_day || start <= end;
}

// The catalogue's description of the setting; null on any failure.
SharedPtr<Tunevo::SettingDesc> find_setting_desc(uint2 setting_id)
{
    try {
        const SharedPtr<Tunevo::LibraryManager>& library = get_summary_library();
        if (!library)
            return {};
        SharedPtr<Tunevo::SettingCatalog> catalog = library->find_catalog(pv820_summary_type, pv820_summary_version);
        if (!catalog)
            return {};
        auto found = catalog->find_setting(setting_id);
        if (found == catalog->end())
            return {};
        return *found;
    } catch (const std::exception&) {
        // A standard exception ends as the same null as a missing setting, so callers need no
        // handler.
        return {};
    }
}

// The library's folder in the system's form, "/" separators.
std::string library_folder()
{
    // The library is used without a test for null, so call this only after find_setting_desc has
    // given a description.
    std::string folder = get_summary_library()->get_folder().to_string();
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return folder;
}

} // namespace

uint2 shown_minutes(uint2 stored)
{
    return uint2(stored % minutes_per_day);
}

uint2 saved_picture_end(uint2 shown)
{
    // A stored end of 0 comes back from the page as 1440; timing_passes treats both alike.
    return shown == 0 ? minutes_per_day : shown;
}

PageMessages picture_timing_messages(uint2 start, uint2 end)
{
    if (timing_passes(start, end))
        return {};
    return {{9, pv820_texts().get_string(9)}};
}

PageMessages pv820_page_messages(const DevPv820& camera, uint2 address, std::optional<std::pair<uint2, uint2>> timing)
{
    PageMessages out;
    if (timing)
        out = picture_timing_messages(timing->first, timing->second);
    const Model* model = camera.get_model();
    DeviceBase* user = nullptr;
    // An unchanged address passes without asking the model, where the camera itself may be the
    // holder.
    if (address != camera.get_pelgram_address() && model != nullptr && model->is_pelgram_address_used(address, &user) &&
        user != nullptr) {
        const StrAsc station = user->get_station() != nullptr ? user->get_station()->get_name() : StrAsc();
        out.push_back({10, pv820_texts().format(10, {Html::escape(station, false).c_str(),
                                                     Html::escape(user->get_name(), false).c_str()})});
    }
    return out;
}

PageMessages picture_send_page_messages(const MyActFileSend& activity, const StrAsc& dest_file, uint2 start,
                                        uint2 end, uint2 interval)
{
    PageMessages out;
    StrAsc refusal;
    // The refusal has id 0 because its words come from the target, not from a numbered text of the
    // section.
    if (activity.get_target() != nullptr && !activity.get_target()->validate_file_name(dest_file, refusal))
        out.push_back({0, refusal});
    for (PageMessage& message : picture_timing_messages(start, end))
        out.push_back(std::move(message));
    if (interval == 0)
        out.push_back({18, pv820_texts().get_string(18)});
    return out;
}

ChoiceItems pv820_setting_choices(uint2 setting_id)
{
    ChoiceItems out;
    const SharedPtr<Tunevo::SettingDesc> desc = find_setting_desc(setting_id);
    if (!desc || desc->get_components().empty())
        return out;
    // A first component of another kind makes the cast null, so the list stays empty.
    const auto* enumeration = dynamic_cast<const Tunevo::SettingComp::CompEnumDesc*>(desc->get_components().front().get());
    if (enumeration == nullptr)
        return out;
    for (const auto& item : enumeration->get_items())
        out.push_back({item.name, int4(item.value)});
    return out;
}

std::optional<SettingHelp> pv820_setting_help(uint2 setting_id)
{
    const SharedPtr<Tunevo::SettingDesc> desc = find_setting_desc(setting_id);
    if (!desc || desc->get_components().empty())
        return std::nullopt;
    const Tunevo::SettingComp::DescBase& component = *desc->get_components().front();
    if (!component.get_description_is_file())
        return SettingHelp{component.get_description(), false};
    // The description names a file here, so it is resolved against the library's folder.
    const Gui::LinkTarget target =
        Gui::html_link_target(component.get_description_url().to_string(), library_folder());
    if (target.action == Gui::LinkAction::file)
        return SettingHelp{StrAsc(target.target.c_str()), true};
    StrAsc text = "<b>";
    text += Html::escape(component.get_name(), false);
    text += "</b>";
    return SettingHelp{text, false};
}

} // namespace Tev::Rezevud
