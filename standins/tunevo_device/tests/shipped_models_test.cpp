// The device models that ship beside the stand-in (models/), each read by a
// settings manager on the shipped device library over the stand-in, as a
// user's Connect reads them: every model whose type the library describes
// loads, and every value it holds is one its description reads back to the
// same bytes (a value of another shape would fail the whole load, or pass as
// something else) and whose text its description takes again (bytes of
// another shape can read back the same, as a code of no item or a choice
// read as an empty text).
#include "tunevo/settings/manager/settings_manager.h"

#include "foundation/json.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/hex.h"

#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::DeviceFixture;
using Tev::Testing::DeviceLink;

const char* const shipped_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

class ModelLoadRecorder : public SettingsManagerClient {
public:
    void on_failure(SettingsManager*, int4 failure) override { events.push_back("failure " + std::to_string(failure)); }
    void on_started(SettingsManager*) override { events.push_back("started"); }
    std::vector<std::string> events;
};

struct ModelValue {
    uint2 id;
    std::string hex;
};

struct ShippedModel {
    uint2 security_code = 0;
    std::vector<ModelValue> values;
};

ShippedModel read_model(const std::string& name)
{
    std::ifstream in(Tev::Testing::device_model_path(name));
    Json::Object model;
    model.parse(in);
    ShippedModel read;
    read.security_code = uint2(model.get_property_number("security-code"));
    const auto& settings = dynamic_cast<const Json::Array&>(*model.get_value("settings"));
    for (const auto& element : settings) {
        const auto& setting = dynamic_cast<const Json::Object&>(*element);
        read.values.push_back({uint2(setting.get_property_number("id")), setting.get_property_str("value").c_str()});
    }
    return read;
}

std::string binary_of(Setting& setting)
{
    SharedPtr<Message> message(new Message);
    setting.write_message(message);
    return Tev::Testing::hex_of(message->get_storage() + Message::header_size, message->length() - Message::header_size);
}

// What the description says of the setting's text read into a setting of
// its own: empty when it takes it.
std::string refusal_of_text(const Setting& setting)
{
    std::ostringstream text;
    setting.format(text, false);
    SharedPtr<Setting> fresh(new Setting(setting.get_desc_ptr()));
    fresh->set_version(setting.get_major_version(), setting.get_minor_version());
    try {
        fresh->read_formatted_str(StrAsc(text.str().c_str()), false);
    } catch (const std::exception& error) {
        return "\"" + text.str() + "\": " + error.what();
    }
    return "";
}

class ShippedModels : public DeviceFixture {};

TEST_F(ShippedModels, EveryModelOfADescribedTypeLoadsAndEachValueReadsBackTheSame)
{
    const struct {
        const char* model;
        bool described;   // else the library has no description of its type
    } models[] = {
        {"basic.json", false}, {"bz410.json", true},  {"se100.json", true},         {"yv310.json", true},
        {"yv520.json", true},  {"yv580.json", true},  {"yv580_no_ssid.json", true},
    };
    SharedPtr<LibraryManager> library(new LibraryManager(StrAsc(shipped_library)));
    for (const auto& row : models) {
        SCOPED_TRACE(row.model);
        const ShippedModel model = read_model(row.model);
        start_device(DeviceLink::tcp, row.model);
        SharedPtr<SettingsManager> manager(new SettingsManager(library, false));
        ModelLoadRecorder client;
        manager->add_client(&client);
        manager->start(make_session(), model.security_code);
        ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }, 30000));
        if (!row.described) {
            EXPECT_EQ(client.events, std::vector<std::string>{"failure 1"}) << "no description of its type";
            continue;
        }
        EXPECT_EQ(client.events, std::vector<std::string>{"started"});
        if (!manager->is_loaded())
            continue;
        for (const ModelValue& value : model.values) {
            auto found = manager->find_setting(value.id);
            if (found == manager->end())
                ADD_FAILURE() << "setting " << value.id << " is not in the description";
            else {
                EXPECT_EQ(binary_of(**found), value.hex) << "setting " << value.id;
                EXPECT_EQ(refusal_of_text(**found), "") << "setting " << value.id;
            }
        }
    }
}

} // namespace
