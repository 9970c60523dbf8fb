#include "foundation/trace.h"

#include "platform/wall_clock.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace Tev {

namespace {

constexpr std::array<const char*, std::size_t(TraceCategory::count)> category_names = {
    "events", "socket", "router", "serial", "http", "engine", "instance", "update", "gui", "datafiles",
    "config",
};

using Sink = std::function<void(TraceCategory, const std::string&)>;

struct TraceState {
    std::once_flag from_environment;
    std::atomic<uint4> enabled{0};   // one bit a category
    std::mutex lock;                 // guards sink and file
    std::shared_ptr<Sink> sink;      // null: the file, else standard error
    std::FILE* file = nullptr;
};

TraceState& state()
{
    static auto* s = new TraceState;
    return *s;
}

uint4 bit(TraceCategory category) { return uint4(1) << uint4(category); }

// Parses a list of names into category bits; the unknown names go to unknown.
uint4 parse_categories(std::string_view names, std::string& unknown)
{
    uint4 bits = 0;
    while (!names.empty()) {
        std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
            name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        if (name.empty())
            continue;
        if (name == "all") {
            bits |= bit(TraceCategory::count) - 1;
            continue;
        }
        bool known = false;
        for (std::size_t i = 0; i < category_names.size(); ++i) {
            if (name == category_names[i]) {
                bits |= bit(TraceCategory(i));
                known = true;
            }
        }
        if (!known)
            unknown += (unknown.empty() ? "" : ",") + std::string(name);
    }
    return bits;
}

void write_line(std::FILE* out, TraceCategory category, const std::string& text)
{
    Platform::LocalTime t = Platform::local_time();
    std::fprintf(out, "%02d:%02d:%02d.%03d %-8s %s\n", t.hour, t.minute, t.second, t.milliseconds,
                 trace_category_name(category), text.c_str());
    std::fflush(out);
}

void read_environment()
{
    TraceState& s = state();
    const char* names = std::getenv("TEV_TRACE");
    std::string unknown;
    if (names != nullptr)
        s.enabled.store(parse_categories(names, unknown));
    if (!unknown.empty())
        std::fprintf(stderr, "TEV_TRACE: unknown categories %s (known: all, events, socket, router, serial, http, "
                             "engine, instance, update, gui, datafiles, config)\n", unknown.c_str());
    const char* file = std::getenv("TEV_TRACE_FILE");
    if (file != nullptr && *file != 0 && !set_trace_file(file))
        std::fprintf(stderr, "TEV_TRACE_FILE: cannot open %s; the trace goes to standard error\n", file);
}

void deliver(TraceCategory category, const std::string& text)
{
    TraceState& s = state();
    std::shared_ptr<Sink> sink;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.sink) {
            write_line(s.file ? s.file : stderr, category, text);
            return;
        }
        sink = s.sink;
    }
    (*sink)(category, text);
}

} // namespace

const char* trace_category_name(TraceCategory category)
{
    return uint4(category) < category_names.size() ? category_names[std::size_t(category)] : "?";
}

bool trace_on(TraceCategory category)
{
    TraceState& s = state();
    std::call_once(s.from_environment, read_environment);
    return (s.enabled.load(std::memory_order_relaxed) & bit(category)) != 0;
}

std::string set_trace_categories(std::string_view names)
{
    TraceState& s = state();
    std::call_once(s.from_environment, read_environment);
    std::string unknown;
    s.enabled.store(parse_categories(names, unknown));
    return unknown;
}

void trace(TraceCategory category, const char* format, ...)
{
    if (!trace_on(category))
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    deliver(category, line);
}

void trace_bytes(TraceCategory category, const char* label, const void* bytes, std::size_t count)
{
    if (!trace_on(category))
        return;
    static const char digits[] = "0123456789abcdef";
    const auto* b = static_cast<const unsigned char*>(bytes);
    std::string text = std::string(label) + " (" + std::to_string(count) + " bytes)";
    for (std::size_t row = 0; row < count; row += 16) {
        std::string hex, printable;
        for (std::size_t i = row; i < row + 16; ++i) {
            if (i < count) {
                hex += digits[b[i] >> 4];
                hex += digits[b[i] & 0x0F];
                hex += ' ';
                printable += b[i] >= 0x20 && b[i] < 0x7F ? char(b[i]) : '.';
            } else {
                hex += "   ";
            }
        }
        char offset[24];
        std::snprintf(offset, sizeof offset, "%04zx", row);
        text += "\n  " + std::string(offset) + "  " + hex + " " + printable;
    }
    deliver(category, text);
}

void set_debug_trace_sink(std::function<void(const std::string&)> sink)
{
    std::shared_ptr<Sink> fresh;
    if (sink)
        fresh = std::make_shared<Sink>([sink = std::move(sink)](TraceCategory, const std::string& text) { sink(text); });
    TraceState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.sink = fresh;
}

bool set_trace_file(const std::string& path)
{
    std::FILE* file = nullptr;
    if (!path.empty() && (file = std::fopen(path.c_str(), "a")) == nullptr)
        return false;
    TraceState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.file != nullptr)
        std::fclose(s.file);
    s.file = file;
    s.sink.reset();
    return true;
}

} // namespace Tev
