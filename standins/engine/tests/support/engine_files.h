// What the tests of the engine loader and the in-process connection share:
// where the build puts our stand-in engine library and the engine libraries
// that lack exports (standins/engine), by the names a program would load
// them under, and the text of what a call throws.
#pragma once

#include "foundation/strings.h"

#include <exception>
#include <functional>
#include <string>

namespace Tev::Testing {

inline const std::string engine_folder = TEV_BINARY_DIR "/standins/engine/";

// The stand-in engine.
inline StrAsc engine_library() { return StrAsc((engine_folder + "ruzarovo3.dll").c_str()); }

// An engine lacking exports: "none", "forward", "connect" or "accept".
inline StrAsc partial_engine_library(const char* variant)
{
    return StrAsc((engine_folder + "ruzarovo3_partial_" + variant + ".dll").c_str());
}

// The text of what the call throws, or "(nothing)".
inline std::string thrown_by(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing)";
}

} // namespace Tev::Testing
