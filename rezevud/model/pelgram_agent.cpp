/*
 * Turns the station, link and device notices of the plan into a single call, on_model_changed,
 * where a derived agent does its work. The two load notices raise and lower the flag those
 * handlers test first. Ending a load runs no analysis here, so an agent that needs one then
 * overrides on_load_end.
 */
#include "rezevud/model/pelgram_agent.h"

namespace Tev::Rezevud {

PelgramAgentBase::PelgramAgentBase(Model& model, uint4 priority) : model(&model)
{
    // Replay stays off: told the plan from here, virtual calls would stop at this class, as the
    // derived agent is not built yet.
    model.add_client(this, false, priority);
}

PelgramAgentBase::~PelgramAgentBase()
{
    // Finds no entry when the model is being destroyed, since its destructor empties the registry
    // before its agents go.
    if (model != nullptr)
        model->remove_client(this);
    model = nullptr;
}

void PelgramAgentBase::on_station_added(Model& model, const SharedPtr<Station>&)
{
    if (!loading)
        on_model_changed(model);
}

void PelgramAgentBase::on_station_removed(Model& model, const SharedPtr<Station>&)
{
    if (!loading)
        on_model_changed(model);
}

void PelgramAgentBase::on_link_added(Model& model, const SharedPtr<Station>&, const SharedPtr<Station>&,
                                     const SharedPtr<DeviceLink>&)
{
    if (!loading)
        on_model_changed(model);
}

void PelgramAgentBase::on_link_removed(Model& model, const SharedPtr<Station>&, const SharedPtr<Station>&,
                                       const SharedPtr<DeviceLink>&)
{
    if (!loading)
        on_model_changed(model);
}

void PelgramAgentBase::on_device_added(Model& model, const SharedPtr<Station>&, const SharedPtr<DeviceBase>&)
{
    if (!loading)
        on_model_changed(model);
}

void PelgramAgentBase::on_station_link_added(Model& model, const SharedPtr<Station>&, const SharedPtr<DeviceLink>&)
{
    if (!loading)
        on_model_changed(model);
}

void PelgramAgentBase::on_station_link_removed(Model& model, const SharedPtr<Station>&,
                                               const SharedPtr<DeviceLink>&)
{
    if (!loading)
        on_model_changed(model);
}

void PelgramAgentBase::on_load_begin(Model&)
{
    loading = true;
}

void PelgramAgentBase::on_load_end(Model&)
{
    loading = false;
}

} // namespace Tev::Rezevud
