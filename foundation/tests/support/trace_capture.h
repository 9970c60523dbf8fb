// The trace notes of some categories, collected for a scope (the notes of
// quietly handled failures that tests look for).
#pragma once

#include "foundation/trace.h"

#include <mutex>
#include <string>
#include <vector>

namespace Tev::Testing {

class TraceCapture {
public:
    explicit TraceCapture(const char* categories)
    {
        set_debug_trace_sink([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(lock);
            captured.push_back(line);
        });
        set_trace_categories(categories);
    }
    ~TraceCapture()
    {
        set_trace_categories("");
        set_debug_trace_sink(nullptr);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> guard(lock);
        return captured;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        captured.clear();
    }
    bool has_prefix(const std::string& prefix)
    {
        for (const auto& line : lines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

private:
    std::mutex lock;
    std::vector<std::string> captured;
};

} // namespace Tev::Testing
