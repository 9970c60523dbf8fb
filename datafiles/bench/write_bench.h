// The writer cases of datafile_bench (write_bench.cpp).
#pragma once

#include <string>
#include <vector>

// Writes `records` records as TOA5 lines ("WRITE-TOA5") and TOB1 records
// ("WRITE-TOB1") beside the Python peers, the formats named (all when none is).
void run_write_bench(const std::string& folder, const std::vector<std::string>& formats, long long records);
