// One table of the data collection page: whether the user chose it, and the
// collection of it into a data file. The server formats the data; the
// collector names the file, writes the header, the records' bytes and the
// footer exactly as the server sent them, and tells its row (the page's
// grid row, or a test's) what happens through a CollectRowSink.
#pragma once

#include "apps/tunevo/logger/core/collect_rules.h"
#include "foundation/file_system.h"
#include "foundation/shared_ptr.h"
#include "veyra/device/logger_query_ex.h"

namespace PanelDataCollectHelpers {

class CollectRowSink {
public:
    virtual ~CollectRowSink() = default;
    virtual void set_status(const StrAsc& text) = 0;
    virtual void set_file_name(const StrAsc& path) = 0;
    // The collection stopped or failed (not called for a refused start or an
    // abort, which the page ends itself).
    virtual void on_collection_ended() = 0;
};

// Where and how one start collects.
struct CollectStart {
    CollectParameters parameters;
    StrUni device_name;        // the logger's name in the server
    StrUni station;            // station_for_files
    StrAsc folder;             // the destination folder
    Tev::ZirDate now;          // one time for every table of a start
    Veyra::ClientBase* other_client = nullptr;   // the server's network mapper
};

class TableStatus : public Veyra::Device::LoggerQueryExClient {
public:
    TableStatus(const StrUni& table_name, CollectRowSink& sink);
    // Closes an open file without its footer and abandons the query.
    ~TableStatus() override;

    const StrUni& get_table_name() const { return table_name; }
    bool get_selected() const { return selected; }
    void set_selected(bool value) { selected = value; }
    bool is_collecting() const { return query != nullptr; }
    uint4 get_record_count() const { return record_count; }
    const StrAsc& get_file_path() const { return file_path; }

    // Starts a collection when the table is chosen; true when a query was
    // started. A table not chosen gets empty texts; a refused start shows
    // the reason as its status.
    bool start(const CollectStart& how);
    // Ends a running collection: the footer written, the file closed,
    // "Collection was aborted".
    void abort();

    void on_started(Veyra::Device::LoggerQueryEx* query, uint4 outcome, const StrAsc& header,
                    const StrAsc& footer) override;
    void on_records(Veyra::Device::LoggerQueryEx* query,
                    const Veyra::Device::LoggerQueryExHelpers::records_type& records) override;
    void on_stopped(Veyra::Device::LoggerQueryEx* query, uint4 reason) override;

private:
    bool open_file();
    bool write(const void* bytes, std::size_t count);
    // Writes the footer and closes the file; false (with the reason shown)
    // when either fails.
    bool close_file(bool with_footer);
    void fail_write();

    StrUni table_name;
    CollectRowSink& sink;
    bool selected;
    Tev::SharedPtr<Veyra::Device::LoggerQueryEx> query;
    uint4 record_count = 0;
    Tev::FilePtr file;
    StrAsc folder;
    StrAsc header;
    StrAsc footer;
    StrAsc file_path;
};

} // namespace PanelDataCollectHelpers
