/*
 * Sets up at start-up what the rest of the shell works from: the one device catalogue, the string
 * sections with their texts, the logger pages and the large S-record loader models.
 * register_tunevo() drives this, passing the catalogue from device_types() to
 * register_device_types() before it registers the strings. The sequence of calls there gives the
 * order of the types, so moving a line moves a device in the list. make_generic_device() stands
 * apart: it registers nothing and returns a new type object, or an empty handle, for one
 * description.
 */
#include "apps/tunevo/shell/registrations.h"

#include "apps/tunevo/devices/core/pelgram_logger_rules.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "apps/tunevo/devices/loggers/kv5xx_logger.h"
#include "apps/tunevo/devices/older/kv36x.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/devices/modems/modems.h"
#include "apps/tunevo/devices/peripherals/peripherals.h"
#include "apps/tunevo/devices/radios/jx250_radio.h"
#include "apps/tunevo/devices/radios/jx263_radio.h"
#include "apps/tunevo/devices/radios/jx281_radio.h"
#include "apps/tunevo/devices/radios/jx29x_radios.h"
#include "apps/tunevo/devices/radios/lf330_interface.h"
#include "apps/tunevo/devices/radios/ub760_interface.h"
#include "apps/tunevo/devices/radios/uw450.h"
#include "apps/tunevo/devices/sensors/hks_sensor.h"
#include "apps/tunevo/devices/transmitters/qs7xx_transmitter.h"
#include "apps/tunevo/devices/unknown/unknown_device.h"
#include "apps/tunevo/devices/vibrating_wire/bz410_interface.h"
#include "apps/tunevo/devices/vibrating_wire/core/kv9_vw_texts.h"
#include "apps/tunevo/devices/vibrating_wire/vw_diagnostics.h"
#include "apps/tunevo/devices/vibrating_wire/zjm_datalogger.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/logger/restore_core/backup_strings.h"
#include "apps/tunevo/logger/core/recovery_strings.h"
#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "apps/tunevo/manage_os/manage_os_strings.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/dialogs/check_updates_dialog.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/osloaders/os_loader_base.h"
#include "apps/tunevo/shell/loopback_dialog.h"
#include "foundation/utils_strings.h"
#include "foundation/veyratools_strings.h"
#include "gui/common_strings.h"
#include "gui/dialogs/dialog_strings.h"
#include "transport/json_envelope.h"
#include "transport/transport_texts.h"
#include "tunevo/clients/client_texts.h"
#include "tunevo/settings/setting_strings.h"
#include "tunevo/settings/settings_manager_strings.h"
#include "tunevo/settingcomp/tls_strings.h"
#include "tunevo/summary/summary_strings.h"
#include "veyra/broker/data_advisor.h"
#include "veyra/broker/table_clients.h"
#include "veyra/device/common_strings.h"
#include "veyra/harvex/harvex_strings.h"
#include "veyra/settings/setting.h"

// The catalogue is made on the first call, and later calls return the same object. C++ runs this
// initialisation once even if threads race to it, but that gives no lock for later changes to the
// catalogue.
DeviceCatalogue& device_types()
{
    // Allocated with new and held by a static pointer, so no destructor runs for it at program
    // exit. Code that runs during static destruction can still reach the catalogue; a plain static
    // object could be gone by then.
    static auto* catalogue = new DeviceCatalogue;
    return *catalogue;
}

// The qualified name puts the body in the scope of Radios, which is why DevLf330 needs no prefix
// here.
void Radios::register_lf330_type(DeviceCatalogue& catalogue)
{
    catalogue.register_device_type(DeviceCatalogue::handle(new DevLf330));
}

