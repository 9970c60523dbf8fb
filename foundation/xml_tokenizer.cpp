#include "foundation/xml_tokenizer.h"

#include "foundation/stream_get_area.h"

#include <cstring>
#include <streambuf>

namespace Tev::Xml::Detail {

namespace {

int as_byte(char c) { return static_cast<unsigned char>(c); }

} // namespace

int Tokenizer::ended()
{
    if (stream)
        stream->setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return end_of_input;
}

int Tokenizer::from_stream()
{
    std::streambuf* buffer = stream ? stream->rdbuf() : nullptr;
    int got = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
    return got == std::char_traits<char>::eof() ? ended() : got;
}

// next() for bytes kept for a second reading, or kept as they are read.
int Tokenizer::next_kept()
{
    int c;
    if (replaying()) {
        c = as_byte(replayed[replay_at++]);
        if (replay_at == replayed.size()) {
            replayed.clear();
            replay_at = 0;
        }
    } else {
        c = from_stream();
        if (c == end_of_input)
            return c;
    }
    if (is_recording) {
        recorded.push_back(char(c));
        return c;
    }
    count(c);
    return c;
}

std::string_view Tokenizer::available() const
{
    std::streambuf* buffer = stream ? stream->rdbuf() : nullptr;
    if (replaying() || buffer == nullptr)
        return {};
    const char* begin = StreamGetArea::begin(*buffer);
    const char* end = StreamGetArea::end(*buffer);
    // The bump counts in int.
    if (end - begin > 0x40000000)
        end = begin + 0x40000000;
    return {begin, std::size_t(end - begin)};
}

void Tokenizer::take(std::size_t n)
{
    if (n == 0)
        return;
    std::streambuf& buffer = *stream->rdbuf();
    const char* begin = StreamGetArea::begin(buffer);
    if (is_recording)
        recorded.append(begin, n);
    else
        count(begin, begin + n);
    StreamGetArea::bump(buffer, int(n));
}

std::string_view Tokenizer::ahead() const
{
    if (is_recording)
        return {};
    if (replaying())
        return {replayed.data() + replay_at, replayed.size() - replay_at};
    return available();
}

void Tokenizer::pass(std::size_t n)
{
    if (n == 0)
        return;
    if (replaying()) {
        replay_at += n;
        if (replay_at == replayed.size()) {
            replayed.clear();
            replay_at = 0;
        }
        return;
    }
    StreamGetArea::bump(*stream->rdbuf(), int(n));
}

void Tokenizer::record(char first)
{
    recorded.assign(1, first);
    is_recording = true;
}

void Tokenizer::replay()
{
    is_recording = false;
    // Malformed input can make the second pass leave a tag before the first
    // pass did, so a tag may start among bytes still to be read again; they
    // then follow the new tag's.
    if (replaying())
        recorded.append(replayed, replay_at, std::string::npos);
    replayed.swap(recorded);
    recorded.clear();
    replay_at = 0;
}

} // namespace Tev::Xml::Detail
