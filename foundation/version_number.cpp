#include "foundation/version_number.h"

#include "platform/text.h"

#include <charconv>
#include <stdexcept>

namespace Tev {

namespace {

// Punctuation of the classic locale: printable, not a letter, digit or space.
bool is_punct(unsigned char c) { return c > 0x20 && c < 0x7F && !Platform::is_alnum(c); }

} // namespace

VersionNumber::VersionNumber(const char* text) { parse(text); }

VersionNumber& VersionNumber::operator=(const char* text)
{
    parse(text);
    return *this;
}

VersionNumber& VersionNumber::operator=(const char16_t* text)
{
    return *this = StrUni(text ? text : u"");
}

VersionNumber& VersionNumber::operator=(const StrUni& text)
{
    parse(text.to_utf8().c_str());
    return *this;
}

void VersionNumber::parse(const char* text)
{
    parts.clear();
    suffix.clear();
    if (text == nullptr)
        return;
    uint8 run = 0;
    bool in_run = false;
    auto end_run = [&] {
        if (in_run)
            parts.push_back(uint4(run));
        run = 0;
        in_run = false;
    };
    for (const char* p = text; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (Platform::is_digit(c)) {
            run = run * 10 + (c - '0');
            if (run > 0xFFFFFFFFu)
                run = 0xFFFFFFFFu;
            in_run = true;
        } else if (Platform::is_space(c) || is_punct(c)) {
            if (!in_run && is_punct(c))
                throw std::invalid_argument("invalid version string");
            end_run();
        } else if (!parts.empty()) {
            suffix = p;
            break;
        }
    }
    end_run();
}

void VersionNumber::format(std::ostream& out, bool two_digits) const
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        char digits[16];
        auto result = std::to_chars(digits, digits + sizeof digits, parts[i]);
        std::size_t n = std::size_t(result.ptr - digits);
        if (i > 0) {
            text += '.';
            if (two_digits && n < 2)
                text += '0';
        }
        text.append(digits, n);
    }
    out.write(text.data(), std::streamsize(text.size()));
}

void VersionNumber::format(std::wostream& out, bool two_digits) const
{
    OStrAscStream narrow;
    format(narrow, two_digits);
    for (char c : narrow.str())
        out.put(wchar_t(c));
}

StrAsc VersionNumber::to_str(bool two_digits) const
{
    OStrAscStream out;
    format(out, two_digits);
    return out.str();
}

bool operator<(const VersionNumber& a, const VersionNumber& b)
{
    std::size_t n = a.parts.size() < b.parts.size() ? a.parts.size() : b.parts.size();
    for (std::size_t i = 0; i < n; ++i)
        if (a.parts[i] != b.parts[i])
            return a.parts[i] < b.parts[i];
    return a.parts.size() < b.parts.size();
}

} // namespace Tev
