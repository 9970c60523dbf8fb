#include "apps/plotwise/commands/set_properties.h"

#include "rezevud/model/model.h"

#include <exception>

namespace Command {

SetProperties::SetProperties(Tev::Rezevud::Model* model) : PlanCommand(describe("Command::SetProperties")), model(model) {}

void SetProperties::add_change(Tev::Rezevud::PropertyOwnerBase* owner, Tev::SharedPtr<Tev::Xml::Element> snapshot)
{
    changes.push_back({owner, std::move(snapshot)});
}

bool SetProperties::Do() { return step(true); }

bool SetProperties::Undo() { return step(false); }

bool SetProperties::step(bool forward)
{
    bool done = true;
    try {
        Tev::Rezevud::apply_changes(changes, forward);
    } catch (const std::exception& error) {
        keep_failure(error.what());
        if (failure)
            *failure = error.what();
        done = false;
    }
    // The owners taken back after a failure may have repainted nothing yet:
    // the views look again either way.
    if (model != nullptr)
        model->notify_properties_applied();
    return done;
}

} // namespace Command
