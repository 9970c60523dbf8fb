// Tev::Uri: an address text such as "https://host:8443/a/b?x=1#top" split into
// protocol, host, port, percent-decoded path, query parameters and fragment,
// plus the path split into segments and the percent-encoding that the HTTP
// client writes its request line with. A plain value; no network activity.
//
// Rules callers see:
//  - without "://" the protocol is "http"; the port is the explicit one, else
//    443 for "https" and "wss", 21 for "ftp", 80 for anything else (protocol
//    names compared without regard to case);
//  - the host is split by Tev::parse_host_and_port, so an IPv6 address loses
//    its brackets; without a "/" after the host part a "?" or "#" stays in
//    the host text;
//  - a query keeps its parameters in order, duplicates included; a fragment
//    is kept only when there is no query; a "#" before the first "?" is a
//    syntax error;
//  - a host is percent-decoded unless it holds a ":" (an IPv6 address, whose
//    zone may hold a "%").
// format writes the fields back so that parse gives the same fields, as
// long as the URI has a protocol and a host (else only the path, query and
// fragment are written), a port other than 0 (written, but parse reads 0 as
// the default), parameter names that are not empty, and no fragment beside
// parameters (which parse would drop).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <ostream>
#include <vector>

namespace Tev {

class Uri {
public:
    struct Param {
        StrAsc name;
        StrAsc value;
    };
    using params_type = std::vector<Param>;

    // "http", no host, port 80, no path (written as "/"), no parameters.
    Uri() : protocol("http"), port(80) {}
    // Throws Tev::MsgExcept "URI syntax error" (see parse).
    explicit Uri(const StrAsc& text);

    // Replaces every field with those of the text. Throws Tev::MsgExcept
    // "URI syntax error" when a "#" stands before the first "?"; the fields
    // then hold what was parsed before it. Malformed escapes and ports never
    // throw (a port that is not a number gives the protocol's default).
    void parse(const StrAsc& text);

    const StrAsc& get_protocol() const { return protocol; }
    void set_protocol(const StrAsc& value) { protocol = value; }
    const StrAsc& get_host() const { return host; }
    void set_host(const StrAsc& value) { host = value; }
    uint2 get_port() const { return port; }
    void set_port(uint2 value) { port = value; }
    // Decoded, without the "/" that separates it from the host.
    const StrAsc& get_path() const { return path; }
    void set_path(const StrAsc& value) { path = value; }
    const StrAsc& get_fragment() const { return fragment; }
    void set_fragment(const StrAsc& value) { fragment = value; }
    const params_type& get_params() const { return params; }
    params_type& get_params() { return params; }

    // Appends a parameter without looking for one of the same name.
    void add_param(const StrAsc& name, const StrAsc& value) { params.push_back({name, value}); }
    // The value of the first parameter whose name matches without regard to
    // case; empty when there is none.
    StrAsc find_param(const StrAsc& name) const;

    // Replaces segments with the path split at "/": an empty path gives none,
    // a text before the first "/" counts only when it is not empty, and every
    // "/" starts a segment, empty ones included ("a//b/" gives a, "", b, "").
    void get_path_segments(std::vector<StrAsc>& segments) const;

    // The text form: with a protocol and a host, the protocol, "://", the
    // host (an IPv6 address in brackets, any other host percent-encoded)
    // and ":" and the port unless it is the protocol's default port (0 is
    // written);
    // then "/" and each "/"-separated piece of the path percent-encoded ("/"
    // alone for no path); "?" and the parameters as name=value joined by
    // "&", both percent-encoded, when there are any; "#" and the fragment
    // percent-encoded when it is not empty.
    StrAsc format() const;

    // The default port of a protocol (443, 21 or 80; see the top of the file).
    static uint2 default_port(const StrAsc& protocol);

    // Percent-decoding: "%" followed by at least two more characters becomes
    // the byte they give as hexadecimal (read as far as they are hex digits,
    // 0 when neither is); "+" is left alone.
    static StrAsc decode(const StrAsc& text);
    // Percent-encoding: letters, digits and "-._~" stay; every other byte is
    // written as "%" and two upper-case hex digits.
    static void encode(std::ostream& out, const StrAsc& text);

private:
    void parse_query(const char* begin, const char* end);

    StrAsc protocol;
    StrAsc host;
    uint2 port;
    StrAsc path;
    StrAsc fragment;
    params_type params;
};

} // namespace Tev
