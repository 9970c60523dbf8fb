/*
 * Compares, searches, edits and converts byte strings (StrAsc), UTF-16 strings (StrUni) and raw
 * bytes (StrBin), each carrying an explicit length beside its storage. Comparison, search and
 * replacement run through a few templates at the top, which take the letter-case rule as a
 * function applied to both sides. A search without a hit answers with the length of the searched
 * text, and the callers here test for that value. Bytes become UTF-16 through append_utf8, which
 * hands the whole input to append_mb when it is not acceptable UTF-8; the way back goes through
 * append_utf8_char. The stream classes at the end either append to such a text or read over memory
 * that the caller has to keep alive.
 */
#include "foundation/strings.h"

#include "foundation/local_strings.h"
#include "platform/text.h"

#include <algorithm>
#include <locale>

namespace Tev {

namespace {

using Platform::to_upper;
using Platform::to_upper_wide;

// Counts the units before the terminating zero; a null pointer counts as an empty text, so the
// callers need no check of their own.
uint4 wide_length(const char16_t* text)
{
    uint4 n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

template <typename Item, typename Fold>
int compare_items(const Item* a, uint4 alen, const Item* b, uint4 blen, Fold fold)
{
    // The empty cases are settled before any item is read, so a null pointer is fine as long as
    // its length is 0.
    if (alen == 0)
        return blen == 0 ? 0 : -1;
    if (blen == 0)
        return 1;
    uint4 n = alen < blen ? alen : blen;
    for (uint4 i = 0; i < n; ++i) {
        // Equal items fold alike: most keys share long prefixes.
        if (a[i] == b[i])
            continue;
        auto x = fold(a[i]);
        auto y = fold(b[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    if (alen == blen)
        return 0;
    // With an equal common part the shorter text comes first: "ab" against "abc" gives -1.
    return alen < blen ? -1 : 1;
}

// Bytes of StrAsc compare as signed values; sign-extended bytes pass through
// the ASCII-only upper-casing unchanged.
int compare_asc(const char* a, uint4 alen, const char* b, uint4 blen, bool case_sensitive)
{
    // As signed values, bytes from 0x80 up sort before ASCII: 0xE9 counts as -23 and comes before
    // 'A' (65).
    if (case_sensitive)
        return compare_items(a, alen, b, blen, [](char c) { return int(static_cast<signed char>(c)); });
    // Folding to upper case also moves the characters between 'Z' and 'a': '_' (95) sorts after
    // 'b' here, which folds to 66, but before 'b' (98) in the case-sensitive order. Lists sorted
    // one way must not be searched the other way.
    return compare_items(a, alen, b, blen, [](char c) { return to_upper(static_cast<signed char>(c)); });
}

// The order is that of the UTF-16 units, not of the code points: U+1F600 begins with the unit
// 0xD83D and so sorts before U+FFFD.
int compare_uni(const char16_t* a, uint4 alen, const char16_t* b, uint4 blen, bool case_sensitive)
{
    if (case_sensitive)
        return compare_items(a, alen, b, blen, [](char16_t c) { return unsigned(c); });
    return compare_items(a, alen, b, blen, [](char16_t c) { return to_upper_wide(c); });
}

// Does no range check: the caller guarantees that plen items can be read at text as well as at
// pattern.
template <typename Item, typename Fold>
bool matches_at(const Item* text, const Item* pattern, uint4 plen, Fold fold)
{
    for (uint4 i = 0; i < plen; ++i)
        if (fold(text[i]) != fold(pattern[i]))
            return false;
    return true;
}

// Returns the first position at or after start where the pattern stands, or len when there is
// none. A null or empty pattern is not found anywhere. In "hello" (len 5) the pattern "lo" is
// tried at positions 0 to 3 and gives 3; "x" gives 5.
template <typename Item>
uint4 find_items(const Item* text, uint4 len, const Item* pattern, uint4 plen, uint4 start, bool case_sensitive)
{
    // The sum is taken in the wider type: a start near the 4-byte limit would otherwise wrap to a
    // small number and pass the check.
    if (pattern == nullptr || plen == 0 || uint8(start) + plen > len)
        return len;
    auto exact = [](Item c) { return unsigned(static_cast<std::make_unsigned_t<Item>>(c)); };
    auto folded = [](Item c) {
        if constexpr (sizeof(Item) == 1)
            return unsigned(to_upper(static_cast<signed char>(c)));
        else
            return to_upper_wide(c);
    };
    for (uint4 p = start; uint8(p) + plen <= len; ++p) {
        bool hit = case_sensitive ? matches_at(text + p, pattern, plen, exact)
                                  : matches_at(text + p, pattern, plen, folded);
        if (hit)
            return p;
    }
    return len;
}

// The text of find and replacement are copies: they may point into text.
template <typename Str, typename Item>
uint4 replace_items(Str& text, const Item* find, uint4 flen, const Item* replacement, uint4 rlen, uint4 start,
                    uint4 max_count, bool case_sensitive)
{
    // An empty search text counts as no match, the same rule that find_items keeps.
    if (flen == 0)
        return 0;
    Str f;
    f.insert(find, flen, 0);
    Str r;
    r.insert(replacement, rlen, 0);
    uint4 done = 0;
    uint4 pos = start;
    while (max_count > 0) {
        uint4 p = find_items(text.data(), text.length(), f.data(), flen, pos, case_sensitive);
        // The length is read afresh because each replacement can change it; a result equal to it
        // means no further match.
        if (p >= text.length())
            break;
        text.cut(p, flen);
        text.insert(r.data(), rlen, p);
        ++done;
        --max_count;
        // The search goes on behind the inserted text, so a replacement that contains the search
        // text does not feed itself. Replacing "a" by "aa" in "aba" gives "aaba" with pos 2, then
        // "aabaa" with pos 5, and ends with a count of 2.
        pos = p + rlen;
    }
    return done;
}

} // namespace

// ---- StrAsc ----------------------------------------------------------------

StrAsc::StrAsc(const char* text)
{
    assign_items(text, text ? uint4(std::strlen(text)) : 0);
}

StrAsc::StrAsc(const char* buffer, uint4 count) { assign_items(buffer, count); }

StrAsc::StrAsc(std::string_view text) { assign_items(text.data(), uint4(text.size())); }

StrAsc& StrAsc::operator=(const StrAsc& other)
{
    if (&other != this)
        assign_items(other.storage, other.len);
    return *this;
}

StrAsc& StrAsc::operator=(StrAsc&& other) noexcept
{
    take(other);
    return *this;
}

StrAsc& StrAsc::operator=(const char* text)
{
    assign_items(text, text ? uint4(std::strlen(text)) : 0);
    return *this;
}

char& StrAsc::operator[](uint4 pos)
{
    // The position just behind the last character is refused too: with a length of 3, index 3
    // throws.
    if (pos >= len)
        throw std::out_of_range("subscript out of range");
    return storage[pos];
}

const char& StrAsc::operator[](uint4 pos) const
{
    if (pos >= len)
        throw std::out_of_range("subscript out of range");
    return storage[pos];
}

int StrAsc::compare(const char* buffer, uint4 count, bool case_sensitive) const
{
    // A null buffer compares as an empty text, whatever count says.
    return compare_asc(storage, len, buffer, buffer ? count : 0, case_sensitive);
}

int StrAsc::compare(const char* text, bool case_sensitive) const
{
    return compare(text, text ? uint4(std::strlen(text)) : 0, case_sensitive);
}

int StrAsc::compare(const StrAsc& other, bool case_sensitive) const
{
    return compare_asc(storage, len, other.storage, other.len, case_sensitive);
}

bool StrAsc::compare_no_case(const char* text) const
{
    uint4 n = text ? uint4(std::strlen(text)) : 0;
    // Folding works item by item and keeps the length, so texts of different length cannot be
    // equal and the walk over them is spared.
    return n == len && compare_asc(storage, len, text, n, false) == 0;
}

bool StrAsc::less_no_case(const StrAsc& a, const StrAsc& b)
{
    return compare_asc(a.storage, a.len, b.storage, b.len, false) < 0;
}

uint4 StrAsc::find(const char* pattern, uint4 start, bool case_sensitive) const
{
    return find_items(storage, len, pattern, pattern ? uint4(std::strlen(pattern)) : 0, start, case_sensitive);
}

// Finds the last match that ends at or before limit, not merely one that starts there. In "a/b/c"
// a search for "/" with limit 3 looks at "a/b" only and gives 1; with a limit of 5 or more it
// gives 3. No match gives the length, as in find.
uint4 StrAsc::rfind(const char* pattern, uint4 limit, bool case_sensitive) const
{
    uint4 plen = pattern ? uint4(std::strlen(pattern)) : 0;
    uint4 span = limit < len ? limit : len;
    if (plen == 0 || plen > span)
        return len;
    // The decrement sits in the condition so that position 0 is still tried and the unsigned
    // counter stops there instead of wrapping.
    for (uint4 p = span - plen + 1; p-- > 0;) {
        // The searched window is exactly as long as the pattern, so the answer is 0 for a match
        // and plen, which is not 0 here, for a miss.
        if (find_items(storage + p, plen, pattern, plen, 0, case_sensitive) == 0)
            return p;
    }
    return len;
}

void StrAsc::sub(StrAsc& dest, uint4 start, uint4 count) const
{
    // When the text is its own destination the piece is built aside first, because clearing dest
    // would destroy the characters still to be copied.
    if (&dest == this) {
        StrAsc piece;
        sub(piece, start, count);
        dest = std::move(piece);
        return;
    }
    dest.clear();
    if (start >= len)
        return;
    // Comparing with what is left avoids the sum start + count, which could wrap for a large count
    // meaning "to the end".
    if (count > len - start)
        count = len - start;
    dest.append(storage + start, count);
}

StrAsc StrAsc::sub(uint4 start, uint4 count) const
{
    StrAsc result;
    sub(result, start, count);
    return result;
}

void StrAsc::insert(const char* text, uint4 pos)
{
    insert_items(text, text ? uint4(std::strlen(text)) : 0, pos);
}

uint4 StrAsc::replace(const char* find_text, const char* replacement, uint4 start, uint4 max_count,
                      bool case_sensitive)
{
    return replace_items(*this, find_text, find_text ? uint4(std::strlen(find_text)) : 0, replacement,
                         replacement ? uint4(std::strlen(replacement)) : 0, start, max_count, case_sensitive);
}

StrAsc StrAsc::before_colon() const
{
    // Without a colon, find gives the length and the result is the whole text, whereas after_colon
    // is then empty. "a:b:c" splits at the first colon into "a" and "b:c".
    uint4 p = find(":");
    return sub(0, p);
}

StrAsc StrAsc::after_colon() const
{
    uint4 p = find(":");
    if (p >= len)
        return StrAsc();
    return sub(p + 1);
}

void StrAsc::read_from_file(std::FILE* file, uint4 n)
{
    clear();
    if (file == nullptr || n == 0)
        return;
    // The read goes straight into the storage, so the room must be there first, and the length and
    // the terminator have to be set by hand afterwards. A short read leaves a shorter text, a
    // failed one an empty text.
    reserve(n);
    std::size_t got = std::fread(storage, 1, n, file);
    len = uint4(got);
    terminate();
}

// Reads up to and including the next line feed, which is not stored. Carriage returns are dropped
// wherever they stand, so "a\rb\r\n" gives "ab". A last line without a line feed is still stored,
// though the stream has then run into its end.
void StrAsc::read_line(std::istream& in)
{
    clear();
    char c;
    while (in.good() && in.get(c)) {
        if (c == '\n')
            break;
        if (c != '\r')
            append(c);
    }
}

// Returns '\n' when a line feed ended the line and EOF otherwise. EOF can come with text, namely
// for a last line without a line feed, so a caller has to look at the text before it stops.
int StrAsc::read_line(std::FILE* file)
{
    clear();
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n')
            return c;
        if (c != '\r')
            append(char(c));
    }
    return EOF;
}

void StrAsc::append_hex(const void* bytes, uint4 count, bool spaced)
{
    static const char digits[] = "0123456789abcdef";
    const auto* b = static_cast<const unsigned char*>(bytes);
    // Three characters a byte at most; a count past what fits throws bad_alloc.
    reserve(count > 0x55555555u ? 0xFFFFFFFFu : 3 * count);
    for (uint4 i = 0; i < count; ++i) {
        if (spaced && i > 0)
            append(' ');
        // High half first, in lower case: the bytes 0x0A 0xFF give "0aff", or "0a ff" when spaced.
        char pair[2] = {digits[b[i] >> 4], digits[b[i] & 0x0F]};
        append(pair, 2);
    }
}

// Skips leading white space, then collects up to the next white space, which is taken from the
// stream as well. An empty result means that only white space was left.
void StrAsc::read_token(std::istream& in)
{
    clear();
    char c;
    while (in.good() && in.get(c)) {
        if (!Platform::is_space(static_cast<unsigned char>(c))) {
            append(c);
            break;
        }
    }
    while (in.good() && in.get(c)) {
        if (Platform::is_space(static_cast<unsigned char>(c)))
            break;
        append(c);
    }
}

// Encodes one value in one to four bytes; 0x20AC becomes E2 82 AC. Surrogates are not singled out:
// each one passed in becomes a three-byte sequence, which to_utf8 relies on. Values above 0x10FFFF
// become '?'.
void StrAsc::append_utf8_char(uint4 v)
{
    char out[4];
    uint4 n;
    if (v <= 0x7F) {
        out[0] = char(v);
        n = 1;
    } else if (v <= 0x7FF) {
        out[0] = char(0xC0 | ((v >> 6) & 0x1F));
        out[1] = char(0x80 | (v & 0x3F));
        n = 2;
    } else if (v <= 0xFFFF) {
        out[0] = char(0xE0 | ((v >> 12) & 0x0F));
        out[1] = char(0x80 | ((v >> 6) & 0x3F));
        out[2] = char(0x80 | (v & 0x3F));
        n = 3;
    } else if (v <= 0x10FFFF) {
        out[0] = char(0xF0 | (v >> 18));
        out[1] = char(0x80 | ((v >> 12) & 0x3F));
        out[2] = char(0x80 | ((v >> 6) & 0x3F));
        out[3] = char(0x80 | (v & 0x3F));
        n = 4;
    } else {
        out[0] = '?';
        n = 1;
    }
    append(out, n);
}

// ---- StrUni ----------------------------------------------------------------

StrUni::StrUni(const char16_t* text) { assign_items(text, wide_length(text)); }

StrUni::StrUni(const char16_t* buffer, uint4 count)
{
    // Here count is an upper limit: the text ends earlier at a zero unit, unlike in the StrAsc
    // constructor, which takes exactly count bytes.
    uint4 n = 0;
    if (buffer)
        while (n < count && buffer[n])
            ++n;
    assign_items(buffer, n);
}

StrUni::StrUni(const wchar_t* text)
{
    if (!text)
        return;
    for (; *text; ++text) {
        auto c = static_cast<uint4>(*text);
        // Applies where wchar_t is wider than 16 bits: the value is split into a surrogate pair.
        // 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
        if (c > 0xFFFF && c <= 0x10FFFF) {
            c -= 0x10000;
            append(char16_t(0xD800 | (c >> 10)));
            append(char16_t(0xDC00 | (c & 0x3FF)));
        } else {
            append(char16_t(c));
        }
    }
}

StrUni::StrUni(const StrAsc& text, bool utf8)
{
    if (utf8)
        append_utf8(text.data(), text.length());
    else
        append_mb(text.data(), text.length());
}

StrUni::StrUni(const char* text, bool utf8)
{
    uint4 n = text ? uint4(std::strlen(text)) : 0;
    if (utf8)
        append_utf8(text, n);
    else
        append_mb(text, n);
}

StrUni& StrUni::operator=(const StrUni& other)
{
    if (&other != this)
        assign_items(other.storage, other.len);
    return *this;
}

StrUni& StrUni::operator=(StrUni&& other) noexcept
{
    take(other);
    return *this;
}

StrUni& StrUni::operator=(const char16_t* text)
{
    assign_items(text, wide_length(text));
    return *this;
}

// Plain assignment takes the bytes as UTF-8; for text in the ANSI code page use the constructors
// with utf8 false, or append_mb.
StrUni& StrUni::operator=(const StrAsc& utf8_text)
{
    clear();
    append_utf8(utf8_text.data(), utf8_text.length());
    return *this;
}

StrUni& StrUni::operator=(const char* utf8_text)
{
    clear();
    append_utf8(utf8_text, utf8_text ? uint4(std::strlen(utf8_text)) : 0);
    return *this;
}

char16_t& StrUni::operator[](uint4 pos)
{
    if (pos >= len)
        throw std::out_of_range("subscript out of range");
    return storage[pos];
}

const char16_t& StrUni::operator[](uint4 pos) const
{
    if (pos >= len)
        throw std::out_of_range("subscript out of range");
    return storage[pos];
}

int StrUni::compare(const StrUni& other, bool case_sensitive) const
{
    return compare_uni(storage, len, other.storage, other.len, case_sensitive);
}

int StrUni::compare(const char16_t* buffer, uint4 count, bool case_sensitive) const
{
    return compare_uni(storage, len, buffer, buffer ? count : 0, case_sensitive);
}

bool StrUni::less_no_case(const StrUni& a, const StrUni& b)
{
    return compare_uni(a.storage, a.len, b.storage, b.len, false) < 0;
}

uint4 StrUni::find(const char16_t* pattern, uint4 start, bool case_sensitive) const
{
    return find_items(storage, len, pattern, wide_length(pattern), start, case_sensitive);
}

void StrUni::sub(StrUni& dest, uint4 start, uint4 count) const
{
    if (&dest == this) {
        StrUni piece;
        sub(piece, start, count);
        dest = std::move(piece);
        return;
    }
    dest.clear();
    if (start >= len)
        return;
    if (count > len - start)
        count = len - start;
    dest.append(storage + start, count);
}

StrUni StrUni::sub(uint4 start, uint4 count) const
{
    StrUni result;
    sub(result, start, count);
    return result;
}

void StrUni::insert(const char16_t* text, uint4 pos) { insert_items(text, wide_length(text), pos); }

uint4 StrUni::replace(const StrUni& find_text, const StrUni& replacement, uint4 start, uint4 max_count,
                      bool case_sensitive)
{
    return replace_items(*this, find_text.data(), find_text.length(), replacement.data(), replacement.length(), start,
                         max_count, case_sensitive);
}

// Appends the decoded text as a whole or not at all: at the first byte that does not fit, the
// entire buffer, not just the rest, is taken as ANSI text through append_mb.
void StrUni::append_utf8(const char* buffer, uint4 count)
{
    if (buffer == nullptr || count == 0)
        return;
    const auto* b = reinterpret_cast<const unsigned char*>(buffer);
    // Most texts are plain ASCII, which decodes to itself: widened in place,
    // without the copy the general decoding makes.
    if (std::all_of(b, b + count, [](unsigned char c) { return c < 0x80; })) {
        reserve(count);
        std::copy(b, b + count, storage + len);
        len += count;
        terminate();
        return;
    }
    // Decoding goes into a separate text so that giving up halfway leaves no half-decoded
    // characters in this one.
    StrUni decoded;
    decoded.reserve(count + 1);
    uint4 i = 0;
    while (i < count) {
        unsigned lead = b[i];
        uint4 k;
        uint4 value;
        // Each test asks only whether the leading bits are set, so the order from the longest form
        // down matters: 0xF0 would pass the tests for 0xE0 and 0xC0 too. The five- and six-byte
        // forms are read here; values past 0x10FFFF are turned away below.
        if ((lead & 0xFC) == 0xFC) {
            k = 5;
            value = lead & 0x01;
        } else if ((lead & 0xF8) == 0xF8) {
            k = 4;
            value = lead & 0x03;
        } else if ((lead & 0xF0) == 0xF0) {
            k = 3;
            value = lead & 0x07;
        } else if ((lead & 0xE0) == 0xE0) {
            k = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xC0) == 0xC0) {
            k = 1;
            value = lead & 0x1F;
        } else if (lead < 0x80) {
            k = 0;
            value = lead;
        } else {
            // A byte from 0x80 to 0xBF can only continue a character, so one in leading position
            // shows that the text is not UTF-8.
            append_mb(buffer, count);
            return;
        }
        // All k following bytes must lie inside the buffer: a lead byte 0xE2 (k = 2) at i = 0 of a
        // two-byte buffer is cut off, as 0 + 2 >= 2.
        if (uint8(i) + k >= count && k > 0) {
            append_mb(buffer, count);
            return;
        }
        bool bad = false;
        // Each following byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 41 = 233,
        // which is U+00E9. The longest form yields 1 + 5 * 6 = 31 bits, so value cannot overflow.
        for (uint4 j = 1; j <= k; ++j) {
            unsigned c = b[i + j];
            if ((c & 0x80) == 0) {
                bad = true;
                break;
            }
            value = value * 64 + (c & 0x3F);
        }
        if (bad || value > 0x10FFFF) {
            append_mb(buffer, count);
            return;
        }
        if (value <= 0xFFFF) {
            decoded.append(char16_t(value));
        } else {
            // Subtracting 0x10000 leaves the lower ten bits as they are, so the second unit can be
            // taken from value itself.
            uint4 v = value - 0x10000;
            decoded.append(char16_t(0xD800 | ((v >> 10) & 0x3FF)));
            decoded.append(char16_t(0xDC00 | (value & 0x3FF)));
        }
        i += k + 1;
    }
    append(decoded.data(), decoded.length());
}

void StrUni::append_mb(const char* buffer, uint4 count)
{
    if (buffer == nullptr || count == 0)
        return;
    // Keeps count + 2 below from wrapping to a tiny reservation.
    if (count > std::numeric_limits<uint4>::max() - 2)
        throw std::bad_alloc();
    reserve(count + 2);
    Platform::ansi_to_utf16(buffer, count, storage + len);
    // The length grows by one unit for each input byte.
    len += count;
    terminate();
}

// Encodes every unit by itself, so a surrogate pair comes out as two three-byte sequences: D83D
// DE00 gives ED A0 BD ED B8 80. append_utf8 reads that back to the same two units. For standard
// four-byte UTF-8 use to_utf8_joined.
StrAsc StrUni::to_utf8() const
{
    StrAsc result;
    result.reserve(len + 1);
    for (uint4 i = 0; i < len; ++i)
        result.append_utf8_char(storage[i]);
    return result;
}

StrAsc StrUni::to_utf8_joined() const
{
    StrAsc result;
    result.reserve(len + 1);
    for (uint4 i = 0; i < len; ++i) {
        uint4 unit = storage[i];
        // Only a high surrogate directly followed by a low one is joined; a lone one falls through
        // and is encoded as its own three bytes.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < len && storage[i + 1] >= 0xDC00 && storage[i + 1] <= 0xDFFF) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The index then steps over
            // the second unit, which has been used up.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (storage[i + 1] - 0xDC00);
            ++i;
        }
        result.append_utf8_char(unit);
    }
    return result;
}

// ---- StrBin ----------------------------------------------------------------

StrBin::StrBin(const void* buffer, uint4 count)
{
    assign_items(static_cast<const unsigned char*>(buffer), count);
}

StrBin& StrBin::operator=(const StrBin& other)
{
    if (&other != this)
        assign_items(other.storage, other.len);
    return *this;
}

StrBin& StrBin::operator=(StrBin&& other) noexcept
{
    take(other);
    return *this;
}

unsigned char& StrBin::operator[](uint4 pos)
{
    if (pos >= len)
        throw std::out_of_range("subscript out of range");
    return storage[pos];
}

const unsigned char& StrBin::operator[](uint4 pos) const
{
    if (pos >= len)
        throw std::out_of_range("subscript out of range");
    return storage[pos];
}

uint4 StrBin::find(const void* pattern, uint4 count, uint4 start, bool case_sensitive) const
{
    // Bytes fold through upper case like text when asked to.
    return find_items(reinterpret_cast<const char*>(storage), len, static_cast<const char*>(pattern), count, start,
                      case_sensitive);
}

// ---- free functions ----------------------------------------------------------

bool operator==(const StrAsc& a, const StrAsc& b)
{
    // Equality ignores letter case: "Name" == "NAME" holds. Where the exact bytes matter, call
    // compare with case_sensitive true.
    return a.length() == b.length() && a.compare(b, false) == 0;
}

bool operator==(const StrUni& a, const StrUni& b)
{
    // Ignores letter case like the operator for StrAsc, with the folding of to_upper_wide.
    return a.length() == b.length() && a.compare(b, false) == 0;
}

StrAsc operator+(const StrAsc& a, const StrAsc& b)
{
    StrAsc result(a);
    result.append(b);
    return result;
}

StrUni operator+(const StrUni& a, const StrUni& b)
{
    StrUni result(a);
    result.append(b);
    return result;
}

void append_with_comma(StrAsc* target, const StrAsc& item)
{
    if (target == nullptr)
        return;
    // The comma depends only on the target having text: an empty item added to "a" still gives
    // "a,".
    if (target->length())
        target->append(',');
    target->append(item);
}

// Goes through the C string, so output ends at the first zero byte even if the text is longer.
std::ostream& operator<<(std::ostream& out, const StrAsc& text) { return out << text.c_str(); }

std::ostream& operator<<(std::ostream& out, const StrUni& text) { return out << text.to_utf8().c_str(); }

std::ostream& operator<<(std::ostream& out, const char16_t* text) { return out << StrUni(text).to_utf8().c_str(); }

std::wostream& operator<<(std::wostream& out, const StrUni& text)
{
    // The units are put one by one, without regard to a field width, and output stops at the first
    // zero unit.
    for (uint4 i = 0; i < text.length() && text.data()[i]; ++i)
        out.put(wchar_t(text.data()[i]));
    return out;
}

std::wostream& operator<<(std::wostream& out, const StrAsc& utf8_text)
{
    StrUni text;
    text.append_utf8(utf8_text.data(), utf8_text.length());
    return out << text;
}

std::istream& operator>>(std::istream& in, StrAsc& token)
{
    token.read_token(in);
    return in;
}

std::istream& operator>>(std::istream& in, StrUni& token)
{
    StrAsc bytes;
    bytes.read_token(in);
    token.clear();
    // Tokens are decoded as ANSI text, not as UTF-8 as in the assignments from bytes.
    token.append_mb(bytes.data(), bytes.length());
    // A token that ends at the end of the stream is a token read: only the
    // end is marked, so a loop over the tokens keeps the last one.
    if (bytes.length() == 0)
        in.setstate(std::ios_base::failbit);
    else if (in.eof())
        in.clear(std::ios_base::eofbit);
    return in;
}

void StrUni::to_locale_bytes(StrAsc& out) const
{
    out.clear();
    // The locale is held in a variable because the facet reference below stays valid only while a
    // locale that contains the facet exists.
    std::locale locale = get_language_locale(-1);
    using Facet = std::codecvt<wchar_t, char, std::mbstate_t>;
    const Facet& facet = std::use_facet<Facet>(locale);
    char buffer[16];
    for (uint4 i = 0; i < len; ++i) {
        wchar_t unit = wchar_t(storage[i]);
        // Each unit is converted alone with a fresh state, so one that the locale cannot express
        // is left out without disturbing the units after it.
        std::mbstate_t state{};
        const wchar_t* from_next = nullptr;
        char* to_next = nullptr;
        auto result = facet.out(state, &unit, &unit + 1, from_next, buffer, buffer + sizeof buffer, to_next);
        if (result == Facet::ok || result == Facet::noconv) {
            // With noconv the facet writes nothing to the buffer; the unit itself is the byte.
            if (result == Facet::noconv)
                out.append(char(unit));
            else
                out.append(buffer, uint4(to_next - buffer));
        }
    }
}

// ---- stream buffers ----------------------------------------------------------

OStrAscStreamBuffer::int_type OStrAscStreamBuffer::overflow(int_type c)
{
    // A call with eof passes no character; the answer must be something other than eof, which
    // would signal failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    text.append(traits_type::to_char_type(c));
    return c;
}

std::streamsize OStrAscStreamBuffer::xsputn(const char* s, std::streamsize n)
{
    if (n > 0)
        text.append(s, uint4(n));
    return n;
}

// The string streams carry the classic locale whatever the process-wide one
// is, so numbers written or read through them never pick up grouping or a
// decimal comma.
OStrAscStream::OStrAscStream(const StrAsc& initial) : std::ostream(nullptr), buffer(initial)
{
    // The base class is built before the buffer member, so it starts with a null buffer, which
    // marks the stream as bad. Setting the real one here also clears that state.
    rdbuf(&buffer);
    imbue(std::locale::classic());
}

void OStrUniStreamBuffer::put(wchar_t c)
{
    auto v = static_cast<uint4>(c);
    // Splits values beyond 16 bits into a surrogate pair, as the StrUni constructor from wchar_t
    // does.
    if (v > 0xFFFF && v <= 0x10FFFF) {
        v -= 0x10000;
        text.append(char16_t(0xD800 | (v >> 10)));
        text.append(char16_t(0xDC00 | (v & 0x3FF)));
    } else {
        text.append(char16_t(v));
    }
}

OStrUniStreamBuffer::int_type OStrUniStreamBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    put(traits_type::to_char_type(c));
    return c;
}

std::streamsize OStrUniStreamBuffer::xsputn(const wchar_t* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i)
        put(s[i]);
    return n;
}

