// The byte layer that the XML tree reader and the event parser share: the
// bytes of a document one at a time or in runs up to a delimiter, taken
// straight from the stream's buffer, with the line and column that
// ParsingError reports counted as they go, and the event parser's second
// reading of a start tag. Each reader keeps its own grammar and error texts
// on top of it. Not meant for use elsewhere.
#pragma once

#include "foundation/int_types.h"

#include <array>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

namespace Tev::Xml::Detail {

class Tokenizer {
public:
    static constexpr int end_of_input = -1;

    // The stream to read from; the event parser gives it again at each call.
    void attach(std::istream& in) { stream = &in; }

    // The next byte (0 to 255), or end_of_input. Counted: a line feed adds a
    // line and sets the column to 0, any other byte adds a column (while a
    // tag is recorded its bytes are counted when they come again instead).
    // Reaching the end sets the stream's eofbit and failbit.
    int next()
    {
        // The common case in place: a byte of the stream, counted.
        std::streambuf* buffer = stream ? stream->rdbuf() : nullptr;
        if (is_recording || replaying() || buffer == nullptr)
            return next_kept();
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof())
            return ended();
        count(c);
        return c;
    }

    // Appends to out the bytes before the first stop (or other_stop) byte,
    // then reads that byte and returns it; end_of_input when the input ends
    // first. Every byte is counted as next() counts it.
    int run(std::string& out, char stop, char other_stop);
    int run(std::string& out, char stop) { return run(out, stop, stop); }

    // The same up to any byte of a set: stops[b] is true for a byte b that
    // ends the run.
    using StopSet = std::array<bool, 256>;
    int run(std::string& out, const StopSet& stops);
    // A set of the given bytes, with white space (as isspace has it in the
    // classic locale) when asked.
    static constexpr StopSet stop_set(const char* bytes, bool white_space)
    {
        StopSet stops{};
        for (const char* p = bytes; *p; ++p)
            stops[std::size_t(static_cast<unsigned char>(*p))] = true;
        if (white_space)
            for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
                stops[std::size_t(c)] = true;
        return stops;
    }

    // The event parser's two passes over a start tag: from record(first) on
    // the bytes read are kept (first, already read, with them) and not
    // counted; replay() ends the recording, and next() and run() give the
    // kept bytes again, counted, before the stream's.
    void record(char first);
    void replay();
    // The bytes that the stream's buffer holds now, to be looked at in place
    // (none while kept bytes are to be read again); take(n) then reads
    // the first n of them as next() would.
    std::string_view available() const;
    void take(std::size_t n);
    bool replaying() const noexcept { return replay_at < replayed.size(); }
    bool recording() const noexcept { return is_recording; }
    // The bytes to be read next, in place: those kept for a second reading,
    // else those the stream's buffer holds (none while recording). pass(n)
    // reads the first n of them without counting them: the caller counts
    // them with count().
    std::string_view ahead() const;
    void pass(std::size_t n);

    // A byte read, or a run of them: a line feed adds a line and sets the
    // column to 0, any other byte adds a column.
    void count(int c)
    {
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    void count(const char* begin, const char* end)
    {
        for (const char* p = begin; p != end; ++p)
            count(*p);
    }

    uint4 line = 0;
    uint4 column = 0;

private:
    template <typename Find>
    int run_with(std::string& out, Find find, const StopSet* stops, char stop, char other_stop);
    int next_kept();
    int ended();
    int from_stream();

    std::istream* stream = nullptr;
    bool is_recording = false;
    std::string recorded;
    std::string replayed;
    std::size_t replay_at = 0;
};

} // namespace Tev::Xml::Detail