void register_device_types(DeviceCatalogue& catalogue)
{
    // The device types with classes of their own join here, in the order of
    // the program's device table, as they are built. The others come from
    // their descriptions (make_generic_device).
    DevKvu::set_vw_page_builder([](wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                                   const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager) -> wxWindow* {
        // The lambda captures nothing, so it stays usable after register_device_types() has
        // returned; what the page needs arrives as arguments. Each call makes a new page.
        return new DevKvu::VwDiagnostics(notebook, host, server, manager);
    });
    // A family whose maker returns several types is appended in the order of that list: the maker
    // decides the order within the family, this loop its place among the others. An empty list
    // adds nothing.
    for (const auto& type : DevKvu::make_kvu_types())
        catalogue.register_device_type(type);
    catalogue.register_device_type(DeviceCatalogue::handle(new Loggers::DevKv5xx));
    for (const auto& type : Sensors::make_hks_types())
        catalogue.register_device_type(type);
    catalogue.register_device_type(DeviceCatalogue::handle(new Radios::DevUw450));
    catalogue.register_device_type(DeviceCatalogue::handle(new Radios::DevUb760));
    for (const auto& type : DevYv::make_link_types())
        catalogue.register_device_type(type);
    catalogue.register_device_type(DeviceCatalogue::handle(new Radios::DevJx250));
    catalogue.register_device_type(DeviceCatalogue::handle(new Radios::DevJx263));
    catalogue.register_device_type(DeviceCatalogue::handle(new Radios::DevJx281));
    // The place of this call puts the LF330 between the JX281 and the JX293.
    Radios::register_lf330_type(catalogue);
    catalogue.register_device_type(DeviceCatalogue::handle(new Radios::DevJx293));
    catalogue.register_device_type(DeviceCatalogue::handle(new Radios::DevJx294));
    catalogue.register_device_type(DeviceCatalogue::handle(new Bz4xx::DevBz4xx));
    for (const auto& type : Older::make_older_types())
        catalogue.register_device_type(type);
    for (const auto& type : Peripherals::make_peripheral_types())
        catalogue.register_device_type(type);
    catalogue.register_device_type(DeviceCatalogue::handle(new Zjm::DevZjm));
    for (const auto& type : Modems::make_modem_types())
        catalogue.register_device_type(type);
    catalogue.register_device_type(DeviceCatalogue::handle(new Transmitters::DevQs7xx));
    // DevUnknown comes behind the other types because this call is the last one. A type added
    // later needs its line at its own position in the table, not simply at the end.
    catalogue.register_device_type(DeviceCatalogue::handle(new Unknown::DevUnknown));
}

// Works in three groups: the shared library's sections and the modules' texts, then the sections
// of the shared windows, then those of Tunevo itself, from its frame and dialogs to the device
// families.
void register_tunevo_strings()
{
    Tev::Veyratools::register_sections(Tev::Veyratools::Deliverable::tunevo);
    Tev::UtilsStrings::supply_texts();
    Tev::supply_transport_texts();
    Tev::SignedJsonStrings::supply_texts();
    Tev::Tunevo::supply_client_texts();
    Tev::OsLoader::supply_loader_texts();
    Tev::Tunevo::SettingStrings::supply_texts();
    Tev::Tunevo::SettingsManagerStrings::supply_texts();
    Tev::Tunevo::SettingComp::TlsStrings::supply_texts();
    Tev::Tunevo::ConfigSummaryStrings::supply_texts();
    Tev::Tunevo::SummaryConverterStrings::supply_texts();
    Veyra::Broker::supply_table_texts();
    Veyra::Broker::supply_advisor_texts();
    Veyra::Device::supply_texts();
    Veyra::Harvex::supply_texts();
    Veyra::supply_setting_texts();

    Tev::Gui::register_string_sections();
    Tev::Gui::register_dialog_string_sections();

    // Calls such as frame_strings() are made here for their effect alone; nothing uses a result.
    Tev::Tunevo::device_strings();
    Tev::Tunevo::pelgram_logger_strings();
    frame_strings();
    loopback_strings();
    Tev::Tunevo::check_updates_strings();
    Tev::Tunevo::restore_strings();
    Tev::Tunevo::backup_strings();
    DataRecoveryHelpers::recovery_strings();
    Tev::Tunevo::deployment_strings();
    DevKvu::ManageOsHelpers::manage_os_strings();
    DevKvu::register_kvu_sections();
    Sensors::register_hks_sections();
    Radios::register_radio_sections();
    Radios::register_lf330_section();
    Radios::register_ub760_section();
    Loggers::register_kv5xx_section();
    DevYv::register_link_sections();
    Bz4xx::register_bz410_section();
    Zjm::register_zjm_section();
    Tev::VibratingWire::kv9_vw_strings();
    Older::register_older_sections();
    Transmitters::register_qs7xx_section();
    Unknown::register_unknown_section();
    Peripherals::register_peripheral_sections();
    Modems::register_modem_sections();
}

// Call it once: it keeps no flag, so a second call would go through all the registrations again.
// The logger pages and the loader models follow the types and strings.
void register_tunevo()
{
    register_device_types(device_types());
    register_tunevo_strings();
    register_logger_pages();
    Tev::OsLoader::register_large_srecord_models();
}

DeviceCatalogue::handle make_generic_device(const Tev::Tunevo::DeviceDesc& desc)
{
    // The description's configuration protocol alone picks the class, so two descriptions with the
    // same protocol get separate objects of the same class.
    switch (Tev::Tunevo::generic_kind_of(desc.get_config_protocol())) {
    case Tev::Tunevo::GenericKind::plain:
        return DeviceCatalogue::handle(new Device);
    case Tev::Tunevo::GenericKind::pelgram:
        // Every logger page it may have; the description can still take
        // the terminal away.
        return DeviceCatalogue::handle(new DevPelgramLogger(true, true, true));
    // Other kinds give an empty handle rather than a plain Device, so the caller has to test the
    // result before using it.
    default:
        return DeviceCatalogue::handle();
    }
}
