// The writer side of datafile_bench: a million records of the made-up table
// (20 readings and a text) written as TOA5 data lines and as TOB1 records by
// our writers, and by Python's csv writer and struct.pack (write_peers.py)
// producing the same bytes, which are compared. Each side writes its file
// through a buffer of its own; only the writing is timed.
#include "datafiles/bench/write_bench.h"

#include "datafiles/record.h"
#include "foundation/file_system.h"
#include "foundation/number_format.h"
#include "foundation/zir_date.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;

// The records cycle through this many prebuilt images, so working out the values costs nothing
// inside the timed loop; record 1234 takes image 234.
constexpr int patterns = 1000;
constexpr int readings = 20;

struct WriteFigures {
    std::string side;
    long long records = 0;
    double seconds = 0;
};

// Describes the table the images are laid out for: twenty four-byte floats, then the text.
// pattern_images writes at fixed offsets, so a change of order or type here must be matched there.
RecordDescHandle bench_desc()
{
    RecordDescHandle desc(new RecordDesc(StrUni(u"Bench"), StrUni(u"Table")));
    for (int k = 0; k < readings; ++k) {
        ValueDescHandle value(new ValueDesc);
        value->name = StrUni(("V" + std::to_string(k)).c_str(), true);
        value->data_type = Tev::TevIeee4Lsf;
        desc->values.push_back(value);
    }
    // The text is sixteen values that share the name Note and differ by subscript, 1 to 16, one
    // for each character.
    for (uint4 position = 1; position <= 16; ++position) {
        ValueDescHandle value(new ValueDesc);
        value->name = StrUni(u"Note");
        value->data_type = Tev::TevAscii;
        value->subscripts.push_back(position);
        desc->values.push_back(value);
    }
    return desc;
}

// The stored bytes of each pattern: the readings, then the text.
std::vector<std::string> pattern_images(uint4 length)
{
    std::vector<std::string> images;
    for (int p = 0; p < patterns; ++p) {
        // Filled with zeros, so whatever the note does not cover stays zero. The length must hold
        // the 80 bytes of readings and the longest note, the 8 bytes of "note 999": at least 88.
        std::string image(length, '\0');
        for (int k = 0; k < readings; ++k) {
            // Spreads the readings over -1000.00 to 999.99 in steps of 0.01. Pattern 1, reading 1
            // gives 7919 + 104729 = 112648, so 1126.48 - 1000 = 126.48. The largest sum, about 9.9
            // million, fits an int.
            float value = float(((p * 7919 + k * 104729) % 200000) / 100.0 - 1000.0);
            std::memcpy(&image[std::size_t(k) * 4], &value, 4);
        }
        std::string note = "note " + std::to_string(p);
        std::memcpy(&image[readings * 4], note.data(), note.size());
        images.push_back(image);
    }
    return images;
}

