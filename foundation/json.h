// The JSON model: a tree of values under Tev::Json (object, array, string,
// number, boolean, null and date), each held by a Tev::SharedPtr. A value
// writes its text, compact or indented by two spaces and always pure ASCII
// (everything else as \u escapes of UTF-16 units), and reads it back with a
// character-by-character parser whose errors are Tev::Json::parse_exception
// with fixed English texts. A document is read by making an empty Object and
// asking it to parse an input stream; dates are written as quoted text
// ("%Y-%m-%dT%H:%M:%S%x") and read back as strings.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <exception>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

namespace Tev::Json {

// get_type codes. A Date reports the string code.
enum TypeCode : int {
    type_null = 0,
    type_object = 1,
    type_array = 2,
    type_string = 3,
    type_number = 4,
    type_boolean = 5,
};

class ValueBase {
public:
    virtual ~ValueBase() = default;
    // A deep copy, for the caller to own.
    virtual ValueBase* clone() const = 0;
    virtual int get_type() const = 0;
    // Writes the value; children of containers are written at level + 1.
    virtual void format(std::ostream& out, bool pretty = false, uint4 level = 0) const = 0;
    // Reads the value. first is a character the caller has already read (the
    // one that chose this kind of value), or 0. row and column, when given,
    // count the characters read (row from the newlines). Returns the last
    // character read: the closing brace, bracket or quote, or the character
    // that ended a number, boolean or null. Throws parse_exception.
    virtual char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) = 0;
};

using ValueHandle = SharedPtr<ValueBase>;

// "JSON Parsing Exception", " at (row, column)" when the parse was given
// counters, ": " and the message.
class parse_exception : public std::exception {
public:
    explicit parse_exception(const StrAsc& text) : text(text) {}
    const char* what() const noexcept override { return text.c_str(); }

private:
    StrAsc text;
};

class Null : public ValueBase {
public:
    ValueBase* clone() const override { return new Null; }
    int get_type() const override { return type_null; }
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;
};

class Object : public ValueBase {
public:
    using Member = std::pair<StrAsc, ValueHandle>;
    // In insertion order. A vector: an empty one allocates nothing, where a
    // double-ended queue takes some 600 bytes; iterators and references to
    // members do not outlive an insertion (no caller keeps one).
    using Members = std::vector<Member>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;

    ValueBase* clone() const override;
    int get_type() const override { return type_object; }
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    // Clears the members first; those read before a failure stay.
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;

    // Names match without regard to ASCII letter case; the first match wins.
    iterator find(const StrAsc& name);
    const_iterator find(const StrAsc& name) const;
    // The value of the first match, or of a new member with an empty value.
    ValueHandle& operator[](const StrAsc& name);
    // With replace, the first match takes the value (or a member is added);
    // without, a member is always added.
    iterator set_property(const StrAsc& name, const ValueHandle& value, bool replace = true);

    // Conversions of a member's value: missing members throw
    // std::out_of_range "property not found" (get_property_bool gives false),
    // empty values the SharedPtrException of ValueBase.
    //   number: Number; Boolean -1.0 or 0.0; String through str_to_double;
    //           Null NaN; Date and containers std::invalid_argument
    //           "property not convertable"
    //   str:    String its text; Date std::bad_cast; others their compact text
    //   date:   String through ZirDate::from_str; Date; Number as nanoseconds;
    //           others std::invalid_argument "property not convertable"
    //   bool:   Boolean; Number not 0; String "true" (any case) or "1"; others
    //           (Date included) false
    double get_property_number(const StrAsc& name) const;
    StrAsc get_property_str(const StrAsc& name) const;
    ZirDate get_property_date(const StrAsc& name) const;
    bool get_property_bool(const StrAsc& name) const;
    // The first match's value, the object unchanged; a missing member throws
    // std::out_of_range "property does not exist". Valid until the object
    // changes.
    const ValueHandle& get_value(const StrAsc& name) const;
    // Removes the first match, the others keeping their order; no match
    // changes nothing.
    void remove_property(const StrAsc& name);

