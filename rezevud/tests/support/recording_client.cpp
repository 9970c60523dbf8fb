/*
 * Turns model notifications into lines of text for tests to compare. Each handler builds its line
 * from identifiers and passes it to note, the one place that refuses, labels or stores a line.
 * With generic_only set, the handlers for additions and removals, and the one for a changed
 * activity, hand over to the ModelClient defaults, while those for renames, moves, to-do items and
 * applied properties stay silent. The model change and load handlers write their line in both
 * modes.
 */
#include "rezevud/tests/support/recording_client.h"

#include <stdexcept>

namespace Tev::Rezevud::Testing {

void RecordingClient::note(const std::string& line)
{
    // Compares only the start of the line, before the label goes on: "station added 5" also
    // refuses "station added 52". The empty check is needed because every line starts with an
    // empty string.
    if (!refuse.empty() && line.rfind(refuse, 0) == 0)
        throw std::runtime_error("refused: " + line);
    // With the label "a" the entry reads "a: station added 5"; without one the line is stored as
    // it is.
    heard.push_back(label.empty() ? line : label + ": " + line);
}

void RecordingClient::on_station_added(Model& model, const SharedPtr<Station>& station)
{
    // Runs in generic mode too, and ahead of any refusal. An exception from the hook leaves no
    // line. The test for a set hook is needed because calling an empty std::function throws.
    if (on_station_added_hook)
        on_station_added_hook();
    if (generic_only) {
        ModelClient::on_station_added(model, station);
        return;
    }
    (void)model;
    note("station added " + std::to_string(station->get_id()));
}

void RecordingClient::on_station_renamed(Model& model, const SharedPtr<Station>& station, const StrAsc& old_name)
{
    if (generic_only)
        return;
    (void)model;
    // Gives the old name only, as in "station renamed 5 from Pump"; a test reads the new one from
    // the station.
    note("station renamed " + std::to_string(station->get_id()) + " from " + old_name.c_str());
}

void RecordingClient::on_station_moved(Model& model, const SharedPtr<Station>& station)
{
    if (generic_only)
        return;
    (void)model;
    note("station moved " + std::to_string(station->get_id()));
}

void RecordingClient::on_station_removed(Model& model, const SharedPtr<Station>& station)
{
    if (generic_only) {
        // The default leads back to on_model_changed of this object, so the test sees "model
        // changed" in place of the removal.
        ModelClient::on_station_removed(model, station);
        return;
    }
    (void)model;
    note("station removed " + std::to_string(station->get_id()));
}

void RecordingClient::on_link_added(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second, const SharedPtr<DeviceLink>& link)
{
    if (generic_only) {
        ModelClient::on_link_added(model, first, second, link);
        return;
    }
    (void)model;
    // The stations appear in the order the model passes them, so swapped ends give a different
    // line. The link itself is not described.
    note("link added " + std::to_string(first->get_id()) + " " + std::to_string(second->get_id()));
}

void RecordingClient::on_link_removed(Model& model, const SharedPtr<Station>& first, const SharedPtr<Station>& second, const SharedPtr<DeviceLink>& link)
{
    if (generic_only) {
        ModelClient::on_link_removed(model, first, second, link);
        return;
    }
    (void)model;
    note("link removed " + std::to_string(first->get_id()) + " " + std::to_string(second->get_id()));
}

void RecordingClient::on_device_added(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device)
{
    if (generic_only) {
        ModelClient::on_device_added(model, station, device);
        return;
    }
    (void)model;
    // Station and device are joined by a slash: device 7 of station 5 reads "device added 5/7".
    note("device added " + std::to_string(station->get_id()) + "/" + std::to_string(device->get_id()));
}

void RecordingClient::on_device_renamed(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device, const StrAsc& old_name)
{
    if (generic_only)
        return;
    (void)model;
    note("device renamed " + std::to_string(station->get_id()) + "/" + std::to_string(device->get_id()) + " from " + old_name.c_str());
}

void RecordingClient::on_device_removed(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device)
{
    if (generic_only) {
        ModelClient::on_device_removed(model, station, device);
        return;
    }
    (void)model;
    // Reads the identifiers during the call, so the line stays valid after the device is gone.
    note("device removed " + std::to_string(station->get_id()) + "/" + std::to_string(device->get_id()));
}

void RecordingClient::on_station_link_added(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceLink>& link)
{
    if (generic_only) {
        ModelClient::on_station_link_added(model, station, link);
        return;
    }
    (void)model;
    // Carries the station alone, so two links made inside one station give equal lines and only
    // their number tells them apart.
    note("station link added " + std::to_string(station->get_id()));
}

void RecordingClient::on_station_link_removed(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceLink>& link)
{
    if (generic_only) {
        ModelClient::on_station_link_removed(model, station, link);
        return;
    }
    (void)model;
    note("station link removed " + std::to_string(station->get_id()));
}

void RecordingClient::on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity)
{
    if (generic_only) {
        ModelClient::on_activity_added(model, activity);
        return;
    }
    (void)model;
    // The numbers are the identifiers of the source and target devices, not of their stations.
    note("activity added " + std::to_string(activity->get_source()->get_id()) + " " + std::to_string(activity->get_target()->get_id()));
}

void RecordingClient::on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity)
{
    if (generic_only) {
        ModelClient::on_activity_removed(model, activity);
        return;
    }
    (void)model;
    note("activity removed " + std::to_string(activity->get_source()->get_id()) + " " + std::to_string(activity->get_target()->get_id()));
}

void RecordingClient::on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity)
{
    if (generic_only) {
        ModelClient::on_activity_changed(model, activity);
        return;
    }
    (void)model;
    // Names the source only, so changes to two activities of one source look the same.
    note("activity changed " + std::to_string(activity->get_source()->get_id()));
}

void RecordingClient::on_todo_item_changed(Model& model, const SharedPtr<TodoItemBase>& item)
{
    if (generic_only)
        return;
    (void)model;
    // Identifies the item by its device, so the item must have one; two items of one device give
    // equal lines.
    note("todo changed " + std::to_string(item->get_device()->get_id()));
}

void RecordingClient::on_todo_item_relevance_changed(Model& model, const SharedPtr<TodoItemBase>& item)
{
    if (generic_only)
        return;
    (void)model;
    note("todo relevance " + std::to_string(item->get_device()->get_id()));
}

void RecordingClient::on_properties_applied(Model& model)
{
    if (generic_only)
        return;
    (void)model;
    note(std::string("properties applied"));
}

void RecordingClient::on_model_changed(Model& model)
{
    (void)model;
    // Written whatever generic_only says, since this is where the forwarded notifications arrive
    // in that mode.
    note("model changed");
}

void RecordingClient::on_load_begin(Model& model)
{
    (void)model;
    // Not subject to generic_only either, so a test in either mode can check which lines fall
    // between the two load notices.
    note("load begin");
}

void RecordingClient::on_load_end(Model& model)
{
    (void)model;
    note("load end");
}

} // namespace Tev::Rezevud::Testing
