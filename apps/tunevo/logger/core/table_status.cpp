#include "apps/tunevo/logger/core/table_status.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

namespace PanelDataCollectHelpers {

using Veyra::Device::LoggerQueryEx;

namespace {

StrAsc count_text(uint4 id, uint4 count)
{
    return data_collect_strings().format(id, {std::to_string(count).c_str()});
}

} // namespace

TableStatus::TableStatus(const StrUni& table_name, CollectRowSink& sink)
    : table_name(table_name), sink(sink), selected(selected_by_default(table_name))
{
}

TableStatus::~TableStatus()
{
    query.clear();
    close_file(false);
}

bool TableStatus::start(const CollectStart& how)
{
    record_count = 0;
    if (!selected) {
        sink.set_status(StrAsc());
        sink.set_file_name(StrAsc());
        return false;
    }
    try {
        query.bind(new LoggerQueryEx);
        query->set_device_name(how.device_name);
        query->set_table_name(table_name);
        configure_query(*query, how.parameters);
        query->set_station_name(how.station);
        folder = how.folder;
        file_path = free_data_path(folder, data_file_name(how.station, table_name, how.now));
        header = StrAsc();
        footer = StrAsc();
        query->start(this, how.other_client);
    } catch (const std::exception& e) {
        query.clear();
        sink.set_status(e.what());
        return false;
    }
    sink.set_status(data_collect_strings().get_string(collect_started));
    sink.set_file_name(file_path);
    return true;
}

void TableStatus::abort()
{
    if (!query)
        return;
    query->finish();
    query.clear();
    if (close_file(true))
        sink.set_status(data_collect_strings().get_string(collect_aborted));
}

void TableStatus::on_started(LoggerQueryEx* started, uint4 outcome, const StrAsc& got_header,
                                const StrAsc& got_footer)
{
    if (started != query.get())
        return;
    if (outcome == outcome_started) {
        header = got_header;
        footer = got_footer;
        return;
    }
    std::ostringstream text;
    LoggerQueryEx::format_start_outcome(text, outcome);
    sink.set_status(StrAsc(text.str()));
    query.clear();
    sink.on_collection_ended();
}

void TableStatus::on_records(LoggerQueryEx* from, const Veyra::Device::LoggerQueryExHelpers::records_type& records)
{
    if (from != query.get())
        return;
    if (!file && !open_file()) {
        sink.on_collection_ended();
        return;
    }
    for (const auto& record : records) {
        if (!write(record->bytes.data(), record->bytes.length())) {
            fail_write();
            return;
        }
    }
    // Each batch reaches the disk before it counts, so a full disk shows
    // now and not only at the close.
    if (std::fflush(file.get()) != 0) {
        fail_write();
        return;
    }
    record_count += uint4(records.size());
    sink.set_status(count_text(collect_collected, record_count));
}

void TableStatus::on_stopped(LoggerQueryEx* from, uint4 reason)
{
    if (from != query.get())
        return;
    query.clear();
    if (close_file(true)) {
        if (reason == reason_complete) {
            sink.set_status(count_text(collect_complete, record_count));
        } else {
            std::ostringstream text;
            LoggerQueryEx::format_stop_reason(text, reason);
            sink.set_status(StrAsc(text.str()));
        }
    }
    sink.on_collection_ended();
}

bool TableStatus::open_file()
{
    // Created, never emptied: another collection may have taken the name
    // since the start, and then the next free one is used.
    for (int tries = 0; tries < 100; ++tries) {
        file.reset(std::fopen(file_path.c_str(), "wbx"));
        if (file)
            break;
        if (errno != EEXIST) {
            sink.set_status(data_collect_strings().format(collect_open_failed, {std::strerror(errno)}));
            return false;
        }
        StrAsc name;
        Tev::get_name_from_file_path(name, file_path);
        file_path = free_data_path(folder, name);
        sink.set_file_name(file_path);
    }
    if (!file) {
        sink.set_status(data_collect_strings().format(collect_open_failed, {std::strerror(EEXIST)}));
        return false;
    }
    if (!write(header.c_str(), header.length())) {
        // A folder that takes no bytes takes no records either.
        int error = errno;
        query.clear();
        file.reset();
        sink.set_status(std::strerror(error ? error : EIO));
        return false;
    }
    return true;
}

bool TableStatus::write(const void* bytes, std::size_t count)
{
    return count == 0 || std::fwrite(bytes, 1, count, file.get()) == count;
}

void TableStatus::fail_write()
{
    int error = errno;
    query.clear();
    file.reset();
    sink.set_status(std::strerror(error ? error : EIO));
    sink.on_collection_ended();
}

bool TableStatus::close_file(bool with_footer)
{
    if (!file)
        return true;
    bool written = !with_footer || write(footer.c_str(), footer.length());
    int error = errno;
    std::FILE* closing = file.release();
    if (std::fclose(closing) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        sink.set_status(std::strerror(error ? error : EIO));
    return written;
}

} // namespace PanelDataCollectHelpers
