// The undo step of the properties dialog: each owner's "before" and "after"
// snapshots (rezevud/framework/property_pages.h). Do hands every owner its
// "after", Undo its "before"; each ends with one notify_properties_applied of
// the plan, on which the views repaint. A step that fails puts every owner
// back as it was and answers false, with the owner's text kept for the
// dialog.
#pragma once

#include "apps/plotwise/commands/plan_command.h"
#include "foundation/strings.h"
#include "rezevud/framework/property_pages.h"

#include <functional>
#include <memory>

namespace Tev::Rezevud {
class Model;
}

namespace Command {

class SetProperties : public PlanCommand {
public:
    // The plan whose clients hear of each step (may be null).
    explicit SetProperties(Tev::Rezevud::Model* model);

    void add_change(Tev::Rezevud::PropertyOwnerBase* owner, Tev::SharedPtr<Tev::Xml::Element> snapshot);
    std::size_t size() const { return changes.size(); }

    bool Do() override;
    bool Undo() override;

    // Where a failed step leaves the owner's text: the dialog reads it after
    // the command processor has dropped (and deleted) the failed command.
    // The snapshots may hold secrets: the text is the owner's message only.
    void set_failure(std::shared_ptr<Tev::StrAsc> failure) { this->failure = std::move(failure); }

private:
    bool step(bool forward);

    Tev::Rezevud::Model* model;
    Tev::Rezevud::PropertyChanges changes;
    std::shared_ptr<Tev::StrAsc> failure;
};

} // namespace Command
