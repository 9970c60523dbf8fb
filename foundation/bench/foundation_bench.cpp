// The foundation's benchmark program, run by hand (scripts/bench.sh builds
// Release and runs it with the other modules' programs). Each hot path runs
// beside a peer on the same data in the same process; the table at the end
// gives ours against the peer as a ratio of times (lower is better) beside
// the goal. The runs are in strings_bench.cpp (strings, CRC-32, frame
// signature), numbers_bench.cpp (doubles and dates as text), json_bench.cpp
// and xml_bench.cpp.
#include "testsupport/bench_rates.h"

#include <benchmark/benchmark.h>

#include <iostream>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Tev::Testing::RateReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::cout << "\nours beside the peers (rates in MB/s of the text or data handled):\n";
    reporter.print_time_ratio(std::cout, "crc32, 1 MiB", "BM_TevCrc32/1048576", "zlib crc32", "BM_ZlibCrc32/1048576",
                              "MB/s", "<= 1.2x");
    reporter.print_time_ratio(std::cout, "crc32, 64 bytes", "BM_TevCrc32/64", "zlib crc32", "BM_ZlibCrc32/64", "MB/s",
                              "<= 1.2x");
    reporter.print_rate(std::cout, "calc_sig_for, 1 MiB", "BM_TevSignature/1048576", "MB/s", ">= 1000 MB/s");
    reporter.print_time_ratio(std::cout, "XML tree reader", "BM_TevTreeRead/iterations:5", "expat building a tree",
                              "BM_ExpatTreeRead/iterations:5", "MB/s", "<= 1.0x");
    reporter.print_time_ratio(std::cout, "XML event parser", "BM_TevEventParser/iterations:5", "expat tokenising",
                              "BM_ExpatParseOnly/iterations:5", "MB/s", "<= 1.0x");
    reporter.print_time_ratio(std::cout, "XML writer", "BM_TevTreeWrite/iterations:5", "fwrite of the same bytes",
                              "BM_FwriteDocument/iterations:5", "MB/s", "<= 1.5x");
    reporter.print_time_ratio(std::cout, "JSON parse, records", "BM_TevJsonParse/0", "nlohmann", "BM_NlohmannParse/0",
                              "MB/s", "<= 1.0x");
    reporter.print_time_ratio(std::cout, "JSON parse, texts", "BM_TevJsonParse/1", "nlohmann", "BM_NlohmannParse/1",
                              "MB/s", "<= 1.0x");
    reporter.print_time_ratio(std::cout, "JSON write, records", "BM_TevJsonWrite/0", "nlohmann", "BM_NlohmannWrite/0",
                              "MB/s", "<= 1.0x");
    reporter.print_time_ratio(std::cout, "JSON write, texts", "BM_TevJsonWrite/1", "nlohmann", "BM_NlohmannWrite/1",
                              "MB/s", "<= 1.0x");
    reporter.print_time_ratio(std::cout, "double to text", "BM_TevDoubleToText", "to_chars", "BM_ToChars", "MB/s",
                              "<= 1.5x");
    reporter.print_time_ratio(std::cout, "text to double", "BM_TevTextToDouble", "from_chars", "BM_FromChars", "MB/s",
                              "<= 1.5x");
    reporter.print_time_ratio(std::cout, "ZirDate format", "BM_TevDateFormat", "gmtime_r and strftime", "BM_Strftime",
                              "MB/s", "<= 2x");
    reporter.print_time_ratio(std::cout, "ZirDate parse", "BM_TevDateParse", "strptime and timegm", "BM_Strptime",
                              "MB/s", "<= 1.2x");
    return 0;
}
