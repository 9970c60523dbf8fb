#include "transport/byte_log.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Tev {

namespace {

constexpr int8 nsec_per_msec = 1000000;

// The line that ends a break record (after its text).
const char break_line[] = "B r e a k --------------------------------------------------";

class BreakRecord : public LogRecord {
public:
    explicit BreakRecord(const StrAsc& text) : text(text) {}
    void format(std::ostream& out) const override
    {
        out << "\r\n\r\n";
        if (text.length() != 0) {
            out.write(text.c_str(), text.length());
            out << "\r\n";
        }
        out << break_line;
    }
    uint4 size() const override { return text.length() + 81; }

private:
    StrAsc text;
};

void trace_baling(const char* failure, const StrAsc& path)
{
    TEV_TRACE(serial, "LogBaler::checkBaling: \"%s\" (%s)", failure, path.c_str());
}

// A base name that is one name in the folder: no separator, not "." or "..".
bool is_plain_name(const StrAsc& name)
{
    if (name.length() == 0 || name.compare(".") == 0 || name.compare("..") == 0)
        return false;
    return name.find("/") == name.length() && name.find("\\") == name.length();
}

} // namespace

// ---------------------------------------------------------------------------
// LogBaler

LogBaler::LogBaler(const StrAsc& folder, const StrAsc& base_name) : folder(folder), base_name(base_name) {}

LogBaler::~LogBaler()
{
    cancel_schedule();
    close_file();
}

void LogBaler::set_bale_size(uint4 bytes, uint4 files)
{
    bale_size = std::max<uint4>(bytes, 1024);
    max_files = files == 0 ? 1 : files;
}

void LogBaler::setEnable(bool value)
{
    enabled = value;
    if (!enabled)
        close_file();
    if (enabled && bale_on_time)
        start_schedule(true);
    if (enabled && !has_file())
        open_working_file();
}

void LogBaler::set_bale_interval(bool time_mode, int8 interval_ms, SharedPtr<OneShot> timers)
{
    bale_on_time = time_mode;
    interval = std::max<int8>(interval_ms, 1000) * nsec_per_msec;
    cancel_schedule();
    if (!bale_on_time)
        return;
    if (scheduler.is_null())
        scheduler = SharedPtr<Scheduler>(new Scheduler(timers));
    if (enabled)
        start_schedule(false);
}

void LogBaler::start_schedule(bool skip_current_period)
{
    cancel_schedule();
    if (scheduler.is_null())
        return;
    uint4 interval_ms = uint4(std::min<int8>(interval / nsec_per_msec, 0xFFFFFFFFll));
    schedule_id = scheduler->start(this, ZirDate(int8(0)), interval_ms, skip_current_period);
}

void LogBaler::cancel_schedule()
{
    if (schedule_id != 0 && !scheduler.is_null())
        scheduler->cancel(schedule_id);
    schedule_id = 0;
}

void LogBaler::on_schedule_expired(uint4 id)
{
    if (id != schedule_id || schedule_id == 0)
        return;
    last_write = ZirDate(ZirDate::now().get_count() - interval - 1);
    // A disabled log opens no file: the next record bales instead.
    if (enabled && has_file())
        check_baling(0);
}

bool LogBaler::is_free_name(const StrAsc& path) { return !file_exists(path); }

void LogBaler::close_file()
{
    if (file.is_null())
        return;
    file->close();
    file = SharedPtr<OFileStream>();
}

void LogBaler::open_working_file()
{
    close_file();
    try {
        if (!is_plain_name(base_name)) {
            TEV_TRACE(serial, "LogBaler: the base name \"%s\" is not a file name", base_name.c_str());
            return;
        }
        if (!file_exists(folder))
            create_dir_path(folder);
        working_path = folder;
        add_path_separator(working_path);
        working_path.append(base_name);
        SharedPtr<OFileStream> opened(new OFileStream(working_path, std::ios_base::out | std::ios_base::app));
        if (!opened->good()) {
            TEV_TRACE(serial, "LogBaler: cannot open \"%s\"", working_path.c_str());
            return;
        }
        file = opened;
        Win32::FileSystemObject entry(working_path);
        if (entry.get_exists())
            last_write = entry.get_last_write_time();
    } catch (const std::exception& e) {
        TEV_TRACE(serial, "LogBaler: cannot open the working file: %s", e.what());
        file = SharedPtr<OFileStream>();
    }
}

