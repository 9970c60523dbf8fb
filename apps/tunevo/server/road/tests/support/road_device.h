// What the road's test and benchmark share: the device stand-in's model of
// the fixture library's every-kind logger EK100 (every setting of its catalogue), a settings
// manager client that records what it is told, and the road set up to the
// server with its mapper logged on.
#pragma once

#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tunevo::Testing {

constexpr uint2 every_kind_device_type = 200;
constexpr uint1 every_kind_major = 5;
constexpr uint2 every_kind_station_name_id = 2;
constexpr uint2 every_kind_beacon_interval_id = 7;
constexpr uint2 every_kind_sensor_table_id = 14;

// The stand-in's model (JSON) of the EK100: every setting of its catalogue
// with its default value in the setting's binary form, except a beacon
// interval of 48573 (bytes 0xBDBD, the frames' delimiter) and a sensor table
// of two by two values (a setting without a default keeps its initial value,
// and an array without dimensions stands for one value in the binary form:
// the empty table would not read back). `readable` is set to the number of
// settings a manager outside factory mode reads (factory-only ones left out).
std::string every_kind_model(Tev::Tunevo::LibraryManager& library, std::size_t& readable);

class RecordingManagerClient : public Tev::Tunevo::SettingsManagerClient {
public:
    void on_started(Tev::Tunevo::SettingsManager*) override;
    void on_failure(Tev::Tunevo::SettingsManager*, int4 failure) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager*, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager*, bool cancelled) override;

    // "started", "failure N", "commit failure N", "committed", "cancelled".
    std::vector<std::string> events;
};

// The device stand-in with the EK100 on the link, a configuration in a
// temporary working directory whose model record names it (its pty, or
// 127.0.0.1 and its TCP port), and the server on the stand-in engine (its
// TCP front never listens) with the network mapper logged on.
class RoadFixture : public Tev::Testing::DeviceFixture {
public:
    ~RoadFixture() override;

    // False, with the reason in `failure`, when a part does not start.
    bool start_road(Tev::Testing::DeviceLink link);

    std::string failure;
    Tev::Testing::TempDir dir;
    EngineControls engine;
    PathReceiver receiver;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    Tev::SharedPtr<AppConfig> config;
    Tev::SharedPtr<Server> server;
    // The settings a manager outside factory mode reads.
    std::size_t readable = 0;
};

} // namespace Tunevo::Testing
