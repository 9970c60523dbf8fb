// One record (one line) of comma-separated text read into byte-string
// fields, as the logger data-file readers use it. Double quotes group text
// that holds commas and mark the field as quoted (readers tell text from
// numbers that way); a quote character itself is never stored, so a quote
// inside a field is written with a backslash before it. A backslash makes
// the next character literal. With unescaping on, quoted fields then go
// through unescape_string too, so their escapes are written twice: a line
// feed is two backslashes and "n" in the line, one backslash and "n" is the
// letter "n", and two backslashes and "q" is a bad escape.
#pragma once

#include "foundation/strings.h"

#include <cstdio>
#include <istream>
#include <vector>

namespace Tev {

// Decodes backslash escapes: \" \' \/ \\ stand for themselves, \b \f \n \r \t
// for their control characters, \uXXXX for that UTF-16 unit in UTF-8 (a
// high and a low surrogate in a row as the one character they make, lone
// surrogates as they are). Throws std::invalid_argument "invalid escape
// sequence in string" or "invalid unicode sequence in string"; an escape cut
// off by the end of the text is dropped.
StrAsc unescape_string(const StrAsc& text);

class CsvRec : public std::vector<StrAsc> {
public:
    explicit CsvRec(bool unescape = false) : unescape(unescape) {}
    // The fields, their quoted marks and the reading state; a field being
    // read is not carried over.
    CsvRec(const CsvRec& other);
    CsvRec& operator=(const CsvRec&) = delete;
    virtual ~CsvRec() = default;

    // Clears the record and reads one line from the source; returns the
    // number of fields the line had, of which at most max_fields are stored
    // (a negative maximum stores all). End of input or a read error ends the
    // line, so reading at the end gives one empty field: test the source
    // first. std::invalid_argument from unescaping comes once the whole line
    // is read, and leaves the fields before the one that failed.
    int read(std::istream& in, int max_fields = -1);
    int read(std::FILE* in, int max_fields = -1);

    // Takes one character of the line; true when it ends the record (a line
    // feed, even inside quotes).
    bool add_char(char c, int max_fields = -1);

    // A record read from pieces of a buffer, so that the caller knows where
    // it ends: begin_record(), then feed() piece after piece until it
    // reports the line end (or the input ends), then end_record(), which
    // gives the field count as read() does (and throws as it does). feed()
    // never throws for the text; it returns how many bytes it
    // used: all of them, or those up to and including the line feed that
    // ends the record, when it sets ended.
    void begin_record();
    std::size_t feed(const char* bytes, std::size_t count, int max_fields, bool& ended);
    int end_record(int max_fields = -1);

    // Whether a field of this record was quoted in the input: by position,
    // or by the field itself (a reference into this record).
    bool is_quoted(size_type index) const { return index < quoted_fields.size() && quoted_fields[index]; }
    bool is_quoted(const StrAsc& field) const;

private:
    // Where the text of the field being read goes.
    StrAsc& field_text(int max_fields);
    // Counts the field, and keeps it when the count allows.
    void end_field(int max_fields);
    // Takes the bytes up to the first that needs a decision.
    const char* take_plain(const char* pos, const char* end, int max_fields);

    bool escape_pending = false;
    bool in_quotes = false;
    StrAsc* field = nullptr;   // the text of the field being read, once it has any
    StrAsc skipped;            // the text of fields beyond the maximum
    std::vector<bool> quoted_fields; // by position in the record
    bool quoted = false;
    int field_count = 0;
    // Fields stored for this record; the elements beyond it are kept from
    // earlier records so that their storage is reused, and go at its end.
    size_type stored = 0;
    bool unescape;
};

// The same record over UTF-16 text from a wide stream: each wide character
// read is one unit (one beyond U+FFFF becomes its surrogate pair, one beyond
// U+10FFFF U+FFFD), and the fields are UTF-16. Quoted fields with unescaping
// on go through unescape_string as UTF-8, unit by unit, and back; as with
// CsvRec that happens once the whole line is read.
class CsvRecUni : public std::vector<StrUni> {
public:
    explicit CsvRecUni(bool unescape = false) : unescape(unescape) {}
    CsvRecUni(const CsvRecUni& other) = default;
    CsvRecUni& operator=(const CsvRecUni&) = delete;
    virtual ~CsvRecUni() = default;

    // Reads one line as CsvRec::read does; the number of fields it had.
    int read(std::wistream& in, int max_columns = -1);

    bool is_quoted(size_type index) const { return index < quoted_columns.size() && quoted_columns[index]; }
    bool is_quoted(const StrUni& field) const;

private:
    void take_unit(char16_t unit, int max_columns);
    void end_field(int max_columns);

    char16_t last_char = 0;
    bool in_quotes = false;
    StrUni field_buffer;
    bool separator_seen = false;
    std::vector<bool> quoted_columns;   // by position in the record
    bool column_quoted = false;
    int column_count = 0;
    bool unescape;
};

} // namespace Tev
