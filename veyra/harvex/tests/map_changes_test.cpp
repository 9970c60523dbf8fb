// The device adder and the device-type test that names a path's end.
#include "veyra/harvex/map_changes.h"

#include <gtest/gtest.h>

using Veyra::Harvex::is_logger_device_type;

TEST(LoggerDeviceTypes, EveryRunAndItsNeighbours)
{
    const uint4 loggers[] = {1, 8, 10, 18, 22, 40, 44, 52, 56, 60, 63, 67, 69, 73};
    const uint4 others[] = {0, 9, 11, 17, 23, 39, 45, 51, 57, 59, 61, 62, 68, 74, 1000, 0xFFFFFFFF};
    for (uint4 type : loggers)
        EXPECT_TRUE(is_logger_device_type(type)) << type;
    for (uint4 type : others)
        EXPECT_FALSE(is_logger_device_type(type)) << type;
    // Every code of the listed ranges, and nothing else below 100.
    int count = 0;
    for (uint4 type = 0; type < 100; ++type)
        count += is_logger_device_type(type) ? 1 : 0;
    EXPECT_EQ(count, 8 + 1 + 5 + 5 + 5 + 1 + 5 + 5);
}
