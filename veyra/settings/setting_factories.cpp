#include "veyra/settings/setting_factories.h"

#include "foundation/setting_file.h"
#include "veyra/settings/device_enumerations.h"
#include "veyra/settings/device_list_settings.h"
#include "veyra/settings/device_record_settings.h"
#include "veyra/settings/device_string_settings.h"
#include "veyra/settings/harvex_settings.h"

namespace Veyra::Device {

SettingHandle DeviceSettingFactory::make_setting(uint4 id)
{
    switch (id) {
    case 10: case 18: case 22: case 27: case 28: case 36: case 39: case 40: case 41: case 42: case 46: case 50:
    case 51: case 56: case 57: case 63: case 67: case 68: case 72: case 80: case 84: case 88: case 92: case 95:
    case 101: case 102: case 117: case 118: case 122: case 125: case 129:
        return SettingHandle(new SettingBool(id));
    case 12: case 73: case 75:
        return SettingHandle(new SettingByte(id));
    case 16: case 44: case 55: case 71: case 74: case 79: case 82: case 109: case 131:
        return SettingHandle(new SettingUInt2(id));
    case 2: case 3: case 4: case 11: case 21: case 34: case 35: case 37: case 45: case 53: case 54: case 69:
    case 70: case 76: case 83: case 85: case 91: case 94: case 97: case 98: case 99: case 100: case 103:
    case 113: case 121: case 132:
        return SettingHandle(new SettingUInt4(id));
    case 20:
        return SettingHandle(new SettingInt4(id));
    case 43: case 48: case 49: case 59: case 65: case 66: case 77: case 87: case 89: case 127: case 128:
    case 133: case 137:
        return SettingHandle(new SettingStrAsc(id));
    case 6: case 116: case 130:
        return SettingHandle(new SettingAscPassword(id));
    case 25: case 47: case 86: case 90:
        return SettingHandle(new SettingStrUni(id));
    case 123:
        return SettingHandle(new SettingStrAscList(id));
    case 138:
        return SettingHandle(new SettingNameSet(id));
    case 19:
        return SettingHandle(new TablesToExclude(id));
    case 112:
        return SettingHandle(new TimeSetting(id));
    case 134: case 135:
        return SettingHandle(new JsonString(id));
    case 15:
        return SettingHandle(new ComPortIdSetting(id));
    case 136:
        return SettingHandle(new PelgramWsServerUrl(id, "ws://localhost:8080"));
    case 52:
        return SettingHandle(new SettingGenericRtsCtsUse(id));
    case 58:
        return SettingHandle(new CollectArea::SettingDataFileOutputOption(id));
    case 60:
        return SettingHandle(new CollectArea::SettingDataFileTimestampResolution(id));
    case 61:
        return SettingHandle(new CollectArea::SettingDataFileOutputFormat(id));
    case 62:
        return SettingHandle(new CollectArea::SettingDataFileToaHeaderFormat(id));
    case 78:
        return SettingHandle(new SettingTableDefsPolicy(id));
    case 81:
        return SettingHandle(new CollectArea::SettingTableFileFormat(id));
    case 111:
        return SettingHandle(new FileSynchMode(id));
    case 126:
        return SettingHandle(new SettingTableFileStationNameSelector(id));
    case 1:
        return SettingHandle(new ClockCheckSchedule(id));
    case 5:
        return SettingHandle(new CollectSchedule(id));
    case 13:
        return SettingHandle(new LoggerProgramInfo(id));
    case 14:
        return SettingHandle(new LowLevelPollSchedule(id));
    case 64:
        return SettingHandle(new TapiCountryCode(id));
    case 24:
        return SettingHandle(new DialStringList(id));
    case 38:
        return SettingHandle(new SettingInlocIds(id));
    case 93: {
        auto* neighbours = new AllowedPelgramNeighbours(id);
        SettingHandle handle(neighbours);
        neighbours->ranges.add_range(1, 4094);
        return handle;
    }
    case 96:
        return SettingHandle(new SettingFileSynchControl(id));
    case 110:
        return SettingHandle(new PelgramAddressesList(id));
    case 114:
        return SettingHandle(new FileSynchControlEx(id));
    case 115:
        return SettingHandle(new PelgramTcpOutAddresses(id));
    case 124:
        return SettingHandle(new PooledTerminalServersSetting(id));
    default:
        return SettingHandle();
    }
}

SettingHandle CollectArea::CollectAreaSettingFactory::make_setting(uint4 id)
{
    switch (id) {
    case 2: case 9: case 15: case 22: case 25:
        return SettingHandle(new SettingBool(id));
    case 38:
        return SettingHandle(new SettingUInt2(id));
    case 3: case 10: case 11: case 12: case 13: case 23: case 26: case 27: case 29: case 30: case 31: case 32:
    case 33: case 34:
        return SettingHandle(new SettingUInt4(id));
    case 37:
        return SettingHandle(new SettingUInt4(id, 1000));
    case 17: case 21: case 36: case 39: case 41: case 42:
        return SettingHandle(new SettingStrAsc(id));
    case 1:
        return SettingHandle(new SettingNameSet(id));
    case 14:
        return SettingHandle(new SettingInlocIds(id));
    case 6:
        return SettingHandle(new SettingFsOutputFormat(id));
    case 8:
        return SettingHandle(new SettingFsCollectMode(id));
    case 16:
        return SettingHandle(new SettingDataFileOutputOption(id));
    case 18:
        return SettingHandle(new SettingDataFileTimestampResolution(id));
    case 19:
        return SettingHandle(new SettingDataFileOutputFormat(id));
    case 20:
        return SettingHandle(new SettingDataFileToaHeaderFormat(id));
    case 24:
        return SettingHandle(new SettingTableCollectMode(id));
    case 28:
        return SettingHandle(new SettingTableFileFormat(id));
    case 40:
        return SettingHandle(new SettingAlert2ValueDataType(id));
    default:
        // 4, 5 and 7 have names but no class: readers skip their values.
        return SettingHandle();
    }
}

} // namespace Veyra::Device

