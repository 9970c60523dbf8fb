// The byte layer that the XML tree reader and the event parser share: the
// bytes of a document one at a time, or in place (BytesInPlace) for a
// reader's loop to take in runs up to a delimiter, straight from the
// stream's buffer, with the line and column that
// ParsingError reports counted as they go, and the event parser's second
// reading of a start tag. Each reader keeps its own grammar and error texts
// on top of it. Not meant for use elsewhere.
#pragma once

#include "foundation/int_types.h"

#include <array>
#include <cstring>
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

    // Bytes that end a run: stops[b] is true for a byte b that ends it.
    using StopSet = std::array<bool, 256>;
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
    // counted; replay() ends the recording, and next() and ahead() give the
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
        ++offset;
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    void count(const char* begin, const char* end)
    {
        offset += end - begin;
        // A longer run is searched for its first line feed at once: most
        // runs of text hold none.
        if (end - begin > 16) {
            const void* first = std::memchr(begin, '\n', std::size_t(end - begin));
            if (first == nullptr) {
                column += uint4(end - begin);
                return;
            }
            begin = static_cast<const char*>(first);
        }
        // In locals: the bytes may alias the counters.
        const char* last_line_feed = nullptr;
        uint4 line_feeds = 0;
        for (const char* p = begin; p != end; ++p) {
            if (*p == '\n') {
                ++line_feeds;
                last_line_feed = p;
            }
        }
        if (last_line_feed) {
            line += line_feeds;
            column = uint4(end - last_line_feed - 1);
        } else {
            column += uint4(end - begin);
        }
    }

    uint4 line = 0;
    uint4 column = 0;
    // The bytes counted so far: the offset of the next one from where
    // reading started.
    int8 offset = 0;

private:
    int next_kept();
    int ended();
    int from_stream();

    std::istream* stream = nullptr;
    bool is_recording = false;
    std::string recorded;
    std::string replayed;
    std::size_t replay_at = 0;
};

// Bytes in place, read by a reader's loop instead of one call a byte: each
// byte read is counted as Tokenizer::next() counts it when Count (without,
// for a byte that next() has read and counted already).
template <bool Count>
class BytesInPlace {
public:
    BytesInPlace(Tokenizer& tokenizer, const char* begin, const char* end)
        : tokenizer(tokenizer), begin(begin), p(begin), end(end)
    {
    }

    bool empty() const noexcept { return p == end; }
    // The bytes not read yet, to look ahead in.
    std::string_view rest() const noexcept { return {p, std::size_t(end - p)}; }
    int peek() const noexcept { return static_cast<unsigned char>(*p); }
    int read()
    {
        int c = peek();
        if constexpr (Count)
            tokenizer.count(c);
        ++p;
        return c;
    }
    // The bytes before the first stop join out; then the stop is read and
    // returned, or end_of_input when the bytes ran out first.
    int collect(std::string& out, const Tokenizer::StopSet& stops)
    {
        const char* from = p;
        int stop = skip_to(stops);
        out.append(from, std::size_t(p - from) - (stop == Tokenizer::end_of_input ? 0 : 1));
        return stop;
    }
    int collect_to(std::string& out, char stop)
    {
        const char* q = find(stop);
        out.append(p, std::size_t(q - p));
        take(q);
        return p == end ? Tokenizer::end_of_input : read();
    }
    // Passes over the bytes before the first stop; then the stop is read and
    // returned, or end_of_input when the bytes ran out first.
    int skip_to(const Tokenizer::StopSet& stops)
    {
        const char* q = p;
        while (q != end && !stops[static_cast<unsigned char>(*q)])
            ++q;
        // Bytes before a stop that a line feed is among hold none.
        if (stops[std::size_t('\n')])
            take_on_line(q);
        else
            take(q);
        return p == end ? Tokenizer::end_of_input : read();
    }
    // Passes over the bytes before the stop and reads it; false when the
    // bytes ran out first.
    bool skip_to(char stop)
    {
        take(find(stop));
        if (p == end)
            return false;
        take(p + 1);
        return true;
    }
    // Passes over white space; false when the bytes ran out.
    bool skip_space()
    {
        const char* q = p;
        while (q != end && (*q == ' ' || (*q >= '\t' && *q <= '\r')))
            ++q;
        take(q);
        return p != end;
    }
    std::size_t used() const noexcept { return std::size_t(p - begin); }

private:
    const char* find(char stop) const
    {
        // Most runs are short: a look at the first bytes before the call.
        const char* q = p;
        for (const char* quick = end - q > 16 ? q + 16 : end; q != quick; ++q)
            if (*q == stop)
                return q;
        if (q == end)
            return end;
        const void* found = std::memchr(q, stop, std::size_t(end - q));
        return found ? static_cast<const char*>(found) : end;
    }
    void take(const char* to)
    {
        if constexpr (Count)
            tokenizer.count(p, to);
        p = to;
    }
    void take_on_line(const char* to)
    {
        if constexpr (Count) {
            tokenizer.column += uint4(to - p);
            tokenizer.offset += to - p;
        }
        p = to;
    }

    Tokenizer& tokenizer;
    const char* begin;
    const char* p;
    const char* end;
};

// Hands the bytes in place (Tokenizer::ahead) to read, and then passes those
// it read, also when it throws; false when there are none.
template <typename Read>
bool read_in_place(Tokenizer& tokenizer, Read&& read)
{
    std::string_view bytes = tokenizer.ahead();
    if (bytes.empty())
        return false;
    BytesInPlace<true> in(tokenizer, bytes.data(), bytes.data() + bytes.size());
    try {
        read(in);
    } catch (...) {
        tokenizer.pass(in.used());
        throw;
    }
    tokenizer.pass(in.used());
    return true;
}

// One byte that Tokenizer::next() has read, for the same code.
inline BytesInPlace<false> byte_read(Tokenizer& tokenizer, const char& byte)
{
    return BytesInPlace<false>(tokenizer, &byte, &byte + 1);
}

} // namespace Tev::Xml::Detail
