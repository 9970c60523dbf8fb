// The system's three string classes and their stream adapters.
//
// StrAsc holds 8-bit text (ASCII names, UTF-8, or ANSI text: the class does
// not know which), StrUni UTF-16 code units (char16_t, since wchar_t is 32-bit
// here), StrBin raw bytes. All three sit on DynBuff, a growable buffer with 16
// items inline, so short strings need no heap memory. StrAsc and StrUni always
// keep a zero item after the last one. Letter case is folded by ASCII rules
// only, whatever the process locale, and equality (operator==) ignores case.
#pragma once

#include "foundation/int_types.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

namespace Tev {

// Growable buffer of items of type T. Term is 1 for the two text types (a zero
// item follows the last one) and 0 for bytes.
template <typename T, int Term>
class DynBuff {
public:
    static constexpr uint4 inline_count = 16;

    DynBuff() noexcept : len(0), cap(inline_count), storage(inline_buff), inline_buff{} {}

    virtual ~DynBuff() { release(); }

    // Writes the terminator after the last item; nothing for byte buffers.
    virtual void terminate() { put_terminator(); }
    virtual int is_terminated() const { return Term; }
    // Copies count items from src to dst (ranges may overlap for the text types).
    virtual void copy_items(T* dst, const T* src, uint4 count)
    {
        if constexpr (Term) {
            if (count)
                std::memmove(dst, src, std::size_t(count) * sizeof(T));
        } else if (dst <= src || src + count <= dst) {
            // Same result as copying one item at a time from the first.
            if (count)
                std::memmove(dst, src, std::size_t(count) * sizeof(T));
        } else {
            // An overlapping copy forwards repeats the leading items, as the
            // item-by-item copy always did. g++ 12 at -O3 cannot see that this
            // path never runs for a fresh array and warns of an overflow.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
            for (uint4 i = 0; i < count; ++i)
                dst[i] = src[i];
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        }
    }

    // Makes room for n items beyond the current length. Throws std::bad_alloc
    // (the buffer unchanged) when memory runs out.
    void reserve(uint4 n)
    {
        if (n == 0)
            return;
        uint8 need = uint8(len) + n + (Term ? 1 : 0);
        if (need <= cap)
            return;
        uint8 step = uint8(n) + (Term ? 1 : 0);
        if (step < cap)
            step = cap;
        uint8 new_cap = uint8(cap) + step;
        if (new_cap > std::numeric_limits<uint4>::max())
            throw std::bad_alloc();
        T* fresh = new (std::nothrow) T[std::size_t(new_cap)];
        if (!fresh)
            throw std::bad_alloc();
        copy_items(fresh, storage, len);
        release();
        storage = fresh;
        cap = uint4(new_cap);
        terminate();
    }

    uint4 length() const noexcept { return len; }
    uint4 capacity() const noexcept { return cap; }
    bool empty() const noexcept { return len == 0; }

    // The storage itself, even when the length is 0.
    T* data() noexcept { return storage; }
    const T* data() const noexcept { return storage; }
    T* begin() noexcept { return storage; }
    T* end() noexcept { return storage + len; }
    const T* begin() const noexcept { return storage; }
    const T* end() const noexcept { return storage + len; }

    // Removes all items; the capacity stays.
    void clear()
    {
        len = 0;
        terminate();
    }

    // Sets the length, zero-filling new items.
    void resize(uint4 n)
    {
        if (n > len) {
            reserve(n - len);
            for (uint4 i = len; i < n; ++i)
                storage[i] = T();
        }
        len = n;
        terminate();
    }

protected:
    DynBuff(const DynBuff& other) : DynBuff() { assign_items(other.storage, other.len); }

    DynBuff(DynBuff&& other) noexcept : DynBuff() { take(other); }

    void take(DynBuff& other) noexcept
    {
        if (&other == this)
            return;
        release();
        if (other.storage == other.inline_buff) {
            storage = inline_buff;
            cap = inline_count;
            for (uint4 i = 0; i < inline_count; ++i)
                inline_buff[i] = other.inline_buff[i];
        } else {
            storage = other.storage;
            cap = other.cap;
            other.storage = other.inline_buff;
            other.cap = inline_count;
        }
        len = other.len;
        other.len = 0;
        other.put_terminator();
    }

