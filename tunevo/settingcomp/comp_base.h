// CompBase: the base of every setting component, one typed value of one
// component of a device setting.
//
// A component is made by its description (DescBase::make_component) and then
// belongs to one setting, which sets its repeat level, read-only mark and the
// catalogue version it was read under. The base holds those marks and the
// description, declares the forms every kind supplies (the binary form in a
// Tunevo message, the text forms, the JSON form, copying) and gives every
// typed conversion a default that refuses with InvalidComponentConversion,
// so each kind overrides only the conversions it supports.
//
// Text forms: `readable` false is the plain form, for storage and exchange;
// true is the form for people (item names instead of numbers and the like).
// Refusals: unreadable text std::invalid_argument, a value outside the
// description's limits or items std::out_of_range, both with the component's
// name as their text; a refused value leaves the component unchanged.
#pragma once

#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <exception>
#include <istream>
#include <list>
#include <ostream>

namespace Tev::Expression {
class ExpressionHandler;
class Operand;
}

namespace Tev::Tunevo {
class Message;
}

namespace Tev::Tunevo::SettingComp {

class DescBase;
struct ValidateRule;

// A typed conversion that the component's kind does not have.
class InvalidComponentConversion : public std::exception {
public:
    const char* what() const noexcept override { return "Unsupported setting component conversion"; }
};

class CompBase {
public:
    // A validation rule of the description compiled for this component, and
    // the message shown when it fails.
    struct CompiledRule {
        SharedPtr<Expression::ExpressionHandler> handler;
        StrAsc message;
    };

    // Shares the description; an empty one throws SharedPtrException<DescBase>.
    explicit CompBase(const SharedPtr<DescBase>& desc);
    virtual ~CompBase();
    CompBase(const CompBase&) = delete;
    CompBase& operator=(const CompBase&) = delete;

    // ---- the forms every kind supplies ----

    // Reads the value from the element at index of the array and returns the
    // index after the elements read. A missing element throws
    // std::out_of_range, an element of the wrong JSON type std::bad_cast.
    // Neither checks the limits nor marks the component changed.
    virtual uint4 read_json(const Json::Array& array, uint4 index) = 0;
    virtual void write_json(Json::Array& array) const = 0;
    // The binary form at the message's read position, which moves past it; a
    // message that runs short throws Stream::ReadException and leaves the
    // value. Neither checks the limits nor marks the component changed.
    virtual void read_message(const SharedPtr<Message>& message) = 0;
    virtual void write_message(const SharedPtr<Message>& message) const = 0;
    // The value as text in the stream's locale, nothing else.
    virtual void format_wide(std::wostream& out, bool readable) const = 0;
    virtual void format(std::ostream& out, bool readable) const = 0;
    // Reads one value in the same form, checks it and marks the component
    // changed.
    virtual void read_formatted(std::istream& in, bool readable) = 0;

    // ---- typed conversions; the base refuses every one ----
    virtual uint1 get_uint1() const;
    virtual void set_uint1(uint1 value);
    virtual int2 get_int2() const;
    virtual void set_int2(int2 value);
    virtual uint2 get_uint2() const;
    virtual void set_uint2(uint2 value);
    virtual int4 get_int4() const;
    virtual void set_int4(int4 value);
    virtual uint4 get_uint4() const;
    virtual void set_uint4(uint4 value);
    // get_int4 widened with its sign.
    virtual int8 get_int8() const;
    virtual void set_int8(int8 value);
    virtual float get_float() const;
    virtual void set_float(float value);
    virtual double get_double() const;
    virtual void set_double(double value);

    // The plain text form written into a classic-locale string.
    virtual StrAsc get_formatted() const;
    // read_formatted in the plain form from the text. check is true for text
    // from the user, which must meet a kind's own extra limits; the base and
    // the kinds without such limits ignore it.
    virtual void set_formatted(const StrAsc& text, bool check = true);

    // Takes the value of another component of the same kind (std::bad_cast
    // for another kind).
    virtual void copy_from(const CompBase& other) = 0;

    // ---- what the description says (SharedPtrException<DescBase> when it is gone) ----
    SharedPtr<DescBase> get_desc() const;
    uint4 get_component_type() const;
    const StrAsc& get_name() const;
    const StrAsc& get_format_prefix() const;
    const StrAsc& get_format_postfix() const;
    // An HTML page, or the path of a help file when get_description_is_file.
    const StrAsc& get_description() const;
    bool get_description_is_file() const;
    const StrAsc& get_enable_expr() const;
    const std::list<ValidateRule>& get_validate_rules() const;
    int4 get_digits() const;
    bool is_password() const;
    void format_max(std::ostream& out) const;
    void format_min(std::ostream& out) const;

    // Sets the operand to the component's value, stamped with the clock's
    // current time, as validation expressions see it: the unsigned integer
    // kinds as integers, the signed ones and the enumerations as integers
    // widened with their sign, float and double as doubles, every other kind
    // as its plain text. A conversion the component refuses passes on.
    static void to_operand(Expression::Operand& operand, const CompBase& component);

    // ---- the marks a setting keeps on its components ----
    // The component's own read-only mark or, failing that, the description's.
    bool get_read_only() const;
    void set_read_only(bool value) { read_only = value; }
    bool get_has_changed() const { return has_changed; }
    void set_has_changed(bool value) { has_changed = value; }
    uint4 get_repeat_level() const { return repeat_level; }
    void set_repeat_level(uint4 level) { repeat_level = level; }
    // The description's rules as validation compiled them on first use;
    // empty until then.
    std::list<CompiledRule>& get_rules_cache() { return rules_cache; }
    uint1 get_major_version() const { return major_version; }
    uint1 get_minor_version() const { return minor_version; }
    void set_version(uint1 major, uint1 minor)
    {
        major_version = major;
        minor_version = minor;
    }

protected:
    // The component's name as the text of a refusal.
    [[noreturn]] void throw_out_of_range() const;
    [[noreturn]] void throw_invalid_argument() const;
    // A value from a message or JSON that travels as text: read_formatted
    // over the text, its checks included, without marking the component
    // changed.
    void read_formatted_unmarked(const StrAsc& text, bool readable);

    SharedPtr<DescBase> desc;
    bool has_changed;
    bool read_only;
    uint4 repeat_level;
    // The catalogue version of the device; 255 until it reports one.
    uint1 major_version;
    uint1 minor_version;
    std::list<CompiledRule> rules_cache;
};

} // namespace Tev::Tunevo::SettingComp
