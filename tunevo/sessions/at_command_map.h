// The command map of a device configured with text commands of the AT kind,
// and the translator kept for each of its settings.
//
// The map (XML, root "at-command-map", element names in any letter case)
// says for every setting which command reads it, which texts go before and
// after its value to write it, and which replies decide whether it applies
// at all ("depends", an expression over the reply); it also lists the
// commands sent after every connection ("init") and at the end of every
// commit ("save"). A translator turns the replies of the commands it listens
// to into its setting's value, and stops for good (valid false) once a
// dependency evaluates to 0 or a reply cannot be read.
#pragma once

#include "expression/expression_handler.h"
#include "expression/token_factory.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <list>
#include <utility>
#include <vector>

namespace Tev::Tunevo::AtCommandsHelpers {

// The one factory every translator compiles its dependencies with (string
// constants written $"text"); made on first use and kept for the process.
Expression::TokenFactory& dependency_factory();

class Translator {
public:
    using dependency_type = std::pair<StrAsc, SharedPtr<Expression::ExpressionHandler>>;

    // From a "setting" element of the map and the description of its
    // identifier. A "depends" whose text is empty or does not compile is
    // left out.
    Translator(Xml::Element& element, const SharedPtr<SettingDesc>& desc);

    // A command this translator listens to ended with a reply (the bytes
    // after its echo and before its "OK"). Dependencies on that command are
    // evaluated first; a result of 0 clears valid. Then, for the read
    // command, the reply is read into the setting (made on the first reply);
    // a reply the setting cannot read clears valid.
    void on_command_complete(const StrAsc& command_text, const StrAsc& reply);

    // The command that writes the setting's value: the prefix, the value's
    // plain text and the postfix. The plain text of a string ends with a line
    // feed, which would end the command line early, so line ends at the end
    // of the value are left out.
    StrAsc write_text() const;
    // Whether the write text is one command line (no line end inside).
    bool writes_one_line() const;

    const SharedPtr<SettingDesc>& desc() const { return setting_desc; }
    uint2 identifier() const { return setting_desc->get_identifier(); }
    // Empty until the read command's first reply.
    SharedPtr<Setting>& setting() { return value; }
    const SharedPtr<Setting>& setting() const { return value; }
    const StrAsc& read_command() const { return read; }
    const StrAsc& write_prefix() const { return prefix; }
    const StrAsc& write_postfix() const { return postfix; }
    const std::vector<dependency_type>& dependencies() const { return depends; }
    bool is_valid() const { return valid; }

private:
    SharedPtr<SettingDesc> setting_desc;
    SharedPtr<Setting> value;
    StrAsc read;
    StrAsc prefix;
    StrAsc postfix;
    bool valid = true;
    std::vector<dependency_type> depends;
};

// What a map file holds, in file order.
struct CommandMap {
    std::vector<SharedPtr<Translator>> translators;
    std::list<StrAsc> init_commands;
    std::list<StrAsc> save_commands;
};

// Reads the map file the description names, for the settings of the
// description's first catalogue (loading the description first). Throws
// Tev::Win32::OsException "failed to open the setting at command map file"
// when the file cannot be read, std::invalid_argument "invalid at command map
// structure" for another root, the XML reader's error for bad XML or a
// "setting" without a readable "id", and what loading the description
// throws. A setting the catalogue lacks is passed over.
CommandMap read_command_map(DeviceDesc& description);
// The same for a map already read into an element.
CommandMap read_command_map(Xml::Element& root, SettingCatalog* catalog);

} // namespace Tev::Tunevo::AtCommandsHelpers
