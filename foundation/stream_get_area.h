// The get area of any input stream buffer: the bytes it holds now, to be
// looked at and taken in place instead of one call a byte. Readers that do
// so hand back what they took (bump) before anything else reads the buffer.
#pragma once

#include <streambuf>

namespace Tev {

// The accessors are protected; a member pointer formed in a derived class
// may be applied to any buffer.
struct StreamGetArea : std::streambuf {
    static const char* begin(std::streambuf& buffer) { return (buffer.*&StreamGetArea::gptr)(); }
    static const char* end(std::streambuf& buffer) { return (buffer.*&StreamGetArea::egptr)(); }
    static void bump(std::streambuf& buffer, int count) { (buffer.*&StreamGetArea::gbump)(count); }
};

} // namespace Tev