    // Replaces the contents with count items from src.
    void assign_items(const T* src, uint4 count)
    {
        if (src == storage)
            return;
        if (src == nullptr || count == 0) {
            len = 0;
            terminate();
            return;
        }
        if (src >= storage && src < storage + cap) {
            // A piece of our own storage: copy it out first.
            DynBuff tmp;
            tmp.assign_items(src, count);
            assign_items(tmp.storage, count);
            return;
        }
        len = 0;
        reserve(count);
        copy_items(storage, src, count);
        len = count;
        terminate();
    }

    void append_items(const T* src, uint4 count)
    {
        if (count == 0)
            return;
        if (src >= storage && src < storage + cap) {
            DynBuff tmp;
            tmp.assign_items(src, count);
            append_items(tmp.storage, count);
            return;
        }
        reserve(count);
        copy_items(storage + len, src, count);
        len += count;
        terminate();
    }

    void cut_items(uint4 start, uint4 count)
    {
        if (start >= len)
            return;
        if (count > len - start)
            count = len - start;
        uint4 tail = len - start - count;
        if (tail)
            std::memmove(storage + start, storage + start + count, std::size_t(tail) * sizeof(T));
        len -= count;
        terminate();
    }

    // Inserts before pos; pos > length throws std::bad_alloc before anything
    // changes. Kept as it is, though out_of_range would say more: callers
    // catch what a failed growth throws.
    void insert_items(const T* src, uint4 count, uint4 pos)
    {
        if (pos > len)
            throw std::bad_alloc();
        if (count == 0)
            return;
        if (src >= storage && src < storage + cap) {
            DynBuff tmp;
            tmp.assign_items(src, count);
            insert_items(tmp.storage, count, pos);
            return;
        }
        reserve(count);
        std::memmove(storage + pos + count, storage + pos, std::size_t(len - pos) * sizeof(T));
        std::memcpy(storage + pos, src, std::size_t(count) * sizeof(T));
        len += count;
        terminate();
    }

    void put_terminator() noexcept
    {
        if constexpr (Term) {
            if (storage)
                storage[len] = T();
        }
    }

    uint4 len;
    uint4 cap;
    T* storage;
    T inline_buff[inline_count];

private:
    void release() noexcept
    {
        if (storage != inline_buff)
            delete[] storage;
        storage = inline_buff;
        cap = inline_count;
    }
};

// A DynBuff of characters that keeps a zero item after the last one.
template <typename T>
class TermStr : public DynBuff<T, 1> {
public:
    TermStr() = default;
    TermStr(const TermStr& other) : DynBuff<T, 1>() { this->assign_items(other.storage, other.len); }
    TermStr(TermStr&& other) noexcept : DynBuff<T, 1>() { this->take(other); }
    ~TermStr() override = default;

    void terminate() override { this->put_terminator(); }
    int is_terminated() const override { return 1; }
};

class StrAsc;
class StrUni;

// The one empty text that c_str gives for every empty string.
inline constexpr char empty_text[1] = {0};
inline constexpr char16_t empty_wide_text[1] = {0};

// Case-insensitive ordering of names (keys of maps of names and options).
struct LessNoCase {
    bool operator()(const StrAsc& a, const StrAsc& b) const;
    bool operator()(const StrUni& a, const StrUni& b) const;
};

class StrAsc : public TermStr<char> {
public:
    static constexpr uint4 npos = std::numeric_limits<uint4>::max();

    StrAsc() = default;
    StrAsc(const StrAsc& other) = default;
    StrAsc(StrAsc&& other) noexcept = default;
    StrAsc(const char* text);
    StrAsc(const char* buffer, uint4 count);
    explicit StrAsc(std::string_view text);
    ~StrAsc() override = default;

    StrAsc& operator=(const StrAsc& other);
    StrAsc& operator=(StrAsc&& other) noexcept;
    StrAsc& operator=(const char* text);

    // The text; a static empty text when the length is 0.
    const char* c_str() const noexcept { return len ? storage : empty_text; }
    std::string_view view() const noexcept { return {storage, len}; }
    std::string to_string() const { return {storage, len}; }

