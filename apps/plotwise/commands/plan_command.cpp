/*
 * Turns exceptions thrown by a plan change into the true or false that wxCommand expects, and
 * builds the steps' descriptions. A derived step passes its change as a callable; the text of the
 * latest exception caught by attempt stays in failure and is not emptied by a later success.
 */
#include "apps/plotwise/commands/plan_command.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "foundation/trace.h"
#include "rezevud/framework/device_link.h"

#include <exception>

namespace Command {

PlanCommand::PlanCommand(const Tev::StrAsc& description) : wxCommand(true, wxString::FromUTF8(description.c_str())) {}

bool PlanCommand::attempt(const std::function<void()>& change)
{
    try {
        change();
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
        return false;
    }
}

bool PlanCommand::attempt_whole(const std::function<void()>& change, const std::function<void()>& take_back)
{
    if (attempt(change))
        return true;
    // Called directly and not through attempt, which would replace the first refusal's text with
    // this one.
    try {
        take_back();
    } catch (const std::exception& error) {
        TEV_TRACE(gui, "taking back the refused step \"%s\" failed too: %s",
                  static_cast<const char*>(GetName().utf8_str()), error.what());
    }
    return false;
}

Tev::StrAsc describe(const char* section, std::initializer_list<const char*> arguments)
{
    return Plotwise::section(section).format(1, arguments);
}

Tev::StrAsc describe_link(const char* section, const Tev::Rezevud::DeviceLink& link)
{
    // Even names returned by value live until describe has returned, so the pointers last through
    // the formatting.
    return describe(section, {link.get_first()->get_station_name().c_str(), link.get_first()->get_device_name().c_str(),
                              link.get_second()->get_station_name().c_str(),
                              link.get_second()->get_device_name().c_str()});
}

} // namespace Command
