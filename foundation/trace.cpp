#include "foundation/trace.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace Tev {

namespace {
struct TraceSink {
    std::mutex lock;
    std::shared_ptr<std::function<void(const std::string&)>> sink;
};

TraceSink& trace_sink()
{
    static auto* s = new TraceSink;
    return *s;
}
} // namespace

void debug_trace(const char* format, ...)
{
    std::shared_ptr<std::function<void(const std::string&)>> sink;
    {
        std::lock_guard<std::mutex> guard(trace_sink().lock);
        sink = trace_sink().sink;
    }
    if (!sink)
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
    (*sink)(line);
}

void set_debug_trace_sink(std::function<void(const std::string&)> sink)
{
    auto fresh = sink ? std::make_shared<std::function<void(const std::string&)>>(std::move(sink)) : nullptr;
    std::lock_guard<std::mutex> guard(trace_sink().lock);
    trace_sink().sink = fresh;
}

} // namespace Tev