    void append(const char* buffer, uint4 count) { append_items(buffer, count); }
    void append(char c) { append_items(&c, 1); }
    void append(const char* text) { append_items(text, text ? uint4(std::strlen(text)) : 0); }
    void append(const StrAsc& other) { append_items(other.storage, other.len); }
    StrAsc& operator+=(const StrAsc& other) { append(other); return *this; }
    StrAsc& operator+=(const char* text) { append(text); return *this; }
    StrAsc& operator+=(char c) { append(c); return *this; }

    // Throws std::out_of_range "subscript out of range" at or beyond the length.
    char& operator[](uint4 pos);
    const char& operator[](uint4 pos) const;
    // The last byte, or 0 when empty.
    char last() const noexcept { return len ? storage[len - 1] : 0; }

    // Three-way comparison (-1, 0, 1). Bytes compare as signed values, or
    // through ASCII upper case when case_sensitive is false. Kept as it is:
    // bytes 0x80 and up sort before ASCII, and sorted lists rely on that order.
    int compare(const char* buffer, uint4 count, bool case_sensitive = true) const;
    int compare(const char* text, bool case_sensitive = true) const;
    int compare(const StrAsc& other, bool case_sensitive = true) const;
    bool compare_no_case(const char* text) const;
    static bool less_no_case(const StrAsc& a, const StrAsc& b);

    // First match at or after start, else the length.
    uint4 find(const char* pattern, uint4 start = 0, bool case_sensitive = true) const;
    // Last match ending at or before min(limit, length), else the length.
    uint4 rfind(const char* pattern, uint4 limit = npos, bool case_sensitive = true) const;

    void sub(StrAsc& dest, uint4 start, uint4 count) const;
    StrAsc sub(uint4 start, uint4 count = npos) const;
    void cut(uint4 start, uint4 count = npos) { cut_items(start, count); }
    // Inserts before pos; pos beyond the length throws std::bad_alloc.
    void insert(const char* text, uint4 pos);
    void insert(const char* buffer, uint4 count, uint4 pos) { insert_items(buffer, count, pos); }
    // Replaces up to max_count matches found from start; returns how many.
    uint4 replace(const char* find_text, const char* replacement, uint4 start = 0,
                  uint4 max_count = npos, bool case_sensitive = false);

    StrAsc before_colon() const;
    StrAsc after_colon() const;

    // Replaces the contents with up to n bytes read from the file.
    void read_from_file(std::FILE* file, uint4 n);
    // A line without its CR and LF characters; a token between white space.
    void read_line(std::istream& in);
    // The same from a C file, character by character: 10 after a line feed,
    // EOF when the file ended (or failed) first.
    int read_line(std::FILE* file);
    void read_token(std::istream& in);

    // Appends the UTF-8 form of a code point ("?" above U+10FFFF).
    void append_utf8_char(uint4 code_point);

    // Appends every byte as two lower-case hexadecimal digits, a blank
    // between neighbours when spaced.
    void append_hex(const void* bytes, uint4 count, bool spaced);
};

class StrUni : public TermStr<char16_t> {
public:
    static constexpr uint4 npos = std::numeric_limits<uint4>::max();

    StrUni() = default;
    StrUni(const StrUni& other) = default;
    StrUni(StrUni&& other) noexcept = default;
    StrUni(const char16_t* text);
    // Copies count units, or fewer when a zero unit comes first.
    StrUni(const char16_t* buffer, uint4 count);
    // 32-bit wide text; characters beyond U+FFFF become surrogate pairs.
    explicit StrUni(const wchar_t* text);
    // utf8 true: decoded as UTF-8 (ANSI when not valid); false: ANSI code page.
    StrUni(const StrAsc& text, bool utf8);
    StrUni(const char* text, bool utf8);
    ~StrUni() override = default;

    StrUni& operator=(const StrUni& other);
    StrUni& operator=(StrUni&& other) noexcept;
    StrUni& operator=(const char16_t* text);
    StrUni& operator=(const StrAsc& utf8_text);
    StrUni& operator=(const char* utf8_text);

    const char16_t* c_str() const noexcept { return len ? storage : empty_wide_text; }
    std::u16string_view view() const noexcept { return {storage, len}; }

