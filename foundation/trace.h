// The debug trace: printf-style notes in categories, switched on by name.
//
//   TEV_TRACE=socket,router ./run.sh tunevo       the notes of two categories
//   TEV_TRACE=all TEV_TRACE_FILE=/tmp/tev.log ...  every category, into a file
//
// Categories: events (dispatcher, threads), socket, router, serial, http
// (with TLS), engine (the in-process server engine), instance (the
// single-instance guard), update, gui, datafiles (the
// data-file readers), config (the programs' configuration and login files);
// "all" is every one. The variables are
// read the first time anything is traced; names the trace does not know are
// reported once on standard error and otherwise ignored.
//
// A note goes to the installed sink: the file TEV_TRACE_FILE names, one a
// program or test installs, else standard error (only once a category is on).
// Each line of the file and of standard error carries the time and the
// category. Programs trace nothing unless asked: with no category on, a trace
// site costs one atomic load.
#pragma once

#include "foundation/int_types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Tev {

enum class TraceCategory : uint4 { events, socket, router, serial, http, engine, instance, update, gui, datafiles, config, count };

const char* trace_category_name(TraceCategory category);

// Whether notes of the category are kept.
bool trace_on(TraceCategory category);
// Switches exactly the named categories on (comma-separated, as TEV_TRACE);
// returns the names it did not know, comma-separated (empty: all known).
std::string set_trace_categories(std::string_view names);

// Formats and hands on one note when its category is on. TEV_TRACE below
// skips the formatting when it is off.
void trace(TraceCategory category, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The bytes as hex lines of 16 ("  0010  41 42 ...  AB...") after a line
// with the label and the count.
void trace_bytes(TraceCategory category, const char* label, const void* bytes, std::size_t count);

// Installs the receiver of the notes' text (null: back to the file or
// standard error). Called on whatever thread traces.
void set_debug_trace_sink(std::function<void(const std::string&)> sink);
// Appends the notes, with time and category, to a file (an empty path closes
// it: standard error again); false (errno set) when it cannot be opened, and
// the sink stays as it was.
bool set_trace_file(const std::string& path);

} // namespace Tev

#define TEV_TRACE(category, ...)                                                                                       \
    do {                                                                                                               \
        if (::Tev::trace_on(::Tev::TraceCategory::category))                                                           \
            ::Tev::trace(::Tev::TraceCategory::category, __VA_ARGS__);                                                 \
    } while (0)

#define TEV_TRACE_BYTES(category, label, bytes, count)                                                                 \
    do {                                                                                                               \
        if (::Tev::trace_on(::Tev::TraceCategory::category))                                                           \
            ::Tev::trace_bytes(::Tev::TraceCategory::category, label, bytes, count);                                   \
    } while (0)
