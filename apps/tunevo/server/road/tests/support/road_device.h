// What the road's test and benchmark share: the device stand-in's model of
// the fixture library's KV2700 (every setting of its catalogue), and a
// settings manager client that records what it is told.
#pragma once

#include "tunevo/library/library_manager.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tunevo::Testing {

constexpr uint2 kv2700_device_type = 12;
constexpr uint1 kv2700_major = 5;
constexpr uint2 kv2700_station_name_id = 2;
constexpr uint2 kv2700_beacon_interval_id = 7;
constexpr uint2 kv2700_sensor_table_id = 14;

// The stand-in's model (JSON) of the KV2700: every setting of its catalogue
// with its default value in the setting's binary form, except a beacon
// interval of 48573 (bytes 0xBDBD, the frames' delimiter) and a sensor table
// of two by two values (a setting without a default keeps its initial value,
// and an array without dimensions stands for one value in the binary form:
// the empty table would not read back). `readable` is set to the number of
// settings a manager outside factory mode reads (factory-only ones left out).
std::string kv2700_model(Tev::Tunevo::LibraryManager& library, std::size_t& readable);

class RecordingManagerClient : public Tev::Tunevo::SettingsManagerClient {
public:
    void on_started(Tev::Tunevo::SettingsManager*) override;
    void on_failure(Tev::Tunevo::SettingsManager*, int4 failure) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager*, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager*, bool cancelled) override;

    // "started", "failure N", "commit failure N", "committed", "cancelled".
    std::vector<std::string> events;
};

} // namespace Tunevo::Testing