OStrUniStream::OStrUniStream(const StrUni& initial) : std::wostream(nullptr), buffer(initial)
{
    rdbuf(&buffer);
    imbue(std::locale::classic());
}

IBuffStreamBuf::IBuffStreamBuf(const void* data, uint4 count)
    : start(static_cast<char*>(const_cast<void*>(data))), size(data ? count : 0)
{
    // The get area is the caller's memory itself, without a copy, so that memory must outlive the
    // stream.
    setg(start, start, start + size);
}

IBuffStreamBuf::pos_type IBuffStreamBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode mode)
{
    off_type target;
    if (dir == std::ios_base::beg)
        target = off;
    else if (dir == std::ios_base::cur)
        target = (gptr() - start) + off;
    else if (dir == std::ios_base::end)
        target = off_type(size) + off;
    else
        return pos_type(off_type(-1));
    // All three directions are turned into a position from the start, so the range check is made
    // in one place, seekpos.
    return seekpos(pos_type(target), mode);
}

IBuffStreamBuf::pos_type IBuffStreamBuf::seekpos(pos_type pos, std::ios_base::openmode mode)
{
    off_type p = pos;
    // Exactly the input mode is accepted, which is what seekg and tellg of an input stream pass; a
    // call that also names output fails.
    if ((mode & (std::ios_base::in | std::ios_base::out)) != std::ios_base::in)
        return pos_type(off_type(-1));
    // The position right behind the last byte is valid, so seeking to the end works and the next
    // read meets the end.
    if (p < 0 || p > off_type(size))
        return pos_type(off_type(-1));
    setg(start, start + p, start + size);
    return pos_type(p);
}

