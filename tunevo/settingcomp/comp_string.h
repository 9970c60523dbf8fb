// The text components of a setting: plain strings ("string"), choices among
// listed values ("choice"), Wi-Fi network names ("ssid") and URL addresses
// ("url-address").
//
//   kind         binary form            checks on text from people
//   string       bytes and a NUL        at most "length" bytes, whole match of "validate"
//   choice       as string              one of the items (unless "accept-current-value")
//   ssid         bytes and a NUL        at most 32 bytes
//   url-address  bytes and a NUL        "min-length" to "max-length" bytes
//
// Values from a device message or JSON are taken as they come; a string or a
// network name too long for the device is cut when it is written. The plain
// text of a string or network name ends with a line feed, so a setting's
// text form can tell where it ends.
#pragma once

#include "foundation/int_types.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

#include <deque>
#include <optional>
#include <regex>

namespace Tev::Tunevo::SettingComp {

class StringCompDesc : public DescBase {
public:
    StringCompDesc() : StringCompDesc(type_string) {}

    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "length" (required), "validate",
    // "multi-line", "password", "password-needs-confirm" (with "password"
    // only) and "browse". The pattern is compiled here, once.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    bool is_password() const override { return password; }
    // The common members, then "max_len", "validate_pattern", "multi_line",
    // "password", "password_needs_confirm", "supports_browse".
    void write_json(Json::Object& object) const override;

    bool get_password() const { return password; }
    bool get_password_needs_confirm() const { return password && password_needs_confirm; }
    bool get_supports_browse() const { return supports_browse; }
    bool get_multi_line() const { return multi_line; }
    uint4 get_max_len() const { return max_len; }
    const StrAsc& get_validate_pattern() const { return validate_pattern; }

    // True when the text is at most max_len bytes and, with a pattern, the
    // whole text matches it (ECMAScript, case-sensitive). A pattern that did
    // not compile throws its std::regex_error here.
    bool validate(const StrAsc& text) const;

protected:
    explicit StringCompDesc(uint4 component_type);

    uint4 max_len;
    StrAsc validate_pattern;
    bool multi_line;
    bool password;
    bool password_needs_confirm;
    bool supports_browse;
    std::optional<std::regex> compiled;
    std::regex_constants::error_type compile_error;
};

class StringComp : public CompBase {
public:
    // Starts empty; a description that is no string description throws
    // std::bad_cast.
    explicit StringComp(const SharedPtr<DescBase>& desc);

    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    // A value longer than "length" goes as its first length - 1 bytes.
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // One line (carriage returns dropped), or with "multi-line" the rest of
    // the input less its trailing white space; a text validate refuses is
    // std::invalid_argument with the component's name.
    void read_formatted(std::istream& in, bool readable) override;

    // The text read as a number in the classic locale (leading white space
    // skipped, what follows the number ignored); text that is no number of
    // the type, and get_uint1 outside 0 to 255, is InvalidComponentConversion.
    // The floating getters take "INF" and "NAN" and refuse other words with
    // std::invalid_argument. get_uint4 and set_int8 are refused always.
    uint1 get_uint1() const override;
    int2 get_int2() const override;
    uint2 get_uint2() const override;
    int4 get_int4() const override;
    float get_float() const override;
    double get_double() const override;
    // The number's text stored unchecked (floating ones with 7 significant digits).
    void set_uint1(uint1 value) override;
    void set_int2(int2 value) override;
    void set_uint2(uint2 value) override;
    void set_int4(int4 value) override;
    void set_uint4(uint4 value) override;
    void set_float(float value) override;
    void set_double(double value) override;

    StrAsc get_formatted() const override { return value; }
    // With check, a text longer than "length" is std::invalid_argument "too
    // long" and one the pattern refuses "invalid content"; without, any text.
    void set_formatted(const StrAsc& text, bool check = true) override;
    void copy_from(const CompBase& other) override;

    const StrAsc& get_value() const { return value; }

protected:
    template <typename T>
    T read_integer() const;

    StrAsc value;
    SharedPtr<StringCompDesc> string_desc;
};

// A string whose value is normally one of the listed items: people see the
// item names, the device and the plain form the item values.
class ChoiceCompDesc : public StringCompDesc {
public:
    struct Item {
        StrAsc name;
        StrAsc value;
        uint1 min_minor;   // lowest catalogue minor version that offers the item
    };

