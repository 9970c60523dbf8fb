/*
 * Splits a URI text into protocol, host, port, path, parameters and fragment, and writes such
 * fields back as text. parse cuts at the delimiters first and decodes the pieces afterwards, so an
 * escaped delimiter cannot move a cut; parse_query splits and decodes in one pass over the raw
 * characters. format goes the other way, escaping each piece and writing the delimiters between
 * them. Searches give the text's length when nothing is found, and the index comparisons rely on
 * that.
 */
#include "transport/uri.h"

#include "foundation/exceptions.h"
#include "foundation/text_helpers.h"
#include "platform/text.h"

namespace Tev {

namespace {

// The character must be a hex digit already. For 'b' this gives 'B' - 'A' + 10 = 11.
int hex_value(char c)
{
    int uc = static_cast<unsigned char>(c);
    if (Platform::is_digit(uc))
        return uc - '0';
    return Platform::to_upper(uc) - 'A' + 10;
}

// The byte of a two-character escape, read as far as the characters are hex
// digits ("4g" gives 4, "g4" gives 0).
char escape_byte(char first, char second)
{
    int value = 0;
    if (Platform::is_xdigit(static_cast<unsigned char>(first))) {
        value = hex_value(first);
        if (Platform::is_xdigit(static_cast<unsigned char>(second)))
            value = value * 16 + hex_value(second);
    }
    return static_cast<char>(value);
}

// A host decoded where "%" and two hex digits stand; anything else kept.
StrAsc decode_host(const StrAsc& host)
{
    StrAsc result;
    const char* p = host.data();
    uint4 count = host.length();
    for (uint4 i = 0; i < count; ++i) {
        // Two characters must follow the "%". In "a%4" the count is 3 and i is 1, so the
        // difference of 2 fails and the "%" is kept.
        if (p[i] == '%' && count - i > 2 && Platform::is_xdigit(static_cast<unsigned char>(p[i + 1])) &&
            Platform::is_xdigit(static_cast<unsigned char>(p[i + 2]))) {
            result.append(escape_byte(p[i + 1], p[i + 2]));
            i += 2;
        } else {
            result.append(p[i]);
        }
    }
    return result;
}

// An IPv6 address (with an optional zone), written in brackets as it is.
bool is_ipv6_host(const StrAsc& host)
{
    // Without a colon it is a name or an IPv4 address, which needs no brackets.
    if (host.find(":") >= host.length())
        return false;
    for (char c : host) {
        int uc = static_cast<unsigned char>(c);
        if (!Platform::is_alnum(uc) && c != ':' && c != '.' && c != '%' && c != '-' && c != '_' && c != '~')
            return false;
    }
    return true;
}

// Position of the pattern at or after start, or the length of the text.
uint4 find_from(const StrAsc& text, const char* pattern, uint4 start)
{
    // A start at or past the end occurs after a trailing delimiter and counts as not found.
    return start >= text.length() ? text.length() : text.find(pattern, start);
}

} // namespace

Uri::Uri(const StrAsc& text) : port(80)
{
    parse(text);
}

uint2 Uri::default_port(const StrAsc& protocol)
{
    if (protocol.compare("https", false) == 0 || protocol.compare("wss", false) == 0)
        return 443;
    if (protocol.compare("ftp", false) == 0)
        return 21;
    return 80;
}

void Uri::parse(const StrAsc& text)
{
    protocol.clear();
    host.clear();
    path.clear();
    fragment.clear();
    port = 80;
    params.clear();

    const uint4 end = text.length();
    uint4 path_start = end;   // end: no path, query or fragment
    uint4 scheme_end = text.find("://");
    if (scheme_end < end) {
        protocol = text.sub(0, scheme_end);
        uint4 host_start = scheme_end + 3;
        uint4 slash = find_from(text, "/", host_start);
        parse_host_and_port(host, port, text.sub(host_start, slash - host_start));
        if (slash < end)
            path_start = slash + 1;
    } else {
        protocol = "http";
        uint4 slash = text.find("/");
        // Without a scheme a "?" can end the host too. In "host?a=1" host_end is 4, path_start and
        // path_end are both 4, and the path stays empty.
        uint4 host_end = slash < end ? slash : text.find("?");
        parse_host_and_port(host, port, text.sub(0, host_end));
        if (slash < end)
            path_start = slash + 1;
        else
            path_start = host_end;   // a query straight after the host, with an empty path
    }
    // A port of 0 means the protocol decides, so "https" gives 443.
    if (port == 0)
        port = default_port(protocol);
    // A host with a colon is an IPv6 address, where "%" starts a zone: decoding "fe80::1%12" would
    // turn the zone into a single byte.
    if (host.find(":") >= host.length())
        host = decode_host(host);

    uint4 query = find_from(text, "?", path_start);
    uint4 hash = find_from(text, "#", path_start);
    uint4 path_end = end;
    if (query < end) {
        // A "?" after "#" is rejected, as in "a/b#c?d".
        if (hash < query)
            throw MsgExcept("URI syntax error");
        path_end = query;
        // Without a "#" the index equals the text's length, so the parameters run to the end.
        parse_query(text.data() + query + 1, text.data() + hash);
    } else if (hash < end) {
        fragment = decode(text.sub(hash + 1));
        path_end = hash;
    }
    if (path_start < path_end)
        path = decode(text.sub(path_start, path_end - path_start));
}

// Characters collect in value until an "=" moves them to name. For "a=1&b=2" the "&" stores a with
// 1 and the end of the text stores b with 2.
void Uri::parse_query(const char* begin, const char* end)
{
    StrAsc name;
    StrAsc value;
    bool named = false;   // this parameter's "=" has been seen
    for (const char* p = begin; p < end; ++p) {
        switch (*p) {
        case '%':
            if (end - p > 2)
                value.append(escape_byte(p[1], p[2]));
            // The loop's own step follows: p + 2 is the second digit, so reading goes on after the
            // escape, while end - 1 ends the loop.
            p = end - p > 2 ? p + 2 : end - 1;   // an escape cut short is dropped
            break;
        case '+':
            value.append(' ');
            break;
        case '=':
            // A further "=" belongs to the value ("token=ab==" keeps "ab==").
            if (named) {
                value.append('=');
            } else {
                name = value;
                value.clear();
                named = true;
            }
            break;
        case '&':
            params.push_back({name, value});
            name.clear();
            value.clear();
            named = false;
            break;
        default:
            value.append(*p);
            break;
        }
    }
    // The last parameter has no "&" after it and is stored here. Requiring a name keeps an empty
    // query from adding an empty parameter.
    if (!name.empty())
        params.push_back({name, value});
}

// The first match wins. A missing parameter and one with an empty value both give an empty string.
StrAsc Uri::find_param(const StrAsc& name) const
{
    for (const Param& param : params) {
        if (param.name.length() == name.length() && param.name.compare(name, false) == 0)
            return param.value;
    }
    return StrAsc();
}

// Splits the decoded path, so an escaped slash separates segments as well. "a/b/" gives "a", "b"
// and an empty last segment.
void Uri::get_path_segments(std::vector<StrAsc>& segments) const
{
    segments.clear();
    if (path.empty())
        return;
    uint4 slash = path.find("/");
    // A leading slash adds no empty first segment: "/a" gives "a" alone.
    if (slash > 0)
        segments.push_back(path.sub(0, slash));
    while (slash < path.length()) {
        uint4 start = slash + 1;
        slash = find_from(path, "/", start);
        segments.push_back(path.sub(start, slash - start));
    }
}

StrAsc Uri::format() const
{
    OStrAscStream out;
    // Without both a protocol and a host, the text starts at the path's slash.
    if (!protocol.empty() && !host.empty()) {
        out << protocol << "://";
        if (is_ipv6_host(host)) {
            out << '[' << host << ']';
        } else {
            encode(out, host);
        }
        // The protocol's default port goes without saying; any other, 0
        // included, is written, so the text says which port the fields hold.
        if (port != default_port(protocol))
            out << ':' << std::to_string(unsigned(port));
    }
    out << '/';
    for (uint4 start = 0; start < path.length();) {
        uint4 slash = find_from(path, "/", start);
        // Encoding piece by piece keeps the slashes as separators, since encode would turn them
        // into "%2F".
        encode(out, path.sub(start, slash - start));
        if (slash < path.length())
            out << '/';
        start = slash + 1;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        out << (i == 0 ? '?' : '&');
        encode(out, params[i].name);
        out << '=';
        // A plus in a value is written as "%2B", so parse_query does not read it back as a space.
        encode(out, params[i].value);
    }
    if (!fragment.empty()) {
        out << '#';
        encode(out, fragment);
    }
    return out.str();
}

// Unlike decode_host, this replaces an escape without hex digits, so "%zz" becomes a zero byte. An
// escape cut short by the end is kept, and so is a plus.
StrAsc Uri::decode(const StrAsc& text)
{
    StrAsc result;
    const char* p = text.data();
    uint4 count = text.length();
    for (uint4 i = 0; i < count; ++i) {
        if (p[i] == '%' && count - i > 2) {
            result.append(escape_byte(p[i + 1], p[i + 2]));
            i += 2;
        } else {
            result.append(p[i]);
        }
    }
    return result;
}

void Uri::encode(std::ostream& out, const StrAsc& text)
{
    static const char digits[] = "0123456789ABCDEF";
    for (char c : text) {
        // The unsigned value keeps the table indexes within 0 to 15 for bytes above 127: 0xE9
        // gives 14 and 9, written "%E9".
        int uc = static_cast<unsigned char>(c);
        if (Platform::is_alnum(uc) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.put(c);
        } else {
            char escape[3] = {'%', digits[uc >> 4], digits[uc & 15]};
            out.write(escape, 3);
        }
    }
}

} // namespace Tev
