// What every undoable step of the planner shares: its description, fixed
// when it is made, and the text of the last refusal, which the processor
// keeps (the command itself is deleted when its Do fails).
#pragma once

#include "foundation/strings.h"

#include <wx/cmdproc.h>

#include <functional>

namespace Tev::Rezevud {
class DeviceLink;
}

namespace Command {

class PlanCommand : public wxCommand {
public:
    const Tev::StrAsc& get_failure() const { return failure; }

protected:
    explicit PlanCommand(const Tev::StrAsc& description);

    // Runs the change; a standard exception becomes false, its text kept.
    bool attempt(const std::function<void()>& change);
    // The same for a change of several steps: when one is refused, take_back
    // puts back what the steps before it changed (it must do nothing for a
    // step not made), so a refused step leaves the plan as it was. The
    // first refusal is the one kept.
    bool attempt_whole(const std::function<void()>& change, const std::function<void()>& take_back);
    void keep_failure(const char* text) { failure = text; }

private:
    Tev::StrAsc failure;
};

// Text 1 of the command's own section, with the placeholders filled.
Tev::StrAsc describe(const char* section, std::initializer_list<const char*> arguments = {});
// The same for a link: its first station and device, then its second's.
Tev::StrAsc describe_link(const char* section, const Tev::Rezevud::DeviceLink& link);

} // namespace Command
