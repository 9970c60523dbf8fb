// Input stream buffers that hand out their text in awkward ways, for readers
// that take bytes from a buffer in place: one byte per refill, or no get
// area at all (each byte looked at through underflow and taken through
// uflow).
#pragma once

#include <streambuf>
#include <string>
#include <utility>

namespace Tev::Testing {

// A buffer whose get area holds one byte at a time.
class TrickleBuffer : public std::streambuf {
public:
    explicit TrickleBuffer(std::string text) : text(std::move(text)) {}

private:
    int_type underflow() override
    {
        if (at >= text.size())
            return traits_type::eof();
        setg(&text[at], &text[at], &text[at] + 1);
        ++at;
        return traits_type::to_int_type(text[at - 1]);
    }

    std::string text;
    std::size_t at = 0;
};

// A buffer without a get area.
class UnbufferedBuffer : public std::streambuf {
public:
    explicit UnbufferedBuffer(std::string text) : text(std::move(text)) {}

    // What is left to read.
    std::string rest() const { return text.substr(at); }

private:
    int_type underflow() override
    {
        return at < text.size() ? traits_type::to_int_type(text[at]) : traits_type::eof();
    }
    int_type uflow() override
    {
        return at < text.size() ? traits_type::to_int_type(text[at++]) : traits_type::eof();
    }

    std::string text;
    std::size_t at = 0;
};

} // namespace Tev::Testing