    void append(const char16_t* buffer, uint4 count) { append_items(buffer, count); }
    void append(char16_t unit) { append_items(&unit, 1); }
    void append(const StrUni& other) { append_items(other.storage, other.len); }
    StrUni& operator+=(const StrUni& other) { append(other); return *this; }
    StrUni& operator+=(char16_t unit) { append(unit); return *this; }

    char16_t& operator[](uint4 pos);
    const char16_t& operator[](uint4 pos) const;

    int compare(const StrUni& other, bool case_sensitive = true) const;
    int compare(const char16_t* buffer, uint4 count, bool case_sensitive = true) const;
    static bool less_no_case(const StrUni& a, const StrUni& b);

    uint4 find(const char16_t* pattern, uint4 start = 0, bool case_sensitive = true) const;
    void sub(StrUni& dest, uint4 start, uint4 count) const;
    StrUni sub(uint4 start, uint4 count = npos) const;
    void cut(uint4 start, uint4 count = npos) { cut_items(start, count); }
    void insert(const char16_t* text, uint4 pos);
    // Exactly count units (zero units included); pos beyond the length
    // throws std::bad_alloc and changes nothing.
    void insert(const char16_t* buffer, uint4 count, uint4 pos) { insert_items(buffer, count, pos); }
    // Replaces up to max_count matches found from start, each search going on
    // behind the text inserted; returns how many. An empty find text replaces
    // nothing.
    uint4 replace(const StrUni& find_text, const StrUni& replacement, uint4 start = 0, uint4 max_count = npos,
                  bool case_sensitive = false);

    // Appends UTF-8 text; when the whole buffer is not valid UTF-8 it is taken
    // in the ANSI code page instead.
    void append_utf8(const char* buffer, uint4 count);
    // Appends text in the ANSI code page (Windows-1252).
    void append_mb(const char* buffer, uint4 count);
    // Each unit encoded on its own: surrogate pairs become two 3-byte sequences.
    StrAsc to_utf8() const;
    // Standard UTF-8: a surrogate pair as the one 4-byte character it makes,
    // a lone surrogate as its own 3 bytes.
    StrAsc to_utf8_joined() const;
    // The text in the user's default locale's narrow encoding: each unit
    // converted on its own by the locale's codecvt facet, a unit it refuses
    // (a lone surrogate, a character it cannot hold) left out.
    void to_locale_bytes(StrAsc& out) const;
};

class StrBin : public DynBuff<unsigned char, 0> {
public:
    StrBin() = default;
    StrBin(const StrBin& other) : DynBuff() { assign_items(other.storage, other.len); }
    StrBin(StrBin&& other) noexcept : DynBuff() { take(other); }
    StrBin(const void* buffer, uint4 count);
    ~StrBin() override = default;

    StrBin& operator=(const StrBin& other);
    StrBin& operator=(StrBin&& other) noexcept;

    void append(const void* buffer, uint4 count)
    {
        append_items(static_cast<const unsigned char*>(buffer), count);
    }
    void append(unsigned char b) { append_items(&b, 1); }

    unsigned char& operator[](uint4 pos);
    const unsigned char& operator[](uint4 pos) const;

    // First match of the pattern at or after start, else the length.
    uint4 find(const void* pattern, uint4 count, uint4 start = 0, bool case_sensitive = true) const;
    void cut(uint4 start, uint4 count = std::numeric_limits<uint4>::max()) { cut_items(start, count); }
    void insert(const void* buffer, uint4 count, uint4 pos)
    {
        insert_items(static_cast<const unsigned char*>(buffer), count, pos);
    }

