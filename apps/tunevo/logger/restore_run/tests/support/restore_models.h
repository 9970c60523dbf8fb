// What the restore's tests connect to: two logger models of our own (the
// one to restore, whose settings carry what the server is told after a
// restore, and another), the Pelgram node that plays the first as the
// device stand-in's model files describe a device, and the settings files
// of its backups.
#pragma once

#include "foundation/int_types.h"
#include "testsupport/temp_dir.h"

#include <string>

namespace Tev::Tunevo::Testing {

// Writes the models' descriptions into that folder below the directory.
void write_restore_models(const Tev::Testing::TempDir& dir, const std::string& folder);

// The node's model file (device type 18, station name "Old").
extern const char* const restore_node_json;

// One setting of a summary with its one component.
std::string restore_setting(uint2 id, const char* name, const std::string& value);

// The settings-file member ("tunevo-settings.xml=...") of a backup of that
// device type: station name "Restored", the extra settings, then the rows.
std::string restore_settings_member(uint2 device_type, const std::string& settings, const std::string& rows);

} // namespace Tev::Tunevo::Testing
