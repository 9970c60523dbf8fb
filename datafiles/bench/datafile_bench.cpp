// Records per second of our data-file readers beside Python's peers, each
// reading the same file end to end on one core; every file holds the same
// made-up columns (a time stamp, a record number, 20 readings and a text):
//   TOA5 beside the csv module and pandas.read_csv (goal: twice pandas);
//   TOA1 beside the csv module;
//   TOB3 (4096-byte frames) beside numpy reading 1 MiB pieces through a
//   structured dtype with the same frame checks, both widening every value
//   to a double, in turns (goal: at most 1.8 times numpy's time), warm and
//   each side in a fresh process of its own (as the programs read a file:
//   once);
//   TOB1 beside numpy the same way, without frames (goal: twice numpy's time);
//   XML beside xml.etree.ElementTree.iterparse (goal: its speed);
//   mixed arrays (the readings and the clock values of one array) beside the
//   csv module (goal: twice its speed);
//   and the writers: a million records of the same readings written as TOA5
//   lines and TOB1 records beside Python's csv writer and struct.pack
//   writing the same bytes (goal: five times their speed; write_bench.cpp).
// Arguments: [--rounds=N] megabytes (200), folder, then the formats to run
// (all); "--once FILE" reads the binary file once, widened, and prints its
// seconds (the fresh-process side). Without a folder (or with "-") each run
// writes its files into a temporary folder of its own, removed at its end,
// so two runs at once never share a file; a named folder keeps them for the
// next run.
#include "datafiles/bench/write_bench.h"
#include "datafiles/data_file_reader.h"
#include "foundation/file_system.h"
#include "foundation/number_format.h"
#include "platform/process.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;

const char* const python = "/usr/bin/python3";

struct Figures {
    std::string side;
    long long records = 0;
    double seconds = 0;
    // Processor time of the reading: on a loaded machine the wall time
    // swings with the others' work, this much less.
    double cpu_seconds = 0;
};

std::string columns_json(bool toa1)
{
    std::string fields = toa1 ? R"j({"name": "TMSTAMP"}, {"name": "RECNBR"})j"
                              : R"j({"name": "TIMESTAMP", "units": "TS"}, {"name": "RECORD", "units": "RN"})j";
    for (int i = 0; i < 20; ++i)
        fields += ", {\"name\": \"V" + std::to_string(i) + "\", \"units\": \"mV\", \"process\": \"Avg\"}";
    return fields + R"j(, {"name": "Note", "process": "Smp"})j";
}

// The made-up columns: 20 readings and a text (mixed arrays: no text).
std::string random_json(long long bytes, bool text)
{
    std::string kinds = "\"reading\"";
    for (int i = 1; i < 20; ++i)
        kinds += ", \"reading\"";
    return "{\"size\": " + std::to_string(bytes) + ", \"seed\": 5, \"steady\": true, \"columns\": [" + kinds +
           (text ? ", \"text\"" : "") + "]}";
}

// The header fields of each format for the same columns.
std::string set_json(const std::string& format)
{
    if (format == "TOA5" || format == "TOACI1")
        return "\"fields\": [" + columns_json(format != "TOA5") + "]";
    std::string fields;
    if (format == "TOB1")
        fields = R"j({"name": "SECONDS", "type": "ULONG"}, {"name": "NANOSECONDS", "type": "ULONG"},
                     {"name": "RECORD", "type": "ULONG"}, )j";
    for (int i = 0; i < 20; ++i)
        fields += "{\"name\": \"V" + std::to_string(i) + "\", \"units\": \"mV\", \"process\": \"Avg\"}, ";
    fields += format == "XML" ? R"j({"name": "Note", "xml_type": "xsd:string", "string_len": 16})j"
                              : R"j({"name": "Note", "type": "ASCII(16)"})j";
    std::string set = "\"fields\": [" + fields + "]";
    if (format == "TOB3")
        set += ", \"interval\": \"1 SEC\", \"frame_size\": 4096";
    return set;
}

void run_generator(const std::string& path, const std::string& recipe)
{
    std::string recipe_path = path + ".recipe";
    if (std::FILE* out = std::fopen(recipe_path.c_str(), "wb")) {
        std::fputs(recipe.c_str(), out);
        std::fclose(out);
    }
    std::cerr << "writing " << path << " ..." << std::endl;
    std::string command = std::string(python) + " " + TEV_DATAFILE_GENERATOR + " " + recipe_path + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "the generator failed" << std::endl;
        std::exit(1);
    }
}

