// A model client that writes down what it hears, one line a notification
// ("station added 5", "link added 1 5", "model changed", ...), for tests
// that check the order and the choice of notifications.
#pragma once

#include "rezevud/model/model.h"

#include <functional>
#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

class RecordingClient : public ModelClient {
public:
    explicit RecordingClient(std::string label = "") : label(std::move(label)) {}

    std::vector<std::string> heard;
    // Runs inside on_station_added, before the line is written (tests let a
    // client unregister itself or another there).
    std::function<void()> on_station_added_hook;
    // Override only on_model_changed and the load notices: the others then
    // reach on_model_changed through the defaults.
    bool generic_only = false;
    // When not empty: a notification whose line would start with it is
    // refused (std::runtime_error "refused: " and the line) and not written.
    std::string refuse;

    void on_station_added(Model& model, const SharedPtr<Station>& station) override;
    void on_station_renamed(Model& model, const SharedPtr<Station>& station, const StrAsc& old_name) override;
    void on_station_moved(Model& model, const SharedPtr<Station>& station) override;
    void on_station_removed(Model& model, const SharedPtr<Station>& station) override;
    void on_link_added(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second,
                       const SharedPtr<DeviceLink>& link) override;
    void on_link_removed(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second,
                         const SharedPtr<DeviceLink>& link) override;
    void on_device_added(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device) override;
    void on_device_renamed(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device,
                           const StrAsc& old_name) override;
    void on_device_removed(Model& model, const SharedPtr<Station>& station,
                           const SharedPtr<DeviceBase>& device) override;
    void on_station_link_added(Model& model, const SharedPtr<Station>& station,
                               const SharedPtr<DeviceLink>& link) override;
    void on_station_link_removed(Model& model, const SharedPtr<Station>& station,
                                 const SharedPtr<DeviceLink>& link) override;
    void on_model_changed(Model& model) override;
    void on_load_begin(Model& model) override;
    void on_load_end(Model& model) override;
    void on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_todo_item_changed(Model& model, const SharedPtr<TodoItemBase>& item) override;
    void on_todo_item_relevance_changed(Model& model, const SharedPtr<TodoItemBase>& item) override;
    void on_properties_applied(Model& model) override;

private:
    void note(const std::string& line);
    std::string label;
};

} // namespace Tev::Rezevud::Testing
