// Streams over one HTTP request: what is written goes straight into the
// request's body (each character or block at once, never marked as the last
// one; the writer ends the body itself), and what is read comes from the
// bytes of the request's response, up to 512 at a time, taken out of the
// response queue as they are read. Reading ends where the response's bytes
// end.
#pragma once

#include "transport/http_client.h"

#include <istream>
#include <ostream>
#include <streambuf>

namespace Tev::HttpClient {

class RequestBuff : public std::streambuf {
public:
    static constexpr uint4 read_size = 512;

    explicit RequestBuff(Request& request) : request(request) { setg(area, area, area); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type underflow() override;

private:
    Request& request;
    char area[read_size];
};

class ORequestStream : public std::ostream {
public:
    explicit ORequestStream(Request& request) : std::ostream(nullptr), buffer(request) { rdbuf(&buffer); }

private:
    RequestBuff buffer;
};

class IRequestStream : public std::istream {
public:
    explicit IRequestStream(Request& request) : std::istream(nullptr), buffer(request) { rdbuf(&buffer); }

private:
    RequestBuff buffer;
};

} // namespace Tev::HttpClient
