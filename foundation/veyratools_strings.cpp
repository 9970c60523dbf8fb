#include "foundation/veyratools_strings.h"

#include "foundation/serial_port.h"
#include "foundation/utils_strings.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tev::Veyratools {

const char* const section_names[section_count] = {
    "Tev::ChallengeResponderStrings",
    "Tev::Graphics::Graph",
    "Tev::OsLoader::LargeSRecordLoader",
    "Tev::OsLoader::OsLoaderBase",
    "Tev::OsLoader::QrosLoader",
    "Tev::OsLoader::QrtermLoader",
    "Tev::OsLoader::SimpleSRecord",
    "Tev::OsLoader::TunevoLoader",
    "Tev::SignedJsonStrings",
    "Tev::SocketAddress",
    "Tev::Tunevo::ConfigSummary",
    "Tev::Tunevo::FileSender",
    "Tev::Tunevo::Setting",
    "Tev::Tunevo::SettingComp::TlsCertificate",
    "Tev::Tunevo::SettingComp::TlsKey",
    "Tev::Tunevo::SettingPoller",
    "Tev::Tunevo::SettingsManager",
    "Tev::Tunevo::SummaryConverterBase",
    "Tev::UtilsStrings",
    "Tev::Win32::SerialPortBase",
    "Veyra::Broker::BrokerBase",
    "Veyra::Broker::DataAdvisor",
    "Veyra::Broker::DataQuery",
    "Veyra::Broker::FormattedDataAdvisor",
    "Veyra::ClientBase",
    "Veyra::DataSources::SinkBase",
    // Spelt so in the string files that translators have: the name must match them.
    "Veyra::Devcice::TableDefsRefresher",
    "Veyra::Device::ClassicASender",
    "Veyra::Device::ClockSetter",
    "Veyra::Device::CommonStrings",
    "Veyra::Device::CommResourceManager",
    "Veyra::Device::DeviceBase",
    "Veyra::Device::FileController",
    "Veyra::Device::FileSender",
    "Veyra::Device::FilesSynchroniser",
    "Veyra::Device::LinkTimeResetter",
    "Veyra::Device::LoggerQuery",
    "Veyra::Device::LoggerQueryEx",
    "Veyra::Device::LoggerQueryFile",
    "Veyra::Device::ProgramFileSender",
    "Veyra::Device::ProgramStatsGetter",
    "Veyra::Device::SettingsOverrider",
    "Veyra::Device::TableResetter",
    "Veyra::Device::VariableGetterStrings",
    "Veyra::Device::VariableSetter",
    "Veyra::Harvex::BackupCreator",
    "Veyra::Harvex::BranchMover",
    "Veyra::Harvex::DeviceAdder",
    "Veyra::Harvex::DeviceDeleter",
    "Veyra::Harvex::DeviceRenamer",
    "Veyra::Harvex::FileRetriever",
    "Veyra::Harvex::LogAdvisor",
    "Veyra::Harvex::LogsClearer",
    "Veyra::Harvex::LogsZipper",
    "Veyra::Harvex::NetworkLocker",
    "Veyra::Harvex::SettingsSetter",
    "Veyra::Harvex::SnapshotRestorer",
    "Veyra::Harvex::XmlNetworkMapChanger",
    "Veyra::Harvex::XmlNetworkMapMaker",
    "Veyra::PgRouter::PgRouterBase",
    "Veyra::Sec2::AccountChanger",
    "Veyra::Sec2::Deleter",
    "Veyra::Sec2::Enabler",
    "Veyra::Setting",
    "Veyra::Tasks::TaskAdder",
};

namespace {

const char* const reference_version = "1.38";

struct Slot {
    std::vector<const LocalStringLoader::EnglishRow*> tables;
    LocalStringLoader* section = nullptr;   // once registered; never destroyed
};

// Slots by section name. Names are matched exactly, as string files match them.
struct Registry {
    std::recursive_mutex lock;
    std::map<std::string, Slot> slots;
    std::string version;   // empty until registered

    Registry()
    {
        for (const char* name : section_names)
            slots[name];
    }

    Slot& slot(const char* name)
    {
        auto it = slots.find(name ? name : "");
        if (it == slots.end())
            throw std::invalid_argument(std::string("not a section of the shared library: ") + (name ? name : ""));
        return it->second;
    }

    // Under the lock.
    void register_all(const char* wanted)
    {
        if (!version.empty()) {
            if (version != wanted)
                throw std::logic_error("the shared library's sections are registered under version " + version +
                                       ", not " + wanted);
            return;
        }
        version = wanted;
        // The foundation's own texts; the modules above hand theirs over themselves.
        UtilsStrings::supply_texts();
        Win32::SerialPortBase::supply_texts();
        static const LocalStringLoader::EnglishRow no_texts[] = {{0, nullptr, nullptr}};
        for (const char* name : section_names) {
            Slot& s = slots[name];
            s.section = new LocalStringLoader(project, version.c_str(), name, no_texts);
            for (const auto* table : s.tables)
                s.section->add_english(table);
        }
    }
};

Registry& registry()
{
    static Registry* instance = new Registry;   // never destroyed, like every process-wide object
    return *instance;
}

} // namespace

const char* text_version(Deliverable deliverable)
{
    switch (deliverable) {
    case Deliverable::strandview:
    case Deliverable::setwell: return "1.39";
    default: return reference_version;
    }
}

void register_sections(Deliverable deliverable)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.register_all(text_version(deliverable));
}

void supply_texts(const char* section_name, const LocalStringLoader::EnglishRow* table)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    Slot& s = r.slot(section_name);
    for (const auto* known : s.tables)
        if (known == table)
            return;
    s.tables.push_back(table);
    if (s.section)
        s.section->add_english(table);
}

LocalStringLoader& section(const char* section_name)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    Slot& s = r.slot(section_name);
    if (s.section == nullptr)
        r.register_all(reference_version);
    return *s.section;
}

} // namespace Tev::Veyratools
