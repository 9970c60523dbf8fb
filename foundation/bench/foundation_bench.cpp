// The foundation's benchmark program, run by hand (scripts/bench.sh builds
// Release and runs it with the other modules' programs). Each hot path runs
// beside a peer on the same data in the same process; the table at the end
// gives ours against the peer as a ratio of times (lower is better) beside
// the goal. The runs are in strings_bench.cpp (strings, CRC-32, frame
// signature), numbers_bench.cpp (doubles and dates as text), json_bench.cpp
// and xml_bench.cpp.
#include "testsupport/bench_rates.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

// In json_bench.cpp and numbers_bench.cpp: the rows timed in turns.
int json_once(const std::string& what, const std::string& path);
int json_document(const std::string& path);
void json_rows(std::ostream& out, int rounds);
void number_rows(std::ostream& out, int rounds);

// Arguments of our own, taken before the benchmark library's:
//   --once <what> <file>  one side's work on the document in the file in
//                         this process, its seconds printed
//   --document <file>     the large JSON document written to the file
//   --rounds=N      rounds of the rows timed in turns (5)
//   --rows-only     those rows without the library's runs
int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0)
        return json_once(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--document") == 0)
        return json_document(argv[2]);
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    const int rounds = options.rounds;
    const bool rows_only = options.rows_only;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    using Tev::Testing::Goal;
    Tev::Testing::RateReporter reporter("bytes_per_second");
    if (!rows_only)
        benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::cout << "\nours beside the peers (rates in MB/s of the text or data handled; ratios in time):\n";
    reporter.print_time_ratio(std::cout, "crc32, 1 MiB", "BM_TevCrc32/1048576", "zlib crc32", "BM_ZlibCrc32/1048576",
                              "MB/s", Goal{1.2});
    reporter.print_time_ratio(std::cout, "crc32, 64 bytes", "BM_TevCrc32/64", "zlib crc32", "BM_ZlibCrc32/64", "MB/s",
                              Goal{1.2});
    reporter.print_rate(std::cout, "calc_sig_for, 1 MiB", "BM_TevSignature/1048576", "MB/s", ">= 1000 MB/s");
    reporter.print_time_ratio(std::cout, "XML tree reader", "BM_TevTreeRead/iterations:5", "expat building a tree",
                              "BM_ExpatTreeRead/iterations:5", "MB/s", Goal{1.0});
    reporter.print_time_ratio(std::cout, "XML event parser", "BM_TevEventParser/iterations:5", "expat tokenising",
                              "BM_ExpatParseOnly/iterations:5", "MB/s", Goal{1.0});
    reporter.print_time_ratio(std::cout, "XML writer", "BM_TevTreeWrite/iterations:5", "fwrite of the same bytes",
                              "BM_FwriteDocument/iterations:5", "MB/s", Goal{1.5});
    reporter.print_time_ratio(std::cout, "JSON parse, records", "BM_TevJsonParse/0", "nlohmann", "BM_NlohmannParse/0",
                              "MB/s", Goal{1.0});
    reporter.print_time_ratio(std::cout, "JSON parse, texts", "BM_TevJsonParse/1", "nlohmann", "BM_NlohmannParse/1",
                              "MB/s", Goal{1.0});
    reporter.print_time_ratio(std::cout, "JSON write, records", "BM_TevJsonWrite/0", "nlohmann", "BM_NlohmannWrite/0",
                              "MB/s", Goal{1.0});
    reporter.print_time_ratio(std::cout, "JSON write, texts", "BM_TevJsonWrite/1", "nlohmann", "BM_NlohmannWrite/1",
                              "MB/s", Goal{1.0});
    reporter.print_time_ratio(std::cout, "double to text", "BM_TevDoubleToText", "to_chars", "BM_ToChars", "MB/s",
                              Goal{1.5});
    reporter.print_time_ratio(std::cout, "text to double", "BM_TevTextToDouble", "from_chars", "BM_FromChars", "MB/s",
                              Goal{1.5});
    reporter.print_time_ratio(std::cout, "ZirDate format", "BM_TevDateFormat", "gmtime_r and strftime", "BM_Strftime",
                              "MB/s", Goal{2.0});
    reporter.print_time_ratio(std::cout, "ZirDate parse", "BM_TevDateParse", "strptime and timegm", "BM_Strptime",
                              "MB/s", Goal{1.2});

    std::cout << "\nrows timed in turns (" << rounds << " rounds each after a round untimed; the fresh-process rows "
              << "start a process a side and round and time only the work in it):\n";
    number_rows(std::cout, rounds);
    json_rows(std::cout, rounds);
    return 0;
}
