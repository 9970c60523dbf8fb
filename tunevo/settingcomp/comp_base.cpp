#include "tunevo/settingcomp/comp_base.h"

#include "expression/expression_handler.h"
#include "expression/operand.h"
#include "foundation/zir_date.h"
#include "tunevo/settingcomp/desc_base.h"

#include <stdexcept>

namespace Tev::Tunevo::SettingComp {

CompBase::CompBase(const SharedPtr<DescBase>& desc_)
    : desc(desc_), has_changed(true), read_only(desc_->get_read_only()), repeat_level(0), major_version(255),
      minor_version(255)
{
}

CompBase::~CompBase() = default;

uint1 CompBase::get_uint1() const { throw InvalidComponentConversion(); }
void CompBase::set_uint1(uint1) { throw InvalidComponentConversion(); }
int2 CompBase::get_int2() const { throw InvalidComponentConversion(); }
void CompBase::set_int2(int2) { throw InvalidComponentConversion(); }
uint2 CompBase::get_uint2() const { throw InvalidComponentConversion(); }
void CompBase::set_uint2(uint2) { throw InvalidComponentConversion(); }
int4 CompBase::get_int4() const { throw InvalidComponentConversion(); }
void CompBase::set_int4(int4) { throw InvalidComponentConversion(); }
uint4 CompBase::get_uint4() const { throw InvalidComponentConversion(); }
void CompBase::set_uint4(uint4) { throw InvalidComponentConversion(); }
int8 CompBase::get_int8() const { return get_int4(); }
void CompBase::set_int8(int8) { throw InvalidComponentConversion(); }
float CompBase::get_float() const { throw InvalidComponentConversion(); }
void CompBase::set_float(float) { throw InvalidComponentConversion(); }
double CompBase::get_double() const { throw InvalidComponentConversion(); }
void CompBase::set_double(double) { throw InvalidComponentConversion(); }

StrAsc CompBase::get_formatted() const
{
    OStrAscStream out;   // the classic locale, whatever the process's
    format(out, false);
    return out.str();
}

void CompBase::set_formatted(const StrAsc& text, bool)
{
    IBuffStream in(text.c_str(), text.length());
    read_formatted(in, false);
}

SharedPtr<DescBase> CompBase::get_desc() const
{
    if (desc.is_null())
        throw SharedPtrException<DescBase>();
    return desc;
}

uint4 CompBase::get_component_type() const { return desc->get_component_type(); }
const StrAsc& CompBase::get_name() const { return desc->get_name(); }
const StrAsc& CompBase::get_format_prefix() const { return desc->get_format_prefix(); }
const StrAsc& CompBase::get_format_postfix() const { return desc->get_format_postfix(); }
const StrAsc& CompBase::get_description() const { return desc->get_description(); }
bool CompBase::get_description_is_file() const { return desc->get_description_is_file(); }
const StrAsc& CompBase::get_enable_expr() const { return desc->get_enable_expr(); }
const std::list<ValidateRule>& CompBase::get_validate_rules() const { return desc->get_validate_rules(); }
int4 CompBase::get_digits() const { return desc->get_digits(); }
bool CompBase::is_password() const { return desc->is_password(); }
void CompBase::format_max(std::ostream& out) const { desc->format_max(out); }
void CompBase::format_min(std::ostream& out) const { desc->format_min(out); }

void CompBase::to_operand(Expression::Operand& operand, const CompBase& component)
{
    ZirDate now = ZirDate::now();
    switch (component.get_component_type()) {
    case type_uint1:
    case type_uint2:
    case type_uint4:
        operand.set_val_int(int8(component.get_uint4()), now);
        break;
    case type_int1:
    case type_int2:
    case type_int4:
    case type_enum:
    case type_enumi4:
    case type_enumi2:
        operand.set_val_int(int8(component.get_int4()), now);
        break;
    case type_float:
    case type_double:
        operand.set_val_double(component.get_double(), now);
        break;
    default:
        operand.set_val_str(component.get_formatted(), now);
        break;
    }
}

bool CompBase::get_read_only() const { return read_only || desc->get_read_only(); }

void CompBase::throw_out_of_range() const { throw std::out_of_range(get_name().c_str()); }

void CompBase::throw_invalid_argument() const { throw std::invalid_argument(get_name().c_str()); }

void CompBase::read_formatted_unmarked(const StrAsc& text, bool readable)
{
    bool changed = has_changed;
    IBuffStream in(text.c_str(), text.length());
    read_formatted(in, readable);
    has_changed = changed;
}

} // namespace Tev::Tunevo::SettingComp