namespace Veyra::Harvex {

HarvexSettingFactory::~HarvexSettingFactory()
{
    if (default_key)
        Tev::SettingFile::wipe(default_key->data(), default_key->length());
}

SettingHandle HarvexSettingFactory::make_setting(uint4 id)
{
    using namespace Device;
    switch (id) {
    case 26:
        return SettingHandle(new SettingByte(id));
    case 6: case 11: case 13:
        return SettingHandle(new SettingUInt2(id));
    case 10: case 18: case 22: case 23: case 38: case 39: case 42: case 49: case 50: case 55: case 56: case 58:
    case 59: case 60: case 61: case 62: case 69:
        return SettingHandle(new SettingUInt4(id));
    case 64:
        return SettingHandle(new SettingInt8(id));
    case 21: case 24: case 25: case 27: case 52: case 66: case 67:
        return SettingHandle(new SettingStrAsc(id));
    case 68:
        return SettingHandle(new SettingUniPassword(id));
    case 20:
        return SettingHandle(new SettingStrAscList(id));
    case 17: case 41:
        return SettingHandle(new TimeSetting(id));
    case 2: case 3: case 4: case 5: case 15:
        return SettingHandle(new LogControl(id));
    case 14:
        if (!default_key) {
            try {
                default_key = DefaultIpManagerKey::read();
            } catch (const std::exception&) {
                // Not configured here: the key the server holds is read over it.
                default_key = Tev::StrAsc();
            }
        }
        return SettingHandle(new SettingIpManagerKey(id, *default_key));
    case 9:
        return SettingHandle(new SettingSystemClock(id));
    case 37:
        return SettingHandle(new SettingTableDefsPolicy(id));
    case 40:
        return SettingHandle(new FileSynchMode(id));
    case 46:
        return SettingHandle(new CollectArea::SettingFsOutputFormat(id));
    case 47:
        return SettingHandle(new CollectArea::SettingFsCollectMode(id));
    case 51:
        return SettingHandle(new CollectArea::SettingDataFileOutputOption(id));
    case 53:
        return SettingHandle(new CollectArea::SettingTableCollectMode(id));
    case 57:
        return SettingHandle(new CollectArea::SettingTableFileFormat(id));
    case 63:
        return SettingHandle(new SettingTableFileStationNameSelector(id));
    case 29:
        return SettingHandle(new ClockCheckSchedule(id));
    case 30:
        return SettingHandle(new CollectSchedule(id));
    case 43:
        return SettingHandle(new FileSynchControlEx(id));
    default:
        // Every other identifier up to 69 is a flag.
        if (id >= 1 && id <= 69)
            return SettingHandle(new SettingBool(id));
        return SettingHandle();
    }
}

} // namespace Veyra::Harvex