IBuffStream::IBuffStream(const void* data, uint4 count) : std::istream(nullptr), buffer(data, count)
{
    rdbuf(&buffer);
    imbue(std::locale::classic());
}

IBuffStreamBufw::IBuffStreamBufw(const char16_t* buffer, uint4 count)
    : source(buffer), size(buffer ? count : 0), next(0)
{
    // Starts with an empty window, so the first read goes to underflow, which fills it.
    setg(window, window, window);
}

// next counts the units already copied into the window, so those not yet read are taken off: with
// next at 100 and 30 left in the window, the reader stands at 70.
uint4 IBuffStreamBufw::position() const { return next - uint4(egptr() - gptr()); }

IBuffStreamBufw::int_type IBuffStreamBufw::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (next >= size)
        return traits_type::eof();
    uint4 n = size - next;
    if (n > sizeof window / sizeof window[0])
        n = sizeof window / sizeof window[0];
    // Widens the next stretch of units one for one, so window positions and source positions stay
    // in step, which position relies on. Surrogate pairs are passed on as two characters.
    for (uint4 i = 0; i < n; ++i)
        window[i] = wchar_t(source[next + i]);
    next += n;
    setg(window, window, window + n);
    return traits_type::to_int_type(*gptr());
}

IBuffStreamBufw::pos_type IBuffStreamBufw::seekoff(off_type off, std::ios_base::seekdir dir,
                                                   std::ios_base::openmode mode)
{
    off_type target;
    if (dir == std::ios_base::beg)
        target = off;
    else if (dir == std::ios_base::cur)
        target = off_type(position()) + off;
    else if (dir == std::ios_base::end)
        target = off_type(size) + off;
    else
        return pos_type(off_type(-1));
    return seekpos(pos_type(target), mode);
}

IBuffStreamBufw::pos_type IBuffStreamBufw::seekpos(pos_type pos, std::ios_base::openmode mode)
{
    off_type p = pos;
    if ((mode & (std::ios_base::in | std::ios_base::out)) != std::ios_base::in)
        return pos_type(off_type(-1));
    if (p < 0 || p > off_type(size))
        return pos_type(off_type(-1));
    next = uint4(p);
    // Drops the window, since its contents belong to the old position; the next read refills it
    // from next. Merely asking for the position comes through here too and costs a refill, but
    // leaves the position unchanged.
    setg(window, window, window);
    return pos_type(p);
}

IBuffStreamw::IBuffStreamw(const char16_t* data, uint4 count) : std::wistream(nullptr), buffer(data, count)
{
    rdbuf(&buffer);
    imbue(std::locale::classic());
}

} // namespace Tev
