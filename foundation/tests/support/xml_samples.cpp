#include "foundation/tests/support/xml_samples.h"

#include "foundation/xml_detail.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace Tev::Testing::XmlSamples {

StrUni U(const char* utf8) { return StrUni(utf8, true); }

StrUni S(const std::u16string& units)
{
    StrUni text;
    text.append(units.data(), uint4(units.size()));
    return text;
}

std::string utf8(const StrUni& text)
{
    std::string out;
    Xml::Detail::append_utf8(out, text.data(), text.length());
    return out;
}

std::string hex(const StrUni& text)
{
    std::string s;
    char digits[16];
    for (uint4 i = 0; i < text.length(); ++i) {
        uint4 c = text.data()[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.length()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text.data()[i + 1] - 0xDC00u);
            ++i;
        }
        std::snprintf(digits, sizeof digits, s.empty() ? "%x" : " %x", c);
        s += digits;
    }
    return s;
}

namespace {

std::u16string random_text(std::mt19937& rng, int max_length)
{
    static const std::u16string pool[] = {
        u"a", u"Z", u"0", u" ", u"<", u">", u"&", u"\"", u"'", u"]]>", u"]", u"\t", u"\n", u"\r", u"\u00e9",
        u"\u20ac", u"\u540d", u"\U0001F600", u"\ufffd", u"\ue000", u"\x7f", u";", u"&amp;", u"=", u"/",
    };
    std::u16string text;
    int n = int(rng() % unsigned(max_length + 1));
    for (int i = 0; i < n; ++i)
        text += pool[rng() % (sizeof pool / sizeof pool[0])];
    return text;
}

} // namespace

SharedPtr<Xml::Element> random_tree(std::mt19937& rng, int depth)
{
    static const char* names[] = {"item", "Setting_1", "x-y.z", "\xC3\xA9t\xC3\xA9", "\xE5\x90\x8D", "a1", "Row"};
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    SharedPtr<Xml::Element> e(new Xml::Element(U(names[pick(7)])));
    int attr_count = pick(4);
    for (int i = 0; i < attr_count; ++i)
        e->get_attr_str(U(names[pick(7)])) = S(random_text(rng, 6));
    int children = depth > 0 ? pick(4) : 0;
    for (int i = 0; i < children; ++i)
        e->add_child(random_tree(rng, depth - 1));
    if (children == 0) {
        e->set_cdata(S(random_text(rng, 8)));
        e->set_cdata_section(pick(2) == 1);
    }
    return e;
}

void dump_tree(const Xml::Element& e, int depth, std::vector<std::string>& out)
{
    std::string d = std::to_string(depth);
    out.push_back(d + " E " + hex(e.get_name()));
    std::vector<std::pair<std::string, std::string>> attrs;
    for (auto it = e.attr_begin(); it != e.attr_end(); ++it)
        attrs.emplace_back(hex(it->first), hex(it->second));
    // Code-point order, as Python sorts: compare the hex numbers one by one.
    auto points = [](const std::string& h) {
        std::vector<unsigned long> v;
        std::istringstream in(h);
        for (std::string p; in >> p;)
            v.push_back(std::stoul(p, nullptr, 16));
        return v;
    };
    std::sort(attrs.begin(), attrs.end(), [&](const auto& a, const auto& b) { return points(a.first) < points(b.first); });
    for (auto& [name, value] : attrs)
        out.push_back(d + " A " + name + " = " + value);
    if (!e.has_children())
        out.push_back(d + " T " + hex(e.get_cdata()));
    for (const auto& c : e)
        dump_tree(*c, depth + 1, out);
}

} // namespace Tev::Testing::XmlSamples