    bool operator==(const StrBin& other) const
    {
        return len == other.len && (len == 0 || std::memcmp(storage, other.storage, len) == 0);
    }
    bool operator!=(const StrBin& other) const { return !(*this == other); }
};

// Equality ignores letter case. Kept as it is: names, keys and options are
// matched with it; compare(other, true) == 0 is the exact test.
bool operator==(const StrAsc& a, const StrAsc& b);
inline bool operator!=(const StrAsc& a, const StrAsc& b) { return !(a == b); }
bool operator==(const StrUni& a, const StrUni& b);
inline bool operator!=(const StrUni& a, const StrUni& b) { return !(a == b); }

StrAsc operator+(const StrAsc& a, const StrAsc& b);
StrUni operator+(const StrUni& a, const StrUni& b);

// Appends "," (when the target is not empty) and the item; nothing for a null target.
void append_with_comma(StrAsc* target, const StrAsc& item);

inline bool LessNoCase::operator()(const StrAsc& a, const StrAsc& b) const { return StrAsc::less_no_case(a, b); }
inline bool LessNoCase::operator()(const StrUni& a, const StrUni& b) const { return StrUni::less_no_case(a, b); }

// Stream operators. The 8-bit ones stop at an embedded zero; a StrUni written
// to an 8-bit stream is written as UTF-8. Wide streams carry 32-bit wchar_t:
// UTF-16 units are widened one by one on the way out and narrowed one by one
// on the way in, so surrogate pairs pass through as they are.
std::ostream& operator<<(std::ostream& out, const StrAsc& text);
std::ostream& operator<<(std::ostream& out, const StrUni& text);
std::ostream& operator<<(std::ostream& out, const char16_t* text);
std::wostream& operator<<(std::wostream& out, const StrUni& text);
std::wostream& operator<<(std::wostream& out, const StrAsc& utf8_text);
std::istream& operator>>(std::istream& in, StrAsc& token);
// A token between white space: each byte one unit, bytes from 0x80 widened
// through the ANSI code page (Windows-1252) as StrUni's conversions do. A
// token that ends at the end of the stream leaves only the end-of-file bit,
// so `while (in >> token)` keeps it; with no token the read fails.
std::istream& operator>>(std::istream& in, StrUni& token);

// Output stream buffer that appends to a StrAsc; every character goes through
// overflow or the bulk write.
class OStrAscStreamBuffer : public std::streambuf {
public:
    explicit OStrAscStreamBuffer(const StrAsc& initial = StrAsc()) : text(initial) {}
    StrAsc& str() { return text; }
    const StrAsc& str() const { return text; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    StrAsc text;
};

class OStrAscStream : public std::ostream {
public:
    explicit OStrAscStream(const StrAsc& initial = StrAsc());
    // The initial contents followed by everything written.
    StrAsc& str() { return buffer.str(); }
    const StrAsc& str() const { return buffer.str(); }

private:
    OStrAscStreamBuffer buffer;
};

class OStrUniStreamBuffer : public std::wstreambuf {
public:
    explicit OStrUniStreamBuffer(const StrUni& initial = StrUni()) : text(initial) {}
    StrUni& str() { return text; }
    const StrUni& str() const { return text; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const wchar_t* s, std::streamsize n) override;

private:
    void put(wchar_t c);
    StrUni text;
};

class OStrUniStream : public std::wostream {
public:
    explicit OStrUniStream(const StrUni& initial = StrUni());
    StrUni& str() { return buffer.str(); }
    const StrUni& str() const { return buffer.str(); }

private:
    OStrUniStreamBuffer buffer;
};

// Input stream buffer over a caller's memory, read in place.
class IBuffStreamBuf : public std::streambuf {
public:
    IBuffStreamBuf(const void* buffer, uint4 count);

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override;

private:
    char* start;
    uint4 size;
};

class IBuffStream : public std::istream {
public:
    IBuffStream(const void* buffer, uint4 count);

private:
    IBuffStreamBuf buffer;
};

// The wide twin over a buffer of UTF-16 units; counts and positions are in units.
class IBuffStreamBufw : public std::wstreambuf {
public:
    IBuffStreamBufw(const char16_t* buffer, uint4 count);

protected:
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override;

private:
    uint4 position() const;
    const char16_t* source;
    uint4 size;
    uint4 next;            // unit index of the first unit not yet widened
    wchar_t window[256];   // widened units
};

class IBuffStreamw : public std::wistream {
public:
    IBuffStreamw(const char16_t* buffer, uint4 count);

private:
    IBuffStreamBufw buffer;
};

} // namespace Tev

// The system uses the string classes unqualified.
using Tev::StrAsc;
using Tev::StrBin;
using Tev::StrUni;
