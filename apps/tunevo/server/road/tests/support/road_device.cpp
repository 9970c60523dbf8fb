#include "apps/tunevo/server/road/tests/support/road_device.h"

#include "tunevo/protocol/message.h"
#include "tunevo/settings/setting.h"

#include <map>
#include <sstream>

namespace Tunevo::Testing {

namespace {

// Two lowercase digits a byte, high half first, with no separator: the bytes 0xBD 0x05 give
// "bd05".
std::string road_hex_bytes(const unsigned char* bytes, uint4 count)
{
    std::string hex;
    for (uint4 i = 0; i < count; ++i) {
        hex += "0123456789abcdef"[bytes[i] >> 4];
        hex += "0123456789abcdef"[bytes[i] & 15];
    }
    return hex;
}

} // namespace

std::string every_kind_model(Tev::Tunevo::LibraryManager& library, std::size_t& readable)
{
    const std::map<uint2, StrAsc> held = {{every_kind_beacon_interval_id, "48573"},
                                          {every_kind_sensor_table_id, "[[0.5 1.5] [2.5 3.5]]"}};
    readable = 0;
    auto description = library.find_device_type(every_kind_device_type);
    // An unknown device type gives an empty string, which start_road takes as its failure;
    // readable is already 0 by then.
    if (description == library.end())
        return {};
    auto catalog = (*description)->find_catalog(every_kind_major);
    std::ostringstream model;
    model << "{\"device-type\": " << every_kind_device_type << ", \"major\": " << int(every_kind_major)
          << ", \"minor\": 0, \"security-code\": 0, \"record-space\": 990, \"fragment-size\": 512, "
             "\"settings\": [";
    bool first = true;
    for (const auto& desc : (*catalog)->get_settings()) {
        Tev::Tunevo::Setting setting(desc);
        setting.set_default();
        auto value = held.find(desc->get_identifier());
        if (value != held.end())
            setting.read_formatted_str(value->second, false);
        Tev::SharedPtr<Tev::Tunevo::Message> message(new Tev::Tunevo::Message(0, 0));
        // The length before the setting is written marks where its own bytes begin, so the hex
        // holds the setting alone, without what a new message already carries.
        uint4 header = message->length();
        setting.write_message(message);
        model << (first ? "" : ",") << "{\"id\": " << desc->get_identifier() << ", \"value\": \""
              << road_hex_bytes(message->get_storage() + header, message->length() - header) << "\"}";
        first = false;
        // Factory-only settings stand in the model as well; they are just not counted.
        if (!desc->get_factory_only())
            ++readable;
    }
    model << "]}";
    return model.str();
}

void RecordingManagerClient::on_started(Tev::Tunevo::SettingsManager*)
{
    events.push_back("started");
}

void RecordingManagerClient::on_failure(Tev::Tunevo::SettingsManager*, int4 failure)
{
    events.push_back("failure " + std::to_string(failure));
}

void RecordingManagerClient::on_commit_failure(Tev::Tunevo::SettingsManager*, int4 outcome)
{
    events.push_back("commit failure " + std::to_string(outcome));
}

void RecordingManagerClient::on_complete(Tev::Tunevo::SettingsManager*, bool cancelled)
{
    events.push_back(cancelled ? "cancelled" : "committed");
}

RoadFixture::~RoadFixture()
{
    // The server goes before the configuration it was built with, and both before the temporary
    // directory and the base class, which are destroyed after this body.
    server.clear();
    config.clear();
}

bool RoadFixture::start_road(Tev::Testing::DeviceLink link)
{
    library.bind(new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2"));
    std::string model = every_kind_model(*library, readable);
    if (model.empty()) {
        failure = "no EK100 in the fixture library";
        return false;
    }
    start_device(link, dir.write("kv2700.json", model).string());
    if (link == Tev::Testing::DeviceLink::pty ? pty_path.empty() : port == 0) {
        failure = "the device stand-in did not start";
        return false;
    }
    config.bind(new AppConfig(StrAsc((dir.str() + "/").c_str())));
    config->last_model = "EK100";
    config->set_baud_rate(115200);
    if (link == Tev::Testing::DeviceLink::pty)
        config->set_com_port(StrAsc(pty_path.c_str()));
    else
        config->set_ip_address(StrAsc(("127.0.0.1:" + std::to_string(port)).c_str()));
    // Must come before the server is made, since the Server constructor already starts it.
    if (!engine.set_option("tcp_listen", "0")) {
        failure = "the stand-in engine took no options";
        return false;
    }
    server.bind(new Server(config, StrAsc(engine_library().c_str())));
    if (!await_mapper(*server)) {
        failure = "the server's network mapper did not log on";
        return false;
    }
    return true;
}

} // namespace Tunevo::Testing
