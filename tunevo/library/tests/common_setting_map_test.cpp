// The common setting tables: the candidates each map gives, in order, and
// what they give for majors and identifiers they do not cover.
#include "tunevo/library/common_setting_map.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using namespace Tev::Tunevo;

TEST(CommonSettingMap, CandidatesFollowTheTable)
{
    using Map = CommonSettingMap;
    struct Case {
        Map map;
        uint1 major;
        int4 common;
        std::vector<uint2> ids;
    } cases[] = {
        {Map::main, 2, 0, {0}},          {Map::main, 5, 0, {0}},          {Map::kv690, 1, 0, {2}},
        {Map::kv640, 1, 2, {5}},         {Map::main, 3, 2, {2}},          {Map::main, 2, 111, {}},
        {Map::main, 3, 111, {}},         {Map::main, 4, 111, {51}},       {Map::main, 4, 116, {}},
        {Map::main, 5, 116, {89}},       {Map::kv690, 1, 116, {}},        {Map::main, 3, 125, {}},
        {Map::main, 4, 130, {58}},       {Map::kv690, 1, 130, {103}},     {Map::kv690, 1, 137, {312}},
        {Map::main, 5, 137, {}},         {Map::torvex7, 5, 138, {257}},   {Map::kv640, 1, 152, {145}},
        {Map::main, 5, 155, {239}},      {Map::torvex12, 5, 155, {}},     {Map::main, 5, 173, {281}},
        {Map::kv690, 1, 173, {213}},     {Map::torvex7, 5, 173, {}},      {Map::main, 5, 187, {349}},
        {Map::kv690, 1, 187, {520, 632}}, {Map::kv640, 1, 187, {520, 632}}, {Map::main, 5, 192, {386}},
        {Map::torvex12, 5, 192, {386, 387}}, {Map::torvex7, 5, 192, {386}}, {Map::kv690, 1, 192, {700}},
        // The Ethernet page's rows: the KV640 has no power mode.
        {Map::main, 5, 115, {115, 55}},  {Map::main, 4, 110, {50}},       {Map::kv690, 1, 113, {86}},
        {Map::main, 5, 110, {110, 50}},  {Map::main, 5, 131, {5}},       {Map::torvex12, 5, 131, {61}},
        {Map::kv690, 1, 110, {83}},      {Map::kv640, 1, 110, {}},        {Map::torvex12, 5, 112, {52}},
        {Map::torvex7, 5, 115, {}},
        // The main map's key, router flag, mask and gateway where the
        // planner's summaries write them (5 is the key before major 5).
        {Map::main, 5, 5, {96}},         {Map::main, 3, 5, {5}},          {Map::main, 5, 112, {53}},
        {Map::main, 5, 113, {52}},       {Map::main, 4, 112, {53}},
        // The Advanced and TLS pages' rows: the KV690's own identifiers, the
        // TORVEX 12's those of the main map; the KV640 and TORVEX 7 have none.
        {Map::kv690, 1, 131, {105}},     {Map::kv690, 1, 136, {110}},     {Map::kv690, 1, 10, {410}},
        {Map::kv690, 1, 194, {150}},     {Map::kv640, 1, 134, {}},        {Map::kv640, 1, 150, {}},
        {Map::torvex12, 5, 133, {63}},   {Map::torvex12, 5, 10, {410}},   {Map::torvex12, 5, 195, {151}},
        {Map::torvex12, 5, 154, {149}},  {Map::torvex7, 5, 131, {}},
        // The radio and GOES pages' other rows: the KV6xx maps' hop sequence
        // has two candidates, the main map only the first.
        {Map::kv640, 1, 177, {217}},     {Map::kv640, 1, 178, {218}},     {Map::kv690, 1, 179, {219}},
        {Map::main, 5, 178, {}},         {Map::main, 5, 177, {295}},      {Map::main, 5, 168, {252}},
        {Map::torvex12, 5, 193, {388}},  {Map::kv640, 1, 193, {701}},     {Map::main, 5, 193, {388}},
        {Map::torvex12, 5, 159, {}},     {Map::torvex7, 5, 193, {}},
        // The Wi-Fi page's rows: the main map's and the KV690's own.
        {Map::main, 5, 139, {258}},      {Map::main, 5, 148, {266}},      {Map::main, 4, 139, {}},
        {Map::kv690, 1, 139, {302}},     {Map::kv690, 1, 144, {307}},     {Map::kv640, 1, 139, {}},
        // The KV690's Cellular rows: no modem switch and no ping keep-alive.
        {Map::kv690, 1, 181, {521}},     {Map::kv690, 1, 190, {530}},     {Map::kv690, 1, 180, {}},
        {Map::kv690, 1, 188, {}},
        // Majors and identifiers no table covers.
        {Map::main, 6, 0, {}},           {Map::main, 1, 2, {}},           {Map::kv690, 5, 2, {}},
        {Map::torvex12, 4, 111, {}},     {Map::main, 5, 196, {}},         {Map::main, 5, -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common_setting_ids(c.map, c.major, c.common), c.ids)
            << "map " << int(c.map) << " major " << int(c.major) << " common " << c.common;
    }
}

TEST(CommonSettingMap, RowsAreCommonIdentifiersWithoutRepeats)
{
    for (CommonSettingMap map : {CommonSettingMap::main, CommonSettingMap::kv690, CommonSettingMap::torvex12,
                    CommonSettingMap::torvex7, CommonSettingMap::kv640}) {
        std::set<std::tuple<int, int, int>> seen;
        for (const CommonSettingRow& row : common_setting_rows(map)) {
            EXPECT_GE(row.common_id, 0);
            EXPECT_LT(row.common_id, common_setting_end);
            EXPECT_TRUE(seen.insert({row.major_version, row.common_id, row.setting_id}).second)
                << "map " << int(map) << " repeats " << row.common_id << " -> " << row.setting_id;
        }
    }
}
