#include "gui/settings_editor/core/search_score.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace PanelSettingsEditor2 {

namespace {

// Code points of the text; a byte that starts no valid sequence stands for
// itself above the Unicode range, so it only equals the same byte.
std::u32string code_points(const StrAsc& text, bool case_sensitive)
{
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
    const std::size_t n = text.length();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        char32_t cp = 0;
        std::size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (!ok) {
            cp = 0x110000 + c;
            len = 1;
        }
        if (!case_sensitive) {
            if (cp >= 'a' && cp <= 'z')
                cp -= 'a' - 'A';
            else if (cp >= 0x80 && cp < 0x110000)
                cp = char32_t(std::towupper(wint_t(cp)));
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

} // namespace

int match_score(const StrAsc& name, const StrAsc& pattern, bool case_sensitive)
{
    const std::u32string n = code_points(name, case_sensitive);
    const std::u32string p = code_points(pattern, case_sensitive);
    if (n.empty())
        return -1;
    if (p.size() < 2) {
        if (!p.empty() && n.find(p) != std::u32string::npos)
            return 0;
        return int(std::min<std::size_t>(n.size(), INT32_MAX));
    }
    // One row of the table at a time; the first row is all zeros, so a match
    // may start anywhere in the name.
    std::vector<std::size_t> row(n.size() + 1, 0);
    std::vector<std::size_t> next(n.size() + 1);
    for (std::size_t i = 1; i <= p.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= n.size(); ++j) {
            const std::size_t diagonal = row[j - 1] + (p[i - 1] == n[j - 1] ? 0 : 1);
            next[j] = std::min({diagonal, next[j - 1] + 1, row[j] + 1});
        }
        row.swap(next);
    }
    return int(std::min<std::size_t>(*std::min_element(row.begin(), row.end()), INT32_MAX));
}

bool search_matches(const StrAsc& name, const StrAsc& pattern)
{
    // An empty name scores -1 and so is always offered.
    if (name.empty())
        return true;
    // A substring has at most as many characters as the name has bytes, and
    // a pattern has at least a quarter as many characters as bytes: past
    // this length it needs two insertions or more whatever it holds.
    if (pattern.length() >= 4 * (name.length() + 2))
        return false;
    const int score = match_score(name, pattern);
    return score < 2;
}

} // namespace PanelSettingsEditor2
