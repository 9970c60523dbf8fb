#include "transport/uri.h"

#include "foundation/exceptions.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::Testing::hex_of;
using Tev::Uri;

std::string encoded(const std::string& text)
{
    std::ostringstream out;
    Uri::encode(out, StrAsc(text.data(), uint4(text.size())));
    return out.str();
}

std::string params_text(const Uri& uri)
{
    std::string out;
    for (const auto& p : uri.get_params())
        out += "[" + p.name.to_string() + "=" + p.value.to_string() + "]";
    return out;
}

std::string segments_text(const Uri& uri)
{
    std::vector<StrAsc> segments{StrAsc("left over")};
    uri.get_path_segments(segments);
    std::string out;
    for (const auto& s : segments)
        out += "<" + s.to_string() + ">";
    return out;
}

TEST(UriParse, Fields)
{
    struct Row {
        const char* text;
        const char* protocol;
        const char* host;
        uint2 port;
        const char* path;
        const char* fragment;
        const char* params;
    } rows[] = {
        {"https://updates.example/services/check", "https", "updates.example", 443, "services/check", "", ""},
        {"http://h:8080/a%20b?x=1&y=two+words", "http", "h", 8080, "a b", "", "[x=1][y=two words]"},
        {"wss://h/", "wss", "h", 443, "", "", ""},
        {"ftp://h", "ftp", "h", 21, "", "", ""},
        {"HTTPS://h", "HTTPS", "h", 443, "", "", ""},
        {"ws://h", "ws", "h", 80, "", "", ""},
        {"http://h:0/p", "http", "h", 80, "p", "", ""},
        {"https://h:notaport/p", "https", "h", 443, "p", "", ""},
        {"host:99/path", "http", "host", 99, "path", "", ""},
        {"host", "http", "host", 80, "", "", ""},
        {"host?x=1", "http", "host", 80, "", "", "[x=1]"},
        {"http://[::1]:8443/v6", "http", "::1", 8443, "v6", "", ""},
        {"http://h/doc#part%202", "http", "h", 80, "doc", "part 2", ""},
        {"http://h/doc?a=1#frag", "http", "h", 80, "doc", "", "[a=1]"},
        {"http://h?x=1", "http", "h?x=1", 80, "", "", ""},   // no "/": the host keeps the rest
        {"http://h/a%41", "http", "h", 80, "aA", "", ""},
        {"http://h/q?v=%41", "http", "h", 80, "q", "", "[v=A]"},
        {"http://h/q?a=%4", "http", "h", 80, "q", "", "[a=]"},
        {"http://h/q?a=%4g", "http", "h", 80, "q", "", "[a=\x04]"},
        {"http://h/q?a=1&a=2", "http", "h", 80, "q", "", "[a=1][a=2]"},
        {"http://h/q?flag&x=1", "http", "h", 80, "q", "", "[=flag][x=1]"},
        {"http://h/q?x=1&flag", "http", "h", 80, "q", "", "[x=1]"},
        {"http://h/q?=v&", "http", "h", 80, "q", "", "[=v]"},
        {"http://h/q?token=ab==&k=a=b", "http", "h", 80, "q", "", "[token=ab==][k=a=b]"},
        {"http://h/q?%C3%A9t%C3%A9=%E9", "http", "h", 80, "q", "", "[\xC3\xA9t\xC3\xA9=\xE9]"},
        {"http://h/a%2Fb", "http", "h", 80, "a/b", "", ""},
        {"http://h/100%", "http", "h", 80, "100%", "", ""},
        {"http://h/a%2", "http", "h", 80, "a%2", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Uri uri(row.text);
        EXPECT_EQ(uri.get_protocol().to_string(), row.protocol);
        EXPECT_EQ(uri.get_host().to_string(), row.host);
        EXPECT_EQ(uri.get_port(), row.port);
        EXPECT_EQ(uri.get_path().to_string(), row.path);
        EXPECT_EQ(uri.get_fragment().to_string(), row.fragment);
        EXPECT_EQ(params_text(uri), row.params);
    }
}

TEST(UriParse, NulInEscapesIsKept)
{
    Uri uri("http://h/q?b=%g4");
    ASSERT_EQ(uri.get_params().size(), 1u);
    EXPECT_EQ(uri.get_params()[0].value.length(), 1u);
    EXPECT_EQ(uri.get_params()[0].value.data()[0], '\0');
}

TEST(UriParse, HashBeforeQueryIsASyntaxError)
{
    for (const char* text : {"http://h/p#f?x=1", "http://h/#?"}) {
        SCOPED_TRACE(text);
        try {
            Uri uri(text);
            FAIL() << "no error";
        } catch (const Tev::MsgExcept& e) {
            EXPECT_STREQ(e.what(), "URI syntax error");
        }
    }
}

TEST(UriParse, ParseReplacesEveryField)
{
    Uri uri("https://a:1/p?x=1#f");
    uri.parse("b/q#g");
    EXPECT_EQ(uri.get_protocol().to_string(), "http");
    EXPECT_EQ(uri.get_host().to_string(), "b");
    EXPECT_EQ(uri.get_port(), 80);
    EXPECT_EQ(uri.get_path().to_string(), "q");
    EXPECT_EQ(uri.get_fragment().to_string(), "g");
    EXPECT_TRUE(uri.get_params().empty());
}

TEST(UriParams, FindAndAdd)
{
    Uri uri("http://h/p?x=1&Y=2&x=3");
    EXPECT_EQ(uri.find_param("X").to_string(), "1");
    EXPECT_EQ(uri.find_param("y").to_string(), "2");
    EXPECT_EQ(uri.find_param("missing").to_string(), "");
    EXPECT_EQ(uri.find_param("").to_string(), "");
    uri.add_param("x", "4");
    EXPECT_EQ(params_text(uri), "[x=1][Y=2][x=3][x=4]");
    Uri copy(uri);
    uri.get_params().clear();
    EXPECT_EQ(params_text(copy), "[x=1][Y=2][x=3][x=4]");
}

TEST(UriPath, Segments)
{
    struct Row {
        const char* path;
        const char* segments;
    } rows[] = {
        {"", ""},
        {"a", "<a>"},
        {"a/b", "<a><b>"},
        {"a//b/", "<a><><b><>"},
        {"/a", "<a>"},
        {"/", "<>"},
        {"a b/c", "<a b><c>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        Uri uri;
        uri.set_path(row.path);
        EXPECT_EQ(segments_text(uri), row.segments);
    }
}

TEST(UriCoding, EncodeFixedCases)
{
    EXPECT_EQ(encoded("a b/c~"), "a%20b%2Fc~");
    EXPECT_EQ(encoded("\xE9"), "%E9");
    EXPECT_EQ(encoded("%+&=?#"), "%25%2B%26%3D%3F%23");
    EXPECT_EQ(encoded("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(encoded(std::string("\0\x7f", 2)), "%00%7F");
}

TEST(UriCoding, DecodeFixedCases)
{
    struct Row {
        const char* text;
        std::string decoded;
    } rows[] = {
        {"a%20b", "a b"}, {"a+b", "a+b"},   {"%41%", "A%"},   {"%4", "%4"},
        {"%zz", std::string(1, '\0')},     {"%4z", "\x04"},  {"%e9", "\xE9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Uri::decode(row.text).to_string(), row.decoded);
    }
}

// Every byte value and a few mixed texts, against Python's urllib.parse:
// encode against quote(safe=''), decode of our encoding against
// unquote_to_bytes, and queries of name=value fields against parse_qsl.
TEST(UriCoding, AgreesWithPythonUrllib)
{
    std::vector<std::string> texts;
    for (int b = 0; b < 256; ++b)
        texts.push_back(std::string(1, char(b)));
    texts.push_back("path with spaces/and~tilde");
    texts.push_back("k\xC3\xA9y=v\xE2\x82\xAC&x");
    texts.push_back("");

    std::string input;
    for (const auto& t : texts)
        input += hex_of(t) + "\n";
    const char* script = R"(
import sys, urllib.parse
for line in sys.stdin.read().split('\n')[:-1]:
    data = bytes.fromhex(line)
    print(urllib.parse.quote(data, safe=''))
)";
    auto result = Tev::Testing::run_python(script, {}, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const auto& t : texts) {
        SCOPED_TRACE("bytes " + hex_of(t));
        std::string expected;
        std::getline(lines, expected);
        std::string ours = encoded(t);
        EXPECT_EQ(ours, expected);
        EXPECT_EQ(Uri::decode(StrAsc(ours.c_str())).to_string(), t);
    }

    // Query strings: each field has its "=", names and values percent-coded
    // by Python's urlencode or written by hand with "+" for spaces.
    const char* queries[] = {
        "a=1&b=2",
        "name=two+words&empty=&x=%41%42",
        "q=%E9t%C3%A9&q=again",
        "k%3D=v%26&%2B=%2B",
        "x=a%20b+c",
        "=nameless&y=1",
    };
    std::string query_input;
    for (const char* q : queries)
        query_input += hex_of(q) + "\n";
    const char* query_script = R"(
import sys, urllib.parse
for line in sys.stdin.read().split('\n')[:-1]:
    q = bytes.fromhex(line).decode('latin-1')
    pairs = urllib.parse.parse_qsl(q, keep_blank_values=True, encoding='latin-1')
    print(''.join('[%s=%s]' % (n.encode('latin-1').hex(), v.encode('latin-1').hex()) for n, v in pairs))
)";
    auto parsed = Tev::Testing::run_python(query_script, {}, query_input);
    ASSERT_EQ(parsed.exit_code, 0) << parsed.err;
    std::istringstream query_lines(parsed.out);
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        std::string expected;
        std::getline(query_lines, expected);
        Uri uri(StrAsc("http://h/p?") + q);
        std::string ours;
        for (const auto& p : uri.get_params())
            ours += "[" + hex_of(p.name.to_string()) + "=" + hex_of(p.value.to_string()) + "]";
        EXPECT_EQ(ours, expected);
    }
}

} // namespace

namespace {

Uri uri_of(const char* protocol, const char* host, uint2 port, const char* path,
           std::vector<std::pair<std::string, std::string>> params = {}, const char* fragment = "")
{
    Uri uri;
    uri.set_protocol(protocol);
    uri.set_host(host);
    uri.set_port(port);
    uri.set_path(path);
    for (const auto& [name, value] : params)
        uri.add_param(StrAsc(name.data(), uint4(name.size())), StrAsc(value.data(), uint4(value.size())));
    uri.set_fragment(fragment);
    return uri;
}

TEST(UriFormat, TextForms)
{
    Uri with_params;
    with_params.add_param("a", "1");
    with_params.add_param("b", "2");
    struct Row {
        const char* what;
        Uri uri;
        const char* text;
    } rows[] = {
        {"default", Uri(), "/"},
        {"two parameters in the order added", with_params, "/?a=1&b=2"},
        {"host, port and two segments", uri_of("http", "host", 8080, "x/y"), "http://host:8080/x/y"},
        {"http's own port", uri_of("http", "host", 80, "x/y"), "http://host/x/y"},
        {"https's own port", uri_of("https", "host", 443, "x/y"), "https://host/x/y"},
        {"https on port 80 keeps it", uri_of("https", "host", 80, ""), "https://host:80/"},
        {"http on port 443 keeps it", uri_of("http", "host", 443, ""), "http://host:443/"},
        {"port 0 is no default: written", uri_of("ftp", "host", 0, "f"), "ftp://host:0/f"},
        {"port 0 over http", uri_of("http", "h", 0, "x"), "http://h:0/x"},
        {"a protocol without a host: the path only", uri_of("http", "", 8080, "x"), "/x"},
        {"a parameter with an empty value", uri_of("http", "h", 80, "", {{"name", ""}}), "http://h/?name="},
        {"the fragment after the parameters", uri_of("http", "h", 80, "p", {{"a", "1"}}, "top"), "http://h/p?a=1#top"},
        {"a fragment alone", uri_of("http", "h", 80, "p", {}, "top"), "http://h/p#top"},
        {"empty pieces of the path stay", uri_of("http", "h", 80, "a//b/"), "http://h/a//b/"},
        {"an IPv6 host in brackets", uri_of("http", "fe80::1", 6790, "x"), "http://[fe80::1]:6790/x"},
        {"characters that need encoding",
         uri_of("http", "my host/\xc3\xa4", 81, "a b/c?d#e&f", {{"n m&=", "v/?#&\xff"}}),
         "http://my%20host%2F%C3%A4:81/a%20b/c%3Fd%23e%26f?n%20m%26%3D=v%2F%3F%23%26%FF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.uri.format().to_string(), row.text);
    }
    EXPECT_EQ(Uri().get_protocol(), "http");
    EXPECT_EQ(Uri().get_port(), 80);
    EXPECT_EQ(Uri().get_path().length(), 0u) << "kept without its leading slash";
}

// Whether parse gives back the fields that format wrote.
void expect_same_fields(const Uri& a, const Uri& b, bool with_fragment)
{
    EXPECT_EQ(hex_of(a.get_protocol().to_string()), hex_of(b.get_protocol().to_string()));
    EXPECT_EQ(hex_of(a.get_host().to_string()), hex_of(b.get_host().to_string()));
    EXPECT_EQ(a.get_port(), b.get_port());
    EXPECT_EQ(hex_of(a.get_path().to_string()), hex_of(b.get_path().to_string()));
    EXPECT_EQ(hex_of(params_text(a)), hex_of(params_text(b)));
    if (with_fragment) {
        EXPECT_EQ(hex_of(a.get_fragment().to_string()), hex_of(b.get_fragment().to_string()));
    }
}

TEST(UriFormat, ParsesBackToTheSameFields)
{
    std::string all_bytes;
    for (int b = 1; b < 256; ++b)
        all_bytes.push_back(char(b));
    struct Row {
        const char* what;
        Uri uri;
    } rows[] = {
        {"plain", uri_of("https", "updates.example", 8443, "services/check", {{"x", "1"}})},
        {"blanks, slashes, marks and non-ASCII bytes everywhere",
         uri_of("http", "my host/?#&\xc3\xa4", 8080, "a b/c?d#e&f/\xe2\x82\xac", {{"n m&=/?#", "v=/?#&+\xff"}})},
        {"a fragment without parameters", uri_of("http", "h", 81, "p", {}, "t o#p?\xfe")},
        {"an IPv6 host with a zone", uri_of("http", "fe80::1%eth0", 6790, "")},
        {"a host with a colon that is no address", uri_of("http", "a:b c", 6790, "")},
        {"a host holding a percent sign", uri_of("http", "100%25", 6790, "")},
        {"every byte in a value", uri_of("http", "h", 1, "x", {{"v", all_bytes}})},
        {"a path with a leading slash", uri_of("http", "h", 1, "/x")},
        {"an empty path", uri_of("http", "h", 1, "")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StrAsc text = row.uri.format();
        SCOPED_TRACE(text.to_string());
        Uri back(text);
        expect_same_fields(row.uri, back, row.uri.get_params().empty());
    }
}

} // namespace