void LogBaler::write_record(const LogRecord& record)
{
    if (!enabled)
        return;
    // A working file removed under the log is made anew rather than
    // written into a file no one can see.
    if (has_file() && !file_exists(working_path))
        close_file();
    if (!has_file())
        open_working_file();
    if (!has_file())
        return;
    check_baling(record.size());
    if (!has_file())
        return;
    record.format(*file);
    *file << "\r\n";
    file->flush();
    last_write = ZirDate::now();
    if (!file->good()) {
        // A full disk, say: the next record tries a fresh file.
        TEV_TRACE(serial, "LogBaler: writing \"%s\" failed", working_path.c_str());
        close_file();
    }
}

void LogBaler::write_text(const char* text)
{
    if (!has_file())
        return;
    *file << text;
    file->flush();
    if (!file->good())
        close_file();
}

bool LogBaler::is_baled_name(const StrAsc& name) const
{
    uint4 dollar = base_name.rfind("$");
    bool has_dollar = dollar < base_name.length();
    std::string prefix = has_dollar ? base_name.sub(0, dollar).to_string() : base_name.to_string();
    std::string suffix = has_dollar ? base_name.sub(dollar + 1).to_string() : std::string();
    std::string text = name.to_string();
    if (text.size() <= prefix.size() + suffix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < text.size() - suffix.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

StrAsc LogBaler::numbered_name(uint4 n) const
{
    StrAsc number(std::to_string(n).c_str());
    uint4 dollar = base_name.rfind("$");
    if (dollar >= base_name.length())
        return base_name + number;
    return base_name.sub(0, dollar) + number + base_name.sub(dollar + 1);
}

void LogBaler::check_baling(uint4 bytes)
{
    if (bale_on_time) {
        int8 now = ZirDate::now().get_count();
        int8 into = interval > 0 ? ((now % interval) + interval) % interval : 0;
        if (last_write >= ZirDate(now - into))
            return;
    } else {
        try {
            if (has_file() && file->get_file().tell() + int8(bytes) < int8(bale_size))
                return;
        } catch (const std::exception&) {
            close_file();
            return;
        }
    }
    close_file();

    // The baled files of this log, oldest first (equal times in listing order).
    uint4 dollar = base_name.rfind("$");
    StrAsc pattern = dollar < base_name.length() ? base_name.sub(0, dollar) + "*" + base_name.sub(dollar + 1)
                                          : base_name + "*";
    std::list<Win32::FileSystemObject> listed;
    Win32::FileSystemObject(folder).get_children(listed, pattern);
    std::vector<Win32::FileSystemObject> baled;
    for (const Win32::FileSystemObject& entry : listed)
        if (!entry.is_directory() && is_baled_name(entry.get_name()))
            baled.push_back(entry);
    std::stable_sort(baled.begin(), baled.end(), [](const auto& a, const auto& b) {
        return a.get_last_write_time() < b.get_last_write_time();
    });

    // The working file counts among the files kept; it is never deleted.
    StrAsc last_deleted;
    std::size_t oldest = 0;
    while (oldest < baled.size() && baled.size() - oldest + 1 >= max_files) {
        StrAsc path = baled[oldest++].get_full_path();
        if (remove_file(path) == 0)
            last_deleted = path;
        else
            trace_baling("Failed to remove oldest file", path);
    }
    StrAsc target = last_deleted;
    if (target.length() == 0) {
        for (uint4 n = 1; n != 0; ++n) {
            StrAsc candidate = folder;
            add_path_separator(candidate);
            candidate.append(numbered_name(n));
            if (is_free_name(candidate)) {
                target = candidate;
                break;
            }
        }
    }
    bool renamed = target.length() != 0 && move_file(working_path.c_str(), target.c_str());
    if (!renamed)
        trace_baling(last_deleted.length() ? "Failed to rename the working file" : "Failed to rename working file",
                     working_path);
    open_working_file();
    if (renamed)
        on_new_file(working_path);
}

// ---------------------------------------------------------------------------
// LogByte

void LogByte::Record::format(std::ostream& out) const
{
    static const char digits[] = "0123456789abcdef";
    time.format(out, "%H:%M:%S.%3");
    out << (received ? " R " : " T ");
    char hex[16 * 3 + 1];
    for (uint4 i = 0; i < 16; ++i) {
        if (i < count) {
            hex[i * 3] = digits[bytes[i] >> 4];
            hex[i * 3 + 1] = digits[bytes[i] & 0x0F];
        } else {
            hex[i * 3] = hex[i * 3 + 1] = ' ';
        }
        hex[i * 3 + 2] = ' ';
    }
    hex[48] = ' ';
    out.write(hex, sizeof hex);
    for (uint4 i = 0; i < count; ++i)
        out.put(bytes[i] >= 0x20 && bytes[i] <= 0x7E ? char(bytes[i]) : '.');
}

bool LogByte::Record::add(uint1 byte, bool byte_received, const ZirDate& byte_time)
{
    if (count == 0) {
        time = byte_time;
        received = byte_received;
    } else {
        if (count >= 16 || received != byte_received)
            return false;
        int8 ms = (byte_time.get_count() - time.get_count()) / nsec_per_msec;
        if (byte_time < time || ms > 299)
            return false;
    }
    bytes[count++] = byte;
    return true;
}

LogByte::LogByte(const char* folder, const char* base_name)
    : LogBaler(StrAsc(folder ? folder : ""), StrAsc(base_name ? base_name : ""))
{
    try {
        create_dir_path(this->folder);
    } catch (const std::exception& e) {
        TEV_TRACE(serial, "Tev::LogByte: cannot create the folder: %s", e.what());
    }
}

LogByte::~LogByte()
{
    // The client's copies die with the log; the record goes to the file.
    if (record.count != 0)
        write_record(record);
}

void LogByte::post(Event* event, const char* operation)
{
    try {
        Event::post_held(SharedPtr<Event>(event), false);
    } catch (const Event::BadPost&) {
        TEV_TRACE(serial, "%s: post failed", operation);
    }
}

void LogByte::wr(const void* bytes, uint4 length, bool received)
{
    if (length == 0 || bytes == nullptr)
        return;
    post(new EvWr(this, bytes, length, received), "Tev::LogByte::wr");
}

void LogByte::force_break(const char* text)
{
    post(new EvBreak(this, StrAsc(text ? text : "")), "Tev::LogByte::force_break");
}

void LogByte::setEnable(bool value) { post(new EvEnabledChange(this, value), "Tev::LogByte::setEnable"); }

void LogByte::set_client(EventReceiver* new_client)
{
    client = new_client;
    notified = false;
    if (client == nullptr || pending.empty())
        return;
    try {
        Event::post_held(SharedPtr<Event>(new ev_log_recs_available(client)), false);
        notified = true;
    } catch (const Event::BadPost&) {
        TEV_TRACE(serial, "Tev::LogByte::set_client: post failed");
    }
}

uint4 LogByte::get_records(Record* records, uint4 capacity)
{
    uint4 moved = 0;
    while (moved < capacity && !pending.empty()) {
        records[moved++] = pending.front();
        pending.pop_front();
    }
    notified = false;
    return moved;
}

void LogByte::receive(SharedPtr<Event>& event)
{
    switch (event->get_type()) {
    case EvWr::event_id: {
        auto* wr_event = static_cast<EvWr*>(event.get_rep());
        for (uint4 i = 0; i < wr_event->bytes.length(); ++i) {
            uint1 byte = wr_event->bytes[i];
            if (!record.add(byte, wr_event->received, wr_event->time)) {
                flush();
                record.add(byte, wr_event->received, wr_event->time);
            }
        }
        break;
    }
    case EvBreak::event_id:
        flush();
        write_record(BreakRecord(static_cast<EvBreak*>(event.get_rep())->text));
        break;
    case EvEnabledChange::event_id:
        flush();
        LogBaler::setEnable(static_cast<EvEnabledChange*>(event.get_rep())->enabled);
        break;
    default:
        break;
    }
}

void LogByte::flush()
{
    if (record.count == 0)
        return;
    if (client != nullptr) {
        pending.push_back(record);
        if (!notified) {
            try {
                Event::post_held(SharedPtr<Event>(new ev_log_recs_available(client)), false);
                notified = true;
            } catch (const Event::BadPost&) {
                client = nullptr;
                pending.clear();
                TEV_TRACE(serial, "Tev::LogByte::flush: post failed");
            }
        }
    }
    write_record(record);
    record = Record();
}

void LogByte::flush_if_stale()
{
    if (record.count == 0)
        return;
    if ((ZirDate::now() - record.time).get_count() > 300 * nsec_per_msec)
        flush();
}

void LogByte::on_new_file(const StrAsc&)
{
    StrAsc line;
    ZirDate::now().format(line, "New File:  %Y-%m-%d %H:%M:%S%x");
    line.append("\r\n\r\n");
    write_text(line.c_str());
}

} // namespace Tev
