/*
 * Reads records from a headerless text file in which lines of several arrays are mixed. open()
 * first loads the array descriptions from the listing, keyed by array identifier; reading and
 * indexing look up that key to decide which lines they can interpret. Both go through read_line(),
 * which leaves the current columns in the shared member line, and fill_record(), which turns those
 * columns into values and a stamp. The seeks only move the position in lines, so the next read
 * continues from there.
 */
#include "datafiles/mixed_csv_file_reader.h"

#include "foundation/number_format.h"
#include "foundation/trace.h"

#include <algorithm>
#include <map>

namespace Veyra::Broker {

namespace {

// The stamp of an array record from its clock values (by name, the first
// of each; 0 or missing: this year, today, midnight).
Tev::ZirDate array_stamp(const Record& record)
{
    static const char16_t* const names[] = {u"Year_RTM", u"Day_RTM", u"Hour_Minute_RTM", u"Seconds_RTM"};
    double parts[4] = {0, 0, 0, 0};
    bool found[4] = {false, false, false, false};
    for (const ValueHandle& value : record.get_values()) {
        for (int i = 0; i < 4; ++i) {
            // The slot is claimed before conversion: a first match that gives no number leaves its
            // part at 0, and later values of that name are ignored.
            if (found[i] || value->get_desc()->name.compare(StrUni(names[i]), false) != 0)
                continue;
            found[i] = true;
            double number = 0;
            if (value->to_double(number) && number == number)
                parts[i] = number;
        }
    }
    // Converting a double outside int4's range is undefined, so such a number becomes 0: 3e9 gives
    // 0, 2024.7 gives 2024.
    auto whole = [](double x) { return x >= -2e9 && x <= 2e9 ? int4(x) : 0; };
    return Tev::ZirDate(whole(parts[0]), whole(parts[1]), whole(parts[2]), parts[3]);
}

} // namespace

MixedCsvFileReader::MixedCsvFileReader(const ValueFactoryHandle& factory) : BufferedFileReader(factory, true) {}

MixedCsvFileReader::~MixedCsvFileReader() { close(); }

void MixedCsvFileReader::open(const StrAsc& name, const StrAsc& label_file_name)
{
    close();
    listing.read(label_file_name);
    for (const auto& [id, desc] : listing.get_arrays())
        descriptions[id] = desc;
    try {
        if (descriptions.empty())
            throw DataFileException(DataFileException::cannot_open_file);
        open_file(name);
    } catch (...) {
        close();
        throw;
    }
}

bool MixedCsvFileReader::read_line(int& count)
{
    int8 start = lines.tell();
    bool complete = false;
    count = lines.read(line, -1, complete);
    if (complete)
        return true;
    // Going back to the start lets a later call read the whole line once its end has been written.
    lines.seek(start);
    return false;
}

void MixedCsvFileReader::fill_record(Record& record)
{
    const Record::values_type& values = record.get_values();
    // Column 0 holds the array identifier, so value 0 comes from column 1. Callers must first
    // check that the line has at least one column more than there are values.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i]->set_text(line[i + 1].c_str());
    // Must follow the loop, because the stamp is worked out from the values just set.
    record.set_stamp(array_stamp(record));
}

int MixedCsvFileReader::read_next_record(RecordHandle& record, bool* file_mark, bool* remove_mark, uint4 key)
{
    if (file_mark)
        *file_mark = false;
    if (remove_mark)
        *remove_mark = false;
    if (!is_open() || descriptions.empty())
        return read_not_open;
    auto found = descriptions.find(key);
    if (found == descriptions.end())
        return read_failed;
    try {
        // A record made for the same description object is reused and overwritten by the next
        // matching line; any other is replaced.
        if (record.is_null() || record->get_desc().get() != found->second.get())
            record = make_record(key);
        const std::size_t needed = record->get_values().size() + 1;
        for (;;) {
            int count = 0;
            if (!read_line(count))
                return read_end;
            if (std::size_t(count) < needed || Tev::text_to_ulong(line[0].c_str()) != key)
                continue;
            fill_record(*record);
            return read_record;
        }
    } catch (...) {
        return read_failed;
    }
}

uint2 MixedCsvFileReader::get_header_sig()
{
    require_file();
    return listing.get_signature();
}

void MixedCsvFileReader::seek_data(int8 offset, bool align)
{
    require_file();
    const int8 length = lines.length();
    // An empty file gives min(offset, -1), which the lower bound raises to 0.
    int8 target = std::max<int8>(0, std::min(offset, length - 1));
    lines.seek(target);
    if (target == 0 || !align)
        return;
    int8 found = lines.pattern_before(target, "\r\n", 2);
    lines.seek(found < 0 ? length : found);
}

void MixedCsvFileReader::seek_last(uint4 key)
{
    require_file();
    const int8 length = lines.length();
    const std::string line_start = std::to_string(key) + ",";
    // The line end keeps the search from matching inside a line, and the comma keeps key 10 from
    // matching a line of array 101.
    const std::string pattern = "\r\n" + line_start;
    int8 found = lines.pattern_before(std::max<int8>(length - 1, 0), pattern.c_str(), uint4(pattern.size()));
    if (found < 0) {
        // The array's only line may be the file's first.
        found = lines.pattern_before(int8(line_start.size()), line_start.c_str(), uint4(line_start.size())) == 0
                    ? 0
                    : length;
    }
    lines.seek(found);
}

void MixedCsvFileReader::index_records(DataFileIndex& index, const std::atomic<bool>& abort, uint4* next_record_no)
{
    require_file();
    std::map<uint4, RecordHandle> records;
    while (!abort) {
        // Taken before the line is read, so that the entry points to its start.
        int8 offset = lines.tell();
        int count = 0;
        if (!read_line(count))
            return;
        uint4 id = Tev::text_to_ulong(line[0].c_str());
        auto known = records.find(id);
        if (known == records.end()) {
            if (descriptions.find(id) == descriptions.end())
                continue;
            known = records.emplace(id, make_record(id)).first;
        }
        Record& record = *known->second;
        if (std::size_t(count) < record.get_values().size() + 1)
            continue;
        try {
            fill_record(record);
        } catch (const std::exception& e) {
            TEV_TRACE(datafiles, "array line not read: %s", e.what());
            continue;
        }
        DataFileIndexEntry entry;
        entry.stamp = record.get_stamp();
        // Numbers are used up only by lines that get an entry: with the counter at 7, a skipped
        // line leaves it at 7, and the next indexed one takes 7 and leaves 8.
        entry.record_no = next_record_no ? (*next_record_no)++ : 4294967295LL;
        entry.data_offset = offset;
        entry.table_no = id;
        index.push_back(entry);
    }
}

} // namespace Veyra::Broker
