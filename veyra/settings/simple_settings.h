// The simple setting types: numbers, flags, texts, text lists, enumerations,
// name sets, dates and JSON objects. Each holds one value with plain
// accessors; the Veyra::Setting operations move it between its forms.
// Numbers are big endian in messages; a bool is written 0xFF or 0x00 and any
// non-zero byte reads as true; texts are uint4-counted bytes or UTF-16 units.
#pragma once

#include "foundation/zir_date.h"
#include "veyra/settings/setting.h"

#include <map>
#include <vector>

namespace Veyra {

class SettingBool : public Setting {
public:
    explicit SettingBool(uint4 identifier, bool value = false) : Setting(identifier), value(value) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    // "true"/"1" and "false"/"0", without regard to case.
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    bool get_value() const { return value; }
    void set_value(bool v) { value = v; }

private:
    bool value;
};

// Unsigned and signed integers of one width. Text is decimal; unsigned text
// keeps the low bits of what it reads, as the width's modulus, and a number
// past 32 bits saturates before that (so "4294967296" is 4294967295, not 0).
template <typename T>
class SettingInteger : public Setting {
public:
    explicit SettingInteger(uint4 identifier, T value = 0) : Setting(identifier), value(value) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    // Never fails: leading white space, an optional sign and digits; text
    // without digits gives 0.
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    T get_value() const { return value; }
    void set_value(T v) { value = v; }

private:
    T value;
};

using SettingByte = SettingInteger<uint1>;
using SettingUInt2 = SettingInteger<uint2>;
using SettingUInt4 = SettingInteger<uint4>;
using SettingInt4 = SettingInteger<int4>;
using SettingInt8 = SettingInteger<int8>;

extern template class SettingInteger<uint1>;
extern template class SettingInteger<uint2>;
extern template class SettingInteger<uint4>;
extern template class SettingInteger<int4>;
extern template class SettingInteger<int8>;

class SettingStrAsc : public Setting {
public:
    explicit SettingStrAsc(uint4 identifier, const Tev::StrAsc& value = {}) : Setting(identifier), value(value) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    // Whether the text may become the value; every text may here.
    virtual bool validate(const Tev::StrAsc& candidate) const;
    const Tev::StrAsc& get_value() const { return value; }
    void set_value(const Tev::StrAsc& v) { value = v; }

protected:
    Tev::StrAsc value;
};

// A password that its text form masks once hook() has been called: one "*" a
// byte, a single "*" when it is empty. The other forms carry it as it is.
class SettingAscPassword : public SettingStrAsc {
public:
    using SettingStrAsc::SettingStrAsc;
    void format(std::ostream& out) const override;
    void hook() override { masked = true; }

private:
    bool masked = false;
};

class SettingStrUni : public Setting {
public:
    explicit SettingStrUni(uint4 identifier, const Tev::StrUni& value = {}) : Setting(identifier), value(value) {}
    void format(std::ostream& out) const override;
    // Empties the value first; on a short message it holds the units read.
    bool read(Tev::Messaging::Message& message) override;
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    const Tev::StrUni& get_value() const { return value; }
    void set_value(const Tev::StrUni& v) { value = v; }

protected:
    Tev::StrUni value;
};

// A wide-text password, masked like SettingAscPassword: one "*" a character.
class SettingUniPassword : public SettingStrUni {
public:
    using SettingStrUni::SettingStrUni;
    void format(std::ostream& out) const override;
    void hook() override { masked = true; }

private:
    bool masked = false;
};

// An ordered list of byte strings; text form: "{element}" and a line end each.
class SettingStrAscList : public Setting {
public:
    using value_type = std::vector<Tev::StrAsc>;
    explicit SettingStrAscList(uint4 identifier) : Setting(identifier) {}
    void format(std::ostream& out) const override;
    // The held list changes only when the whole list was read.
    bool read(Tev::Messaging::Message& message) override;
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    value_type& get_value() { return value; }
    const value_type& get_value() const { return value; }

private:
    value_type value;
};

// A uint4 value within a table of value -> name filled by the subclass.
class SettingEnumeration : public Setting {
public:
    using table_type = std::map<uint4, Tev::StrAsc>;
    explicit SettingEnumeration(uint4 identifier) : Setting(identifier) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    // A number of the table, or a name without regard to case.
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    // {"value": n, "value_str": name}, a number or a name.
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    uint4 get_value() const { return value; }
    // Throws std::invalid_argument for a value outside the table.
    void set_value(uint4 v);
    const table_type& get_table() const { return table; }

protected:
    // Adds a value and its name; the first one added becomes the value held.
    void add_value(uint4 v, const Tev::StrAsc& name);

private:
    table_type table;
    uint4 value = 0;

public:
    // Stores a value without checking the table; format then shows the number.
    void set_value_unchecked(uint4 v) { value = v; }
};

// An ordered list of names. Text form: the count and a line end, then each
// name as "{name}" and a line end.
class SettingNameSet : public Setting {
public:
    using value_type = std::vector<Tev::StrUni>;
    explicit SettingNameSet(uint4 identifier) : Setting(identifier) {}
    void format(std::ostream& out) const override;
    // Empties the list first; on a short message it keeps the names read.
    bool read(Tev::Messaging::Message& message) override;
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    // Whether the set holds the name, without regard to case.
    bool has_name(const Tev::StrUni& name) const;
    value_type& get_value() { return value; }
    const value_type& get_value() const { return value; }

private:
    value_type value;
};

class TimeSetting : public Setting {
public:
    explicit TimeSetting(uint4 identifier, const Tev::ZirDate& value = {}) : Setting(identifier), value(value) {}
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    const Tev::ZirDate& get_value() const { return value; }
    void set_value(const Tev::ZirDate& v) { value = v; }

private:
    Tev::ZirDate value;
};

// A JSON object carried as its indented text in a byte string.
class JsonString : public Setting {
public:
    explicit JsonString(uint4 identifier);
    void format(std::ostream& out) const override;
    bool read(Tev::Messaging::Message& message) override;
    bool parse(const char* text) override;
    void write(Tev::Messaging::Message& message) const override;
    // A copy of the held object.
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;
    // Holds that very object (shared).
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
    const Tev::SharedPtr<Tev::Json::Object>& get_value() const { return value; }

private:
    Tev::SharedPtr<Tev::Json::Object> value;
};

} // namespace Veyra