// Writes the file through the generator unless it is there already. The
// generator writes beside it and the whole file takes its name only at the
// end: a run cut short, or another run in the same folder, never finds a
// part of one under that name.
void generate(const std::string& path, const std::string& format, long long bytes)
{
    if (std::FILE* there = std::fopen(path.c_str(), "rb")) {
        std::fclose(there);
        return;
    }
    const std::string part = path + ".part-" + std::to_string(Tev::Platform::own_process_id());
    if (format == "MIXED")
        run_generator(part, "[{\"path\": \"" + part + "\", \"format\": \"MIXED\", \"random\": " +
                                random_json(bytes, false) + "}]");
    else
        run_generator(part, "[{\"path\": \"" + part + "\", \"format\": \"" + format + "\", \"set\": {" +
                                set_json(format) + "}, \"random\": " + random_json(bytes, true) + "}]");
    std::remove((part + ".recipe").c_str());
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::cerr << "cannot name " << path << std::endl;
        std::exit(1);
    }
}

// The listing of the mixed-array file: array 101 with its clock values and readings.
std::string write_listing(const std::string& folder)
{
    std::string path = folder + "/bench.fsl";
    std::string labels = R"j("Year_RTM", "Day_RTM", "Hour_Minute_RTM", "Seconds_RTM")j";
    for (int i = 0; i < 20; ++i)
        labels += ", \"V" + std::to_string(i) + "\"";
    run_generator(path, "[{\"path\": \"" + path + "\", \"format\": \"FSL\", \"arrays\": [{\"id\": 101, \"labels\": [" +
                            labels + "]}]}]");
    return path;
}

// Where each record's values go as doubles, as the numpy peers' astype
// writes theirs into an array. Outside the function, so the stores stay; a
// running sum instead would add a chain of dependent additions through
// memory (a call in the loop keeps it out of registers) that the peers do
// not have.
double widened[256];
volatile double widened_sum = 0;

// With `widen`, every value of every record is read as a double, as the
// numpy peers widen theirs.
Figures read_ours(const std::string& path, const std::string& second = "", uint4 key = 0,
                  int8* header_len = nullptr, bool widen = false)
{
    Figures figures{"ours"};
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    DataFileReaderHandle reader =
        make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc(second.c_str()));
    RecordHandle record;
    for (int status; (status = reader->read_next_record(record, nullptr, nullptr, key)) != DataFileReader::read_end;) {
        if (status != DataFileReader::read_record)
            continue;
        ++figures.records;
        if (widen)
            record->get_doubles(widened, std::size(widened));
    }
    widened_sum = widened[0];
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpu_seconds = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    if (header_len)
        *header_len = reader->get_header_len();
    return figures;
}

Figures read_peer(const std::string& mode, const std::string& arguments)
{
    Figures figures{mode};
    std::string command = std::string(python) + " " + TEV_READ_PEERS + " " + mode + " " + arguments;
    figures.records = -1;
    if (std::FILE* out = popen(command.c_str(), "r")) {
        // The peer prints "records seconds cpu-seconds" in the C locale.
        char line[128] = {};
        if (std::fgets(line, sizeof line, out) != nullptr) {
            std::istringstream words(line);
            std::string records, seconds, cpu_seconds;
            if (words >> records >> seconds) {
                figures.records = Tev::text_to_int8(records.c_str());
                figures.seconds = Tev::str_to_double(seconds.c_str());
                if (words >> cpu_seconds)
                    figures.cpu_seconds = Tev::str_to_double(cpu_seconds.c_str());
            }
        }
        pclose(out);
    }
    return figures;
}

long long file_bytes(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    long long length = file ? Tev::long_file_length(file) : 0;
    if (file)
        std::fclose(file);
    return length;
}

void report(const std::string& title, long long bytes, const std::vector<Figures>& sides)
{
    std::cout << title << " (" << bytes / 1000000 << " MB)\n";
    std::cout << "  " << std::left << std::setw(8) << "reader" << std::right << std::setw(10) << "records"
              << std::setw(10) << "seconds" << std::setw(10) << "MB/s" << std::setw(14) << "records/s"
              << std::setw(14) << "ours/this" << "\n";
    double ours = sides.front().records / sides.front().seconds;
    for (const Figures& side : sides) {
        double rate = side.records / side.seconds;
        std::cout << "  " << std::left << std::setw(8) << side.side << std::right << std::setw(10) << side.records
                  << std::setw(10) << std::fixed << std::setprecision(2) << side.seconds << std::setw(10)
                  << std::setprecision(1) << bytes / 1e6 / side.seconds << std::setw(14) << std::setprecision(0)
                  << rate << std::setw(14) << std::setprecision(2) << ours / rate << "\n";
    }
}

