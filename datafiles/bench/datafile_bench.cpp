// Records per second of our TOA5 and TOA1 readers beside Python's csv module
// and (TOA5) pandas.read_csv, each reading the same file end to end on one
// core: a TOA5 file of a time stamp, a record number, 20 readings and a text
// column, and a TOA1 file of the same columns. The goal: our TOA5 reader at
// least twice pandas' records per second.
#include "datafiles/data_file_reader.h"
#include "foundation/file_system.h"
#include "foundation/number_format.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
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
};

std::string columns_json(bool toa1)
{
    std::string fields = toa1 ? R"j({"name": "TMSTAMP"}, {"name": "RECNBR"})j"
                              : R"j({"name": "TIMESTAMP", "units": "TS"}, {"name": "RECORD", "units": "RN"})j";
    for (int i = 0; i < 20; ++i)
        fields += ", {\"name\": \"V" + std::to_string(i) + "\", \"units\": \"mV\", \"process\": \"Avg\"}";
    return fields + R"j(, {"name": "Note", "process": "Smp"})j";
}

// Writes the file through the generator unless it is there already.
void generate(const std::string& path, const char* format, long long bytes)
{
    if (std::FILE* there = std::fopen(path.c_str(), "rb")) {
        std::fclose(there);
        return;
    }
    std::string kinds = "\"reading\"";
    for (int i = 1; i < 20; ++i)
        kinds += ", \"reading\"";
    std::string spec = "[{\"path\": \"" + path + "\", \"format\": \"" + format + "\", \"set\": {\"fields\": [" +
                       columns_json(format[3] != '5') + "]}, \"random\": {\"size\": " + std::to_string(bytes) +
                       ", \"seed\": 5, \"steady\": true, \"columns\": [" + kinds + ", \"text\"]}}]";
    std::string spec_path = path + ".spec";
    if (std::FILE* out = std::fopen(spec_path.c_str(), "wb")) {
        std::fputs(spec.c_str(), out);
        std::fclose(out);
    }
    std::cerr << "writing " << path << " ..." << std::endl;
    std::string command = std::string(python) + " " + TEV_DATAFILE_GENERATOR + " " + spec_path + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "the generator failed" << std::endl;
        std::exit(1);
    }
}

Figures read_ours(const std::string& path)
{
    Figures figures{"ours"};
    auto start = std::chrono::steady_clock::now();
    DataFileReaderHandle reader = make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc());
    RecordHandle record;
    for (int status; (status = reader->read_next_record(record, nullptr, nullptr, 0)) != DataFileReader::read_end;)
        if (status == DataFileReader::read_record)
            ++figures.records;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return figures;
}

Figures read_peer(const char* mode, const std::string& path, int header_lines)
{
    Figures figures{mode};
    std::string command = std::string(python) + " " + TEV_READ_PEERS + " " + mode + " " + path + " " +
                          std::to_string(header_lines) + " sr" + std::string(20, 'n') + "t";
    figures.records = -1;
    if (std::FILE* out = popen(command.c_str(), "r")) {
        // The peer prints "records seconds" in the C locale.
        char line[128] = {};
        if (std::fgets(line, sizeof line, out) != nullptr) {
            std::istringstream words(line);
            std::string records, seconds;
            if (words >> records >> seconds) {
                figures.records = Tev::text_to_int8(records.c_str());
                figures.seconds = Tev::str_to_double(seconds.c_str());
            }
        }
        pclose(out);
    }
    return figures;
}

void report(const char* title, long long bytes, const std::vector<Figures>& sides)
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

} // namespace

int main(int argc, char** argv)
{
    long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    std::string folder = argc > 2 ? argv[2] : "/tmp/tev-datafile-bench";
    Tev::create_dir_path(StrAsc(folder.c_str()));
    const long long bytes = megabytes * 1000000;
    const std::string toa5 = folder + "/bench-" + std::to_string(megabytes) + ".toa5";
    const std::string toa1 = folder + "/bench-" + std::to_string(megabytes) + ".toa1";
    generate(toa5, "TOA5", bytes);
    generate(toa1, "TOACI1", bytes);

    report("TOA5", bytes, {read_ours(toa5), read_peer("csv", toa5, 4), read_peer("pandas", toa5, 4)});
    report("TOA1", bytes, {read_ours(toa1), read_peer("csv", toa1, 2)});
    return 0;
}