    ChoiceCompDesc() : StringCompDesc(type_choice), accept_current_value(false) {}

    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The string vocabulary, the "item" children, "accept-current-value".
    // The JSON form stays the string description's.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;

    // The first item whose value equals the value without regard to case:
    // its name (translate) or value; else the value itself with
    // "accept-current-value", nothing without.
    void format_choice(std::ostream& out, const StrAsc& value, bool translate) const;
    // One line matched against the item names (translate) or values without
    // regard to case; no match without "accept-current-value" is
    // std::range_error with the component's name and leaves value.
    void parse_choice(std::istream& in, StrAsc& value, bool translate) const;

    const std::deque<Item>& get_items() const { return items; }
    bool get_accept_current_value() const { return accept_current_value; }

private:
    bool accept_current_value;
    std::deque<Item> items;
};

class ChoiceComp : public StringComp {
public:
    // Starts at the first item's value (empty without items).
    explicit ChoiceComp(const SharedPtr<DescBase>& desc);

    void format(std::ostream& out, bool readable) const override;
    void read_formatted(std::istream& in, bool readable) override;
    // Takes the value of the item at the index; any other index changes nothing.
    void set_int4(int4 index) override;

private:
    SharedPtr<ChoiceCompDesc> choice_desc;
};

// The name of the Wi-Fi network a device joins, and where editors find the
// networks the device has seen: the setting "pick" whose repeat levels are
// scan entries, and the positions of the name, signal strength and
// encryption flag within an entry.
class CompSsidDesc : public DescBase {
public:
    static constexpr uint4 max_length = 32;

    CompSsidDesc() : DescBase(type_ssid), pick_id(0), ssid_pos(0), dbm_pos(0), encrypted_pos(0) {}

    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "pick", "ssid-pos", "dbm-pos" and
    // "encrypted-pos", all required.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    void write_json(Json::Object& object) const override;

    uint2 get_pick_id() const { return pick_id; }
    uint4 get_ssid_pos() const { return ssid_pos; }
    uint4 get_dbm_pos() const { return dbm_pos; }
    uint4 get_encrypted_pos() const { return encrypted_pos; }

private:
    uint2 pick_id;
    uint4 ssid_pos;
    uint4 dbm_pos;
    uint4 encrypted_pos;
};

class CompSsid : public CompBase {
public:
    explicit CompSsid(const SharedPtr<DescBase>& desc);

    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    // A name longer than 32 bytes goes as its first 32.
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // The rest of the input less its trailing white space, unchecked.
    void read_formatted(std::istream& in, bool readable) override;
    StrAsc get_formatted() const override { return value; }
    // The current value changes nothing; with check, more than 32 bytes is
    // std::invalid_argument "too long".
    void set_formatted(const StrAsc& text, bool check = true) override;
    void copy_from(const CompBase& other) override;

    const StrAsc& get_value() const { return value; }

private:
    StrAsc value;
    SharedPtr<CompSsidDesc> ssid_desc;
};

class UrlAddressDesc : public DescBase {
public:
    UrlAddressDesc() : DescBase(type_url_address), max_length(255), min_length(0) {}

    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // The common vocabulary, then "max-length" and "min-length" when present.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    void write_json(Json::Object& object) const override;

    uint4 get_max_length() const { return max_length; }
    uint4 get_min_length() const { return min_length; }

private:
    uint4 max_length;
    uint4 min_length;
};

// An address text (a URL or a host name) whose length, not syntax, is checked.
class UrlAddress : public CompBase {
public:
    explicit UrlAddress(const SharedPtr<DescBase>& desc);

    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // One word (leading white space skipped), stored through set_formatted.
    void read_formatted(std::istream& in, bool readable) override;
    // Always checked: std::invalid_argument "address is too short" or
    // "address is too long".
    void set_formatted(const StrAsc& text, bool check = true) override;
    void copy_from(const CompBase& other) override;

    StrAsc get_address() const { return value; }

private:
    StrAsc value;
};

} // namespace Tev::Tunevo::SettingComp