bool wanted(const std::vector<std::string>& formats, const char* format)
{
    return formats.empty() || std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        Figures once = read_ours(argv[2], "", 0, nullptr, true);
        // The stream's classic form: the parent reads it back in the C locale.
        std::cout << std::setprecision(6) << once.seconds << " " << once.records << "\n";
        return once.records > 0 ? 0 : 1;
    }
    // --rounds=N (5): the rounds of the rows timed in turns; taken out first.
    const int rounds = Tev::Testing::take_row_options(argc, argv).rounds;
    long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    std::optional<Tev::Testing::TempDir> own_folder;
    if (argc <= 2 || std::strcmp(argv[2], "-") == 0)
        own_folder.emplace();
    const std::string folder = own_folder ? own_folder->str() : std::string(argv[2]);
    std::vector<std::string> formats(argv + std::min(argc, 3), argv + argc);
    Tev::create_dir_path(StrAsc(folder.c_str()));
    const long long bytes = megabytes * 1000000;
    auto path_of = [&](const char* extension) { return folder + "/bench-" + std::to_string(megabytes) + "." + extension; };
    const std::string text_kinds = " sr" + std::string(20, 'n') + "t";

    if (wanted(formats, "TOA5")) {
        const std::string toa5 = path_of("toa5");
        generate(toa5, "TOA5", bytes);
        report("TOA5", file_bytes(toa5),
               {read_ours(toa5), read_peer("csv", toa5 + " 4" + text_kinds), read_peer("pandas", toa5 + " 4" + text_kinds)});
    }
    if (wanted(formats, "TOA1")) {
        const std::string toa1 = path_of("toa1");
        generate(toa1, "TOACI1", bytes);
        report("TOA1", file_bytes(toa1), {read_ours(toa1), read_peer("csv", toa1 + " 2" + text_kinds)});
    }
    // The binary formats beside numpy in turns (bench_pairs.h): both warm,
    // ours after one reading untimed, numpy timed on its second reading.
    auto binary_row = [&](const char* format, const char* extension, const std::string& peer_mode,
                          const std::string& peer_extra, double goal) {
        const std::string path = path_of(extension);
        generate(path, format, bytes);
        int8 header = 0;
        Figures first = read_ours(path, "", 0, &header, true);
        const std::string arguments = path + " " + std::to_string(header) + peer_extra;
        long long peer_records = -1;
        // The processor times of the same rounds, in the same order.
        Tev::Testing::PairTimes cpu;
        Tev::Testing::PairTimes times = Tev::Testing::time_pair(
            rounds,
            [&] {
                Figures ours = read_ours(path, "", 0, nullptr, true);
                cpu.ours.push_back(ours.cpu_seconds);
                return ours.seconds;
            },
            [&] {
                Figures peer = read_peer(peer_mode, arguments);
                peer_records = peer.records;
                cpu.peer.push_back(peer.records > 0 ? peer.cpu_seconds : 0.0);
                return peer.records > 0 ? peer.seconds : 0.0;
            },
            false);
        if (peer_records != first.records)
            std::cout << format << ": numpy read " << peer_records << " records, ours " << first.records << "\n";
        const std::string row = std::string(format) + ", " + std::to_string(file_bytes(path) / 1000000) +
                                " MB, values widened to double" + (peer_extra.empty() ? "" : ", frame checks");
        Tev::Testing::print_row(std::cout, row, "numpy, warm, 1 MiB pieces", times, Tev::Testing::Goal{goal}, "s", 1);
        Tev::Testing::print_row(std::cout, row + ", processor time", "numpy, warm, 1 MiB pieces", cpu,
                                Tev::Testing::Goal{goal}, "s", 1);
        // Each side once in a process of its own, the file in the page cache:
        // fresh memory is faulted in on both sides.
        Tev::Testing::PairTimes fresh = Tev::Testing::time_pair(
            rounds, [&] { return Tev::Testing::time_in_fresh_process("--once '" + path + "'"); },
            [&] {
                Figures peer = read_peer(peer_mode, arguments + " once");
                return peer.records == first.records ? peer.seconds : 0.0;
            },
            false);
        Tev::Testing::print_row(std::cout, row + ", fresh process", "numpy, fresh process, 1 MiB pieces", fresh,
                                Tev::Testing::Goal{goal}, "s", 1);
    };
    if (wanted(formats, "TOB3"))
        binary_row("TOB3", "tob3", "numpy-tob3", " 4096", 1.8);
    if (wanted(formats, "TOB1"))
        binary_row("TOB1", "tob1", "numpy-tob1", "", 2.0);
    if (wanted(formats, "XML")) {
        const std::string xml = path_of("xml");
        generate(xml, "XML", bytes);
        report("XML", file_bytes(xml), {read_ours(xml), read_peer("iterparse", xml)});
    }
    if (wanted(formats, "MIXED")) {
        const std::string mixed = path_of("mixed");
        generate(mixed, "MIXED", bytes);
        const std::string listing = write_listing(folder);
        report("Mixed arrays", file_bytes(mixed), {read_ours(mixed, listing, 101), read_peer("csv-mixed", mixed)});
    }
    std::vector<std::string> writers;
    for (const std::string& format : formats)
        if (format.rfind("WRITE-", 0) == 0)
            writers.push_back(format);
    if (formats.empty() || !writers.empty())
        run_write_bench(folder, writers, 1000000);
    return 0;
}
