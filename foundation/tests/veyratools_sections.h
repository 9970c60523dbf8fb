// The section names that the shared library registers under project
// "veyratools", in the order the process-wide section list keeps them.
#pragma once

namespace Tev::Testing {

inline const char* const veyratools_sections[] = {
    "Tev::ChallengeResponderStrings", "Tev::Graphics::Graph", "Tev::OsLoader::LargeSRecordLoader",
    "Tev::OsLoader::OsLoaderBase", "Tev::OsLoader::QrosLoader", "Tev::OsLoader::QrtermLoader",
    "Tev::OsLoader::SimpleSRecord", "Tev::OsLoader::TunevoLoader", "Tev::SignedJsonStrings",
    "Tev::SocketAddress", "Tev::Tunevo::ConfigSummary", "Tev::Tunevo::FileSender", "Tev::Tunevo::Setting",
    "Tev::Tunevo::SettingComp::TlsCertificate", "Tev::Tunevo::SettingComp::TlsKey",
    "Tev::Tunevo::SettingPoller", "Tev::Tunevo::SettingsManager", "Tev::Tunevo::SummaryConverterBase",
    "Tev::UtilsStrings", "Tev::Win32::SerialPortBase", "Veyra::Broker::BrokerBase",
    "Veyra::Broker::DataAdvisor", "Veyra::Broker::DataQuery", "Veyra::Broker::FormattedDataAdvisor",
    "Veyra::ClientBase", "Veyra::DataSources::SinkBase", "Veyra::Devcice::TableDefsRefresher",
    "Veyra::Device::ClassicASender", "Veyra::Device::ClockSetter", "Veyra::Device::CommonStrings",
    "Veyra::Device::CommResourceManager", "Veyra::Device::DeviceBase", "Veyra::Device::FileController",
    "Veyra::Device::FileSender", "Veyra::Device::FilesSynchroniser", "Veyra::Device::LinkTimeResetter",
    "Veyra::Device::LoggerQuery", "Veyra::Device::LoggerQueryEx", "Veyra::Device::LoggerQueryFile",
    "Veyra::Device::ProgramFileSender", "Veyra::Device::ProgramStatsGetter",
    "Veyra::Device::SettingsOverrider", "Veyra::Device::TableResetter",
    "Veyra::Device::VariableGetterStrings", "Veyra::Device::VariableSetter",
    "Veyra::Harvex::BackupCreator", "Veyra::Harvex::BranchMover", "Veyra::Harvex::DeviceAdder",
    "Veyra::Harvex::DeviceDeleter", "Veyra::Harvex::DeviceRenamer", "Veyra::Harvex::FileRetriever",
    "Veyra::Harvex::LogAdvisor", "Veyra::Harvex::LogsClearer", "Veyra::Harvex::LogsZipper",
    "Veyra::Harvex::NetworkLocker", "Veyra::Harvex::SettingsSetter", "Veyra::Harvex::SnapshotRestorer",
    "Veyra::Harvex::XmlNetworkMapChanger", "Veyra::Harvex::XmlNetworkMapMaker", "Veyra::PgRouter::PgRouterBase", "Veyra::Sec2::AccountChanger",
    "Veyra::Sec2::Deleter", "Veyra::Sec2::Enabler", "Veyra::Setting", "Veyra::Tasks::TaskAdder",
};

} // namespace Tev::Testing
