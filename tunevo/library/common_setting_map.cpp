#include "tunevo/library/common_setting_map.h"

namespace Tev::Tunevo {

namespace {

// Rows the pages depend on: a page is offered when its "present" setting is
// found, and the version, name and network rows are read by several pages.
// Further rows join these as the models' catalogues are added to the
// library; the order of rows of one identifier and major is the order the
// candidates are tried in.
const CommonSettingRow main_rows[] = {
    {2, 0, 0},     {3, 0, 0},     {4, 0, 0},     {5, 0, 0},     {2, 2, 2},     {3, 2, 2},     {4, 2, 2},
    {5, 2, 2},     {4, 111, 51},  {5, 111, 51},  {5, 116, 89},  {4, 125, 56},  {5, 125, 56},  {4, 127, 60},
    {5, 127, 60},  {4, 128, 65},  {5, 128, 65},  {4, 129, 54},  {5, 129, 54},  {4, 130, 58},  {5, 130, 58},
    {5, 138, 257}, {5, 152, 145}, {5, 155, 239}, {5, 173, 281}, {5, 187, 349}, {5, 192, 386},
    // The Datalogger page's identity and security settings: the serial
    // number, the Pelgram address, the security codes and the encryption
    // key keep their identifiers in every catalogue; the Pelgram/TCP
    // password came with the network settings.
    {2, 1, 1},     {3, 1, 1},     {4, 1, 1},     {5, 1, 1},     {2, 3, 3},     {3, 3, 3},     {4, 3, 3},
    {5, 3, 3},     {2, 4, 4},     {3, 4, 4},     {4, 4, 4},     {5, 4, 4},     {2, 5, 5},     {3, 5, 5},
    {4, 5, 5},     {5, 5, 5},     {4, 114, 140}, {5, 114, 140},
};

// The KV690 and KV640 agree on these rows.
#define TEV_KV6XX_ROWS                                                                                               \
    {1, 0, 2}, {1, 2, 5}, {1, 111, 84}, {1, 125, 40}, {1, 127, 102}, {1, 128, 101}, {1, 129, 100}, {1, 130, 103},     \
        {1, 137, 312}, {1, 138, 301}, {1, 152, 145}, {1, 173, 213}, {1, 187, 520}, {1, 187, 632}, {1, 192, 700},   \
        {1, 1, 4}, {1, 3, 6}, {1, 4, 7}, {1, 5, 8}, {1, 114, 104}

const CommonSettingRow kv690_rows[] = {TEV_KV6XX_ROWS};
const CommonSettingRow kv640_rows[] = {TEV_KV6XX_ROWS};

#undef TEV_KV6XX_ROWS

const CommonSettingRow torvex12_rows[] = {
    {5, 0, 0},     {5, 2, 2},     {5, 111, 51},  {5, 116, 89},  {5, 125, 56},  {5, 127, 60},  {5, 128, 65},
    {5, 129, 54},  {5, 130, 58},  {5, 138, 257}, {5, 152, 145}, {5, 187, 349}, {5, 192, 386}, {5, 192, 387},
    {5, 1, 1},     {5, 3, 3},     {5, 4, 4},     {5, 5, 5},     {5, 114, 140},
};

const CommonSettingRow torvex7_rows[] = {
    {5, 0, 0},    {5, 2, 2},     {5, 111, 51},  {5, 116, 89},  {5, 125, 56},  {5, 127, 60}, {5, 128, 65},
    {5, 129, 54}, {5, 130, 58},  {5, 138, 257}, {5, 152, 145}, {5, 187, 349}, {5, 192, 386},
    {5, 1, 1},    {5, 3, 3},     {5, 4, 4},     {5, 5, 5},     {5, 114, 140},
};

} // namespace

std::span<const CommonSettingRow> common_setting_rows(CommonSettingMap map)
{
    switch (map) {
    case CommonSettingMap::main: return main_rows;
    case CommonSettingMap::kv690: return kv690_rows;
    case CommonSettingMap::torvex12: return torvex12_rows;
    case CommonSettingMap::torvex7: return torvex7_rows;
    case CommonSettingMap::kv640: return kv640_rows;
    }
    return {};
}

std::vector<uint2> common_setting_ids(CommonSettingMap map, uint1 major_version, int4 common_id)
{
    std::vector<uint2> ids;
    for (const CommonSettingRow& row : common_setting_rows(map)) {
        if (row.major_version == major_version && row.common_id == common_id)
            ids.push_back(row.setting_id);
    }
    return ids;
}

} // namespace Tev::Tunevo