    uint4 size() const noexcept { return uint4(members.size()); }
    bool empty() const noexcept { return members.empty(); }
    iterator begin() { return members.begin(); }
    iterator end() { return members.end(); }
    const_iterator begin() const { return members.begin(); }
    const_iterator end() const { return members.end(); }
    void clear() { members.clear(); }

private:
    friend class Parser;
    const ValueBase& value_of(const StrAsc& name) const;
    Members members;
};

class Array : public ValueBase {
public:
    using Elements = std::vector<ValueHandle>;   // as Object::Members
    using iterator = Elements::iterator;
    using const_iterator = Elements::const_iterator;

    ValueBase* clone() const override;
    int get_type() const override { return type_array; }
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;

    void push_back(const ValueHandle& value) { elements.push_back(value); }
    uint4 size() const noexcept { return uint4(elements.size()); }
    bool empty() const noexcept { return elements.empty(); }
    // Throws std::out_of_range beyond the end.
    ValueHandle& operator[](uint4 index) { return elements.at(index); }
    const ValueHandle& operator[](uint4 index) const { return elements.at(index); }
    iterator begin() { return elements.begin(); }
    iterator end() { return elements.end(); }
    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }
    void clear() { elements.clear(); }

private:
    friend class Parser;
    Elements elements;
};

class String : public ValueBase {
public:
    String() = default;
    explicit String(const StrAsc& utf8_text) : text(utf8_text) {}

    ValueBase* clone() const override { return new String(text); }
    int get_type() const override { return type_string; }
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;

    const StrAsc& get_value() const noexcept { return text; }
    void set_value(const StrAsc& utf8_text) { text = utf8_text; }

private:
    friend class Parser;
    StrAsc text;
};

class Date : public ValueBase {
public:
    Date() = default;
    explicit Date(const ZirDate& value) : value(value) {}

    ValueBase* clone() const override { return new Date(value); }
    int get_type() const override { return type_string; }
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    // Reads nothing: documents hold dates as strings.
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;

    const ZirDate& get_value() const noexcept { return value; }
    void set_value(const ZirDate& date) { value = date; }

private:
    ZirDate value;
};

class Number : public ValueBase {
public:
    Number() = default;
    explicit Number(double value) : value(value) {}

    ValueBase* clone() const override { return new Number(value); }
    int get_type() const override { return type_number; }
    // 15 significant digits (%g rules); NaN and the infinities as the quoted
    // texts NAN, INF and -INF.
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;

    double get_value() const noexcept { return value; }
    void set_value(double v) noexcept { value = v; }

private:
    double value = 0.0;
};

class Boolean : public ValueBase {
public:
    Boolean() = default;
    explicit Boolean(bool value) : value(value) {}

    ValueBase* clone() const override { return new Boolean(value); }
    int get_type() const override { return type_boolean; }
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;

    bool get_value() const noexcept { return value; }
    void set_value(bool v) noexcept { value = v; }

private:
    bool value = true;
};

// Writes text with the string escaping, without the surrounding quotes: the
// printable ASCII characters as they are (quote and backslash escaped), \b \t
// \n \f \r, and every other UTF-16 unit as \u and four lower-case hex digits.
void format_string(std::ostream& out, const StrUni& text);
// The same escapes on a wide stream; the stream's format state is untouched.
std::wostream& format_string(std::wostream& out, const StrUni& text);

// A string value whose text is the Base64 form of a file's bytes, read when
// the value is written (pretty or not): a file that cannot be opened writes
// the empty string, and a read error ends the text early.
class FileContent : public ValueBase {
public:
    explicit FileContent(const StrAsc& utf8_path) : path(utf8_path) {}
    ValueBase* clone() const override { return new FileContent(path); }
    int get_type() const override { return type_string; }
    void format(std::ostream& out, bool pretty = false, uint4 level = 0) const override;
    // Reads nothing: a file's content is only ever written.
    char parse(std::istream& in, char first = 0, uint4* row = nullptr, uint4* column = nullptr) override;
    const StrAsc& get_path() const noexcept { return path; }

private:
    StrAsc path;
};

} // namespace Tev::Json