// Our side: the record takes each pattern's bytes, stamp and number, and the
// writer's line goes into a 1 MiB buffer that is written out when full.
WriteFigures write_ours(const std::string& path, long long records, bool tob1)
{
    RecordDescHandle desc = bench_desc();
    Record record(desc, ValueFactory());
    std::vector<std::string> images = pattern_images(record.get_storage_len());
    const Tev::ZirDate first(2024, 1, 1);
    Tev::FilePtr file(std::fopen(path.c_str(), "wb"));
    std::string buffer;
    buffer.reserve(1 << 20);
    StrBin line;
    auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < records; ++i) {
        const std::string& image = images[std::size_t(i % patterns)];
        // The stamp moves on a second per record, plus a quarter second for each step of i % 4:
        // record 3 lies 3.75 s after the first, record 4 at 4 s. Stamps keep rising while their
        // fractions vary.
        record.set(uint4(i), 0, first + int8(i) * Tev::ZirDate::nsec_per_sec + (i % 4) * 250000000, image.data(),
                   uint4(image.size()));
        if (tob1) {
            line.clear();
            record.format_tob1(line, true, true);
        } else {
            record.format_toa5(line);
        }
        buffer.append(reinterpret_cast<const char*>(line.data()), line.length());
        // Writing out 512 bytes early leaves room for the next line: while lines are no longer
        // than that, the buffer never outgrows what was reserved.
        if (buffer.size() >= (1u << 20) - 512) {
            std::fwrite(buffer.data(), 1, buffer.size(), file.get());
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), file.get());
    // Closed before the clock is read, so flushing stdio's own buffer is part of the measured
    // time.
    file.reset();
    return {"ours", records, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// Runs the Python side and takes the count and seconds from the first line it prints. The count
// stays -1 when the command cannot be started or the line does not parse, and run_write_bench then
// passes over that round.
WriteFigures write_peer(const std::string& mode, const std::string& path, long long records)
{
    WriteFigures figures{mode, -1, 0};
    std::string command = std::string("/usr/bin/python3 ") + TEV_WRITE_PEERS + " " + mode + " " + path + " " +
                          std::to_string(records);
    if (std::FILE* out = popen(command.c_str(), "r")) {
        char text[128] = {};
        if (std::fgets(text, sizeof text, out) != nullptr) {
            std::istringstream words(text);
            std::string count, seconds;
            if (words >> count >> seconds) {
                figures.records = Tev::text_to_int8(count.c_str());
                figures.seconds = Tev::str_to_double(seconds.c_str());
            }
        }
        pclose(out);
    }
    return figures;
}

// Compares in blocks of 64 KiB. Files of different length show up as unequal block sizes, and an
// empty block on both sides is the end. A file that cannot be opened counts as different.
bool same_bytes(const std::string& a, const std::string& b)
{
    Tev::FilePtr one(std::fopen(a.c_str(), "rb")), two(std::fopen(b.c_str(), "rb"));
    if (!one || !two)
        return false;
    std::vector<char> x(1 << 16), y(1 << 16);
    for (;;) {
        std::size_t n = std::fread(x.data(), 1, x.size(), one.get());
        std::size_t m = std::fread(y.data(), 1, y.size(), two.get());
        if (n != m || std::memcmp(x.data(), y.data(), n) != 0)
            return false;
        if (n == 0)
            return true;
    }
}

void report_write(const std::string& title, const WriteFigures& ours, const WriteFigures& peer, bool same)
{
    double ratio = peer.seconds / ours.seconds;
    std::cout << title << ": " << ours.records << " records, ours " << std::fixed << std::setprecision(3)
              << ours.seconds << " s, " << peer.side << " " << peer.seconds << " s, ours " << std::setprecision(2)
              << ratio << "x as fast (goal 5x); same bytes: " << (same ? "yes" : "NO") << "\n";
}

} // namespace

void run_write_bench(const std::string& folder, const std::vector<std::string>& formats, long long records)
{
    auto wanted = [&](const char* name) {
        for (const std::string& format : formats)
            if (format == name)
                return true;
        return formats.empty();
    };
    struct WriteForm {
        const char* name;
        const char* peer;
        bool tob1;
    };
    for (const WriteForm& form : {WriteForm{"WRITE-TOA5", "csv", false}, WriteForm{"WRITE-TOB1", "struct", true}}) {
        if (!wanted(form.name))
            continue;
        const std::string ours_path = folder + "/written-ours." + (form.tob1 ? "tob1" : "toa5");
        const std::string peer_path = folder + "/written-peer." + (form.tob1 ? "tob1" : "toa5");
        // Interleaved, best of three each: a loaded machine makes single runs noisy.
        WriteFigures ours{"ours", 0, 1e30}, peer{form.peer, 0, 1e30};
        for (int round = 0; round < 3; ++round) {
            WriteFigures o = write_ours(ours_path, records, form.tob1);
            WriteFigures p = write_peer(form.peer, peer_path, records);
            if (o.seconds < ours.seconds)
                ours = o;
            // A peer run counts only if it reports exactly the number of records asked for, so a
            // failed or partial one cannot become the best time.
            if (p.records == records && p.seconds < peer.seconds)
                peer = p;
        }
        report_write(form.name, ours, peer, same_bytes(ours_path, peer_path));
    }
}
