/*
 * Holds the English texts for operations on the server's network map and settings, and ties each
 * table to a named string section. supply_texts hands the tables to the shared library; section
 * does the same before it returns the section asked for, so a lookup through it does not depend on
 * start-up order. The ids are a contract with other code: DeviceAdder and BranchMover compute them
 * from outcome numbers, so renumbering a row changes which message is shown.
 */
#include "veyra/harvex/harvex_strings.h"

#include "foundation/veyratools_strings.h"

namespace Veyra::Harvex {

namespace {

// Like the other tables here, this one closes with a row of id 0 and null texts; new rows go above
// it, and 0 is not free as a text's id.
const Tev::LocalStringLoader::EnglishRow settings_setter_english[] = {
    {1, "success", nullptr},
    {2, "errors with some settings", nullptr},
    {3, "the network is locked", nullptr},
    {0, nullptr, nullptr},
};

// Ids 1 to 4 are the adder's outcomes 6 to 9; 5 its success.
const Tev::LocalStringLoader::EnglishRow device_adder_english[] = {
    {1, "an invalid device name was specified", nullptr},
    {2, "the new device could not be added at the specified location", nullptr},
    {3, "the specified device type is not supported by the server", nullptr},
    {4, "the network map is locked by another client", nullptr},
    {5, "success", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow map_maker_english[] = {
    {1, "Setting ID", nullptr},
    {2, "Value", nullptr},
    {0, nullptr, nullptr},
};

// The placeholders shift between the rows: in 1 the application is %2%, after the user name, while
// in 2 it is %1%. A caller must pick the row before it orders its arguments.
const Tev::LocalStringLoader::EnglishRow network_locker_english[] = {
    {1, "The Harvex server has already been locked by '%1%' under the '%2%' application.",
     "%1% is the other user name, %2% is the other application"},
    {2, "The Harvex server has already been locked under the '%1%' application.", nullptr},
    {0, nullptr, nullptr},
};

// Ids 1 to 5 are the mover's outcomes 6 to 10; 6 its success.
const Tev::LocalStringLoader::EnglishRow branch_mover_english[] = {
    {1, "invalid target device specified", nullptr},
    {2, "invalid anchor device specified", nullptr},
    {3, "the target device cannot be attached as specified", nullptr},
    {4, "the network is busy", nullptr},
    {5, "the network has been locked by another client", nullptr},
    {6, "success", nullptr},
    {0, nullptr, nullptr},
};

// The descriptions of changes are HTML: a coloured sentence each.
const Tev::LocalStringLoader::EnglishRow map_changer_english[] = {
    {1, "<font color=\"green\">Add device, %1%, of type %2% %3% %4%</font>",
     "%1% is the device name, %2% is the device type, %3% is the attachment mode,\nand %4% is the anchor name"},
    {5, "<font color=\"red\">Move device, %1%, %2% %3%</font>",
     "%1% is the device name, %2% is the anchor mode, %3% is the anchor name"},
    {6, "<font color=\"blue\">Change settings for device %1%</font>", "%1% is the device name"},
    {7, "Identifier", nullptr},
    {8, "Value", nullptr},
    {9, "The network map has been locked by another client", nullptr},
    {10, "An invalid change element, '%1%', was specified.", "%1% is the name of the change element"},
    {11, "An invalid device name, '%1%', (duplicate or containing invalid characters) was specified",
     "%1% is the invalid name"},
    {12, "The device, '%1%', cannot be attached %2%.", "%1% is the device name, %2% is the attachment mode."},
    {13, "The device type specified for '%2%', %1% is not supported by the server.",
     "%1% is the device type, %2% is the device name"},
    {14, "Some settings were not applied: %1%", "%1% lists the identifiers of the settings the server refused"},
    {15, "Failed to parse a change entry", nullptr},
    {16, "<font color=\"blue\">Change server settings</font>", nullptr},
    {17, "<font color=\"green\">Add custom modem, \"%1%\", with reset, \"%2%\", and init, \"%3%\".</font>", nullptr},
    {18, "<font color=\"blue\">Change custom modem, \"%1%\", with reset, \"%2%\", and init, \"%3%\".</font>",
     nullptr},
    {19, "A modem type name was invalid.", nullptr},
    {20, "Attempted to change the modem strings for a default modem.", nullptr},
    {21, "The reset or init strings for a modem contained invalid characters.", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

// A const at namespace scope is private to its file unless declared extern, so these names depend
// on the included header to be visible elsewhere. Each points to a literal and is set before
// dynamic initialisation, so start-up code may use it.
const char* const section_network_locker = "Veyra::Harvex::NetworkLocker";
const char* const section_branch_mover = "Veyra::Harvex::BranchMover";
const char* const section_map_changer = "Veyra::Harvex::XmlNetworkMapChanger";
const char* const section_map_maker = "Veyra::Harvex::XmlNetworkMapMaker";
const char* const section_settings_setter = "Veyra::Harvex::SettingsSetter";
const char* const section_device_adder = "Veyra::Harvex::DeviceAdder";

// A new section needs its table, its name and a line here; without the line, section() returns it
// without the texts of this file.
void supply_texts()
{
    Tev::Veyratools::supply_texts(section_settings_setter, settings_setter_english);
    Tev::Veyratools::supply_texts(section_device_adder, device_adder_english);
    Tev::Veyratools::supply_texts(section_map_maker, map_maker_english);
    Tev::Veyratools::supply_texts(section_network_locker, network_locker_english);
    Tev::Veyratools::supply_texts(section_branch_mover, branch_mover_english);
    Tev::Veyratools::supply_texts(section_map_changer, map_changer_english);
}

const Tev::LocalStringLoader& section(const char* name)
{
    // Repeated on every lookup, so callers such as format_outcome need no earlier supply_texts.
    supply_texts();
    return Tev::Veyratools::section(name);
}

} // namespace Veyra::Harvex
