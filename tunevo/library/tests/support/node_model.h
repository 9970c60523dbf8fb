// The model file of a stand-in device that answers Tunevo requests (the
// engine stand-in's Tunevo node, the Tunevo device stand-in), made from a
// device description's settings catalogue of one major version, so a test's
// device holds exactly the settings the program will look up.
//
// Every setting of the catalogue is listed in catalogue order with "value"
// and "default" in the bytes a logger sends for it: the setting's default
// text ("default" attribute, else its components' own defaults) read by
// the setting components and written in their binary form, as a settings
// manager writes a changed setting. "read-only" is the catalogue's flag.
// A test changes what the device reports through the choices: the device
// type, minor version, security code, and a value by setting identifier in
// the setting's plain text form (the form of a catalogue's "default").
#pragma once

#include "foundation/int_types.h"
#include "tunevo/library/device_desc.h"

#include <map>
#include <optional>
#include <string>

namespace Tev::Tunevo::Testing {

struct NodeModelChoices {
    // The description's device type when not given.
    std::optional<uint2> device_type;
    uint1 minor = 0;
    uint2 security_code = 0;
    // The stand-ins' own sizes when not given.
    std::optional<uint4> record_space;
    std::optional<uint4> fragment_size;
    // Plain text forms by setting identifier; the rest keep their defaults.
    std::map<uint2, std::string> values;
};

// The model as JSON text. Throws std::invalid_argument with what is wrong:
// a major version the description has no catalogue of (naming those it
// has), a chosen value for a setting the catalogue lacks, a value or a
// catalogue default that the setting's components refuse (naming the
// setting and the components' reason). Errors of reading the description
// itself propagate as DeviceDesc::load gives them.
std::string node_model_json(DeviceDesc& description, uint1 major, const NodeModelChoices& choices = {});
// The same for the description file at that path (its folder anchoring the
// catalogue's include files).
std::string node_model_json(const std::string& description_file, uint1 major,
                            const NodeModelChoices& choices = {});

} // namespace Tev::Tunevo::Testing
