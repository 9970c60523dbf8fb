// The base of the model's Pelgram agents: a client of its model that
// registers itself at its priority (the model tells priority 0 first) and
// sits out the flood of notices while a plan is read. Between on_load_begin
// and on_load_end the station, link and device notices are ignored; device
// removals and activity notices still run the agent's analysis.
#pragma once

#include "rezevud/model/model.h"

namespace Tev::Rezevud {

class PelgramAgentBase : public ModelClient {
public:
    PelgramAgentBase(Model& model, uint4 priority);
    ~PelgramAgentBase() override;
    PelgramAgentBase(const PelgramAgentBase&) = delete;
    PelgramAgentBase& operator=(const PelgramAgentBase&) = delete;

    void on_station_added(Model& model, const SharedPtr<Station>& station) override;
    void on_station_removed(Model& model, const SharedPtr<Station>& station) override;
    void on_link_added(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second,
                       const SharedPtr<DeviceLink>& link) override;
    void on_link_removed(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second,
                         const SharedPtr<DeviceLink>& link) override;
    void on_device_added(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device) override;
    void on_station_link_added(Model& model, const SharedPtr<Station>& station,
                               const SharedPtr<DeviceLink>& link) override;
    void on_station_link_removed(Model& model, const SharedPtr<Station>& station,
                                 const SharedPtr<DeviceLink>& link) override;
    void on_load_begin(Model& model) override;
    void on_load_end(Model& model) override;

    bool is_loading() const { return loading; }
    Model* get_model() const { return model; }

private:
    Model* model;
    bool loading = false;
};

} // namespace Tev::Rezevud
