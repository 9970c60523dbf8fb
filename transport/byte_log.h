// The byte-level communication log: every byte a link sends and receives,
// as text lines of up to 16 bytes, in a working file that is baled (moved
// aside into a numbered file) when it grows past a size or when a time
// interval turns; a fixed number of files stays, the oldest going first.
//
// Tev::LogBaler owns the working file, the baling and the optional baling
// schedule. Tev::LogByte derives from it, gathers bytes into records and
// takes its input from any thread as posted events, so that all file work
// happens on the thread that delivers events (the GUI thread).
//
// The log stays off until enabled, and its files are created readable by
// the user alone: it records passwords like any other bytes. A file of the
// folder is baled, deleted or counted only when its name is the base name
// with decimal digits where "$" stands (or after the name when it holds no
// "$"); the working file itself is never deleted. Failures to open, write,
// delete or rename are traced (category serial) and leave the log running:
// without a file, each record tries to open one again.
//
// A line of bytes:  "12:34:56.789 T 41 42 43 <13 x 3 blanks> ABC" CR LF
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/file_stream.h"
#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"
#include "transport/scheduler.h"

#include <list>
#include <ostream>

namespace Tev {

// What the log writes, one line (or block) per record.
class LogRecord {
public:
    virtual ~LogRecord() = default;
    // The record's text without its line end.
    virtual void format(std::ostream& out) const = 0;
    // Its estimated length in bytes, for the size check before it is written.
    virtual uint4 size() const = 0;
};

class LogBaler : public SchedulerClient {
public:
    static constexpr uint4 default_bale_size = 1200000;
    static constexpr uint4 default_max_files = 10;

    // A "$" in the base name marks where baled files carry their number.
    LogBaler(const StrAsc& folder, const StrAsc& base_name);
    // Cancels the schedule and closes the file.
    ~LogBaler() override;
    LogBaler(const LogBaler&) = delete;
    LogBaler& operator=(const LogBaler&) = delete;

    // The baling schedule turned: the next check bales.
    void on_schedule_expired(uint4 schedule_id) override;
    void on_schedule_reset(uint4) override {}

    // At least 1024 bytes; 0 files counts as 1.
    virtual void set_bale_size(uint4 bytes, uint4 files);
    // Records are written only while enabled; disabling closes the file.
    virtual void setEnable(bool enabled);
    // Writes the record and CR LF, baling first when due.
    virtual void write_record(const LogRecord& record);
    virtual void flush() {}
    // A bale has made a new working file at the path.
    virtual void on_new_file(const StrAsc& path) { (void)path; }
    // Whether a baled file may take this name.
    virtual bool is_free_name(const StrAsc& path);
    virtual void open_working_file();

    // Time mode: bale when an interval boundary (counted from the zero date)
    // has passed since the last record; the interval is at least 1000 ms.
    // The schedule runs on its own Scheduler over the timer service given
    // (a new one when empty).
    void set_bale_interval(bool time_mode, int8 interval_ms, SharedPtr<OneShot> timers);

    const StrAsc& get_folder() const { return folder; }
    const StrAsc& get_base_name() const { return base_name; }
    const StrAsc& get_working_path() const { return working_path; }
    uint4 get_bale_size() const { return bale_size; }
    uint4 get_max_files() const { return max_files; }
    bool is_enabled() const { return enabled; }
    bool has_file() const { return !file.is_null(); }
    bool is_bale_on_time() const { return bale_on_time; }
    int8 get_interval() const { return interval; }   // nanoseconds

protected:
    void check_baling(uint4 bytes);
    void close_file();
    // Writes text straight into the working file (the "New File:" line).
    void write_text(const char* text);

    StrAsc folder;
    StrAsc base_name;
    StrAsc working_path;
    uint4 bale_size = default_bale_size;
    uint4 max_files = default_max_files;
    SharedPtr<OFileStream> file;
    bool enabled = false;
    bool bale_on_time = false;
    int8 interval = 0;
    ZirDate last_write;
    SharedPtr<Scheduler> scheduler;
    uint4 schedule_id = 0;

private:
    void start_schedule(bool skip_current_period);
    void cancel_schedule();
    // Whether a listed name is one of this log's baled files.
    bool is_baled_name(const StrAsc& name) const;
    StrAsc numbered_name(uint4 n) const;
};

class LogByte : public LogBaler, public EventReceiver {
public:
    // One line of up to 16 bytes in one direction.
    struct Record : LogRecord {
        ZirDate time;            // of the first byte
        bool received = false;   // else sent
        uint1 count = 0;
        uint1 bytes[16] = {};

        void format(std::ostream& out) const override;
        uint4 size() const override { return 80; }
        // Takes the byte when the record is empty, or holds fewer than 16
        // bytes of the same direction and the byte comes 0 to 299 ms after
        // the record's time.
        bool add(uint1 byte, bool byte_received, const ZirDate& byte_time);
    };

    // The events the log posts to itself, and the notice to its client.
    struct EvWr : Event {
        static constexpr uint4 event_id = Tev::register_event_type("LogByte", "EvWr");
        EvWr(EventReceiver* receiver, const void* bytes, uint4 length, bool received)
            : Event(event_id, receiver), bytes(bytes, length), received(received), time(ZirDate::now())
        {
        }
        StrBin bytes;
        bool received;
        ZirDate time;
    };
    struct EvBreak : Event {
        static constexpr uint4 event_id = Tev::register_event_type("Tev::LogByte", "EvBreak");
        EvBreak(EventReceiver* receiver, const StrAsc& text) : Event(event_id, receiver), text(text) {}
        StrAsc text;
    };
    struct EvEnabledChange : Event {
        static constexpr uint4 event_id = Tev::register_event_type("Tev::LogByte", "EvEnabledChange");
        EvEnabledChange(EventReceiver* receiver, bool enabled) : Event(event_id, receiver), enabled(enabled) {}
        bool enabled;
    };
    struct ev_log_recs_available : Event {
        static constexpr uint4 event_id = Tev::register_event_type("LogByte", "ev_log_recs_available");
        explicit ev_log_recs_available(EventReceiver* receiver) : Event(event_id, receiver) {}
    };

    // Makes the folder and its parents (a failure is traced: the log then
    // tries again with each record); disabled, no file open.
    LogByte(const char* folder, const char* base_name);
    // Writes the record being filled (when enabled); the baler then closes.
    ~LogByte() override;

    // Any thread: each only posts an event. Length 0 posts nothing.
    void wr(const void* bytes, uint4 length, bool received);
    void force_break(const char* text);
    void setEnable(bool enabled) override;

    // The receiver of record notices (none: null). A client gets one notice
    // until it fetches with get_records; copies of flushed records wait for
    // it meanwhile.
    void set_client(EventReceiver* client);
    // Moves up to capacity waiting records into the array; how many.
    uint4 get_records(Record* records, uint4 capacity);
    uint4 pending_count() const { return uint4(pending.size()); }

    void receive(SharedPtr<Event>& event) override;
    // Writes the record being filled, and hands the client a copy.
    void flush() override;
    // Flushes the record being filled once its first byte is more than
    // 300 ms old: a link that has gone quiet still gets its last line.
    void flush_if_stale();
    void on_new_file(const StrAsc& path) override;

private:
    void post(Event* event, const char* operation);

    std::list<Record> pending;
    Record record;
    EventReceiver* client = nullptr;
    bool notified = false;
};

} // namespace Tev
