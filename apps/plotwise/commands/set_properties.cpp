#include "apps/plotwise/commands/set_properties.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "rezevud/model/model.h"

#include <exception>

namespace Command {

namespace {

wxString step_name()
{
    return wxString::FromUTF8(Plotwise::section("Command::SetProperties").get_string(1).c_str());
}

} // namespace

SetProperties::SetProperties(Tev::Rezevud::Model* model) : wxCommand(true, step_name()), model(model) {}

void SetProperties::add(Tev::Rezevud::PropertyOwnerBase* owner, Tev::SharedPtr<Tev::Xml::Element> snapshot)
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
