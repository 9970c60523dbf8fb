// DescBase: the description of one component of a setting, read from the
// component's element in a setting catalogue and shared, unchanged, by the
// setting's description and every component made from it.
//
// The base reads what every kind shares: the name, the texts written before
// and after the value, a help description (an HTML page, or a help file's
// path), the enable-expression, the read-only flag, the validation rules, the
// default value and the summary text. Each kind derives its own description
// class, reads its own attributes after the base's, and makes its components.
#pragma once

#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"

#include <list>
#include <ostream>

namespace Tev::Tunevo::SettingComp {

class CompBase;

// The component type codes; the catalogue's element name of each follows it.
enum ComponentType : uint4 {
    type_uint1 = 1,             // "uint1"
    type_uint2 = 2,             // "uint2"
    type_uint4 = 3,             // "uint4"
    type_int1 = 4,              // "int1"
    type_int2 = 5,              // "int2"
    type_int4 = 6,              // "int4"
    type_bool = 7,              // "bool"
    type_float = 8,             // "float"
    type_double = 9,            // "double"
    type_enum = 10,             // "enum"
    type_enumi4 = 11,           // "enumi4"
    type_enumi2 = 12,           // "enumi2"
    type_string = 13,           // "string"
    type_choice = 14,           // "choice"
    type_bitfield = 15,         // "bitfield"
    type_ipaddr = 16,           // "ipaddr"
    type_tls_private_key = 17,  // "tls-private-key"
    type_tls_certificate = 18,  // "tls-certificate"
    type_md_float_array = 19,   // "md-float-array"
    type_ssid = 20,             // "ssid"
    type_ipaddr6 = 21,          // "ipaddr6"
    type_serial_no = 22,        // "serial-no"
    type_url_address = 23,      // "url-address"
    type_time_stamp = 24,       // "time-stamp"
    type_ipaddrany = 25,        // "ipaddrany"
};

// One validation rule: an expression that must hold for the value, and the
// message shown when it does not.
struct ValidateRule {
    StrAsc predicate;
    StrAsc message;
};

class DescBase {
public:
    explicit DescBase(uint4 component_type);
    virtual ~DescBase();
    DescBase(const DescBase&) = delete;
    DescBase& operator=(const DescBase&) = delete;

    // A new component of this kind on self (the shared pointer that holds this
    // very description) with its first value. previous is the component made
    // just before in the same repeat level (empty for the first); only kinds
    // that share storage between components look at it. A self of another
    // class throws std::bad_cast.
    virtual SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self,
                                               const SharedPtr<CompBase>& previous) = 0;
    // Reads the component's element; library_dir is the folder of the device
    // description, against which a help file's path is taken. Kinds read the
    // common vocabulary first (this), then their own.
    virtual void read_xml(Xml::Element& element, const StrAsc& library_dir);
    // Has no caller; kept so the kinds share one interface.
    virtual void hook(void* argument);
    // Whether setters and parsing enforce the limits that format_max and
    // format_min write.
    virtual bool has_max_min() const;
    virtual void format_max(std::ostream& out) const;
    virtual void format_min(std::ostream& out) const;
    // Significant digits of the text form (floating kinds).
    virtual int4 get_digits() const;
    virtual bool is_password() const;
    virtual bool is_visible() const;
    // Sets the common members on the object; kinds add theirs after them.
    virtual void write_json(Json::Object& object) const;

    uint4 get_component_type() const { return component_type; }
    const StrAsc& get_name() const { return name; }
    const StrAsc& get_description() const { return description; }
    const StrAsc& get_description_url() const { return description_url; }
    bool get_description_is_file() const { return description_is_file; }
    const StrAsc& get_format_prefix() const { return format_prefix; }
    const StrAsc& get_format_postfix() const { return format_postfix; }
    const StrAsc& get_enable_expr() const { return enable_expr; }
    bool get_read_only() const { return read_only; }
    const std::list<ValidateRule>& get_validate_rules() const { return rules; }
    // In the plain text form; empty when there is none.
    const StrAsc& get_default_value() const { return default_value; }
    const StrAsc& get_summary_value() const { return summary_value; }
    bool get_has_summary_value() const { return has_summary_value; }

protected:
    StrAsc name;
    StrAsc description;
    StrAsc description_url;
    StrAsc format_prefix;
    StrAsc format_postfix;
    bool description_is_file;
    uint4 component_type;
    StrAsc enable_expr;
    bool read_only;
    std::list<ValidateRule> rules;
    StrAsc default_value;
    StrAsc summary_value;
    bool has_summary_value;
};

} // namespace Tev::Tunevo::SettingComp
