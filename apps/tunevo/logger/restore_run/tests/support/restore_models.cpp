/*
 * Builds the two sides of a restore as text: the model descriptions and node state on the logger's
 * side, and the settings file on the backup's side. The fixture writes the descriptions before it
 * creates the library manager on that folder, then hands the node state to the engine. The sides
 * meet through device type and setting ids, so a change to either has to be made in the table, the
 * JSON and the callers' settings together.
 */
#include "apps/tunevo/logger/restore_run/tests/support/restore_models.h"

namespace Tev::Tunevo::Testing {

namespace {

// Each row is a file name and its content. Type 18 is the model the node plays; type 20 exists so
// that a backup can name a different model and be turned down.
const char* const restore_model_files[][2] = {
    {"ridgeline.dd",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<device-description model-no="Ridgeline" device-type="18" config-protocol="pelgram" description="A logger to restore">
  <setting-catalog major-version="0">
    <setting id="1" name="Model" read-only="true"><string name="Model" length="32"/></setting>
    <setting id="2" name="Serial-No" read-only="true"><string name="Serial-No" length="16"/></setting>
    <setting id="4" name="station-name" default="Ridgeline"><string name="station-name" length="64"/></setting>
    <setting id="7" name="pelgram-address" default="1"><uint2 name="pelgram-address"/></setting>
    <setting id="8" name="security-code" default="0"><uint2 name="security-code"/></setting>
    <setting id="9" name="pelgram-encryption" default="none"><string name="pelgram-encryption" length="32"/></setting>
    <setting id="10" name="baud-rate" default="0"><int4 name="baud-rate"/></setting>
  </setting-catalog>
</device-description>
)"},
    {"fellside.dd",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<device-description model-no="Fellside" device-type="20" config-protocol="pelgram" description="Another logger">
  <setting-catalog major-version="0">
    <setting id="4" name="station-name" default="Fellside"><string name="station-name" length="64"/></setting>
  </setting-catalog>
</device-description>
)"},
};

} // namespace

void write_restore_models(const Tev::Testing::TempDir& dir, const std::string& folder)
{
    for (const auto& model : restore_model_files)
        dir.write(folder + "/" + model[0], model[1]);
}

// Values are the stored bytes in hex, as wide as the type in the model: 0005 for a uint2, eight
// digits for an int4, strings with a closing zero. Setting 4 is 4f6c6400, "Old", which a test
// compares literally to show that nothing was written.
const char* const restore_node_json = R"({"device-type": 18, "major": 0, "minor": 0, "security-code": 0, "settings": [
  {"id": 1, "value": "52696467656c696e6500", "default": "52696467656c696e6500", "read-only": true},
  {"id": 2, "value": "52373700", "default": "00", "read-only": true},
  {"id": 4, "value": "4f6c6400", "default": "4f6c6400"},
  {"id": 7, "value": "0005", "default": "0001"},
  {"id": 8, "value": "0000", "default": "0000"},
  {"id": 9, "value": "6f6c6400", "default": "6f6c6400"},
  {"id": 10, "value": "00000000", "default": "00000000"}]})";

std::string restore_setting(uint2 id, const char* name, const std::string& value)
{
    // The value goes in unescaped, so it must already be valid XML text.
    return "<setting id='" + std::to_string(id) + "' name='" + name + "'><component name='" + name +
           "' repeat-count='0'>" + value + "</component></setting>";
}

std::string restore_settings_member(uint2 device_type, const std::string& settings, const std::string& rows)
{
    // The member name ends at the first '='; those in the XML belong to the content. Setting 4 is
    // added here, so callers leave it out of their settings.
    return "tunevo-settings.xml=<device-config device-type='" + std::to_string(device_type) +
           "' major-version='0' minor-version='0' timestamp='2026-03-04T05:06:07'>" +
           restore_setting(4, "station-name", "Restored") + settings + "<files>" + rows + "</files></device-config>";
}

} // namespace Tev::Tunevo::Testing
