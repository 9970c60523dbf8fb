#include "tunevo/settings/setting_desc.h"

#include "foundation/exceptions.h"
#include "foundation/number_format.h"

#include <stdexcept>

namespace Tev::Tunevo {

namespace {

bool is_true_text(const StrAsc& text) { return text.compare("1", false) == 0 || text.compare("true", false) == 0; }

} // namespace

void SettingDesc::read(Xml::Element& element, const StrAsc& folder)
{
    read(element, folder, *SettingComp::Factory::instance());
}

void SettingDesc::read(Xml::Element& element, const StrAsc& folder, const SettingComp::Factory& factory)
{
    StrAsc text;
    read_only = is_true_text(element.get_attr_str(text, u"read-only"));
    element.get_attr_str(name, u"name");
    identifier = element.get_attr_uint2(u"id");
    element.get_attr_str(text, u"repeat-count");
    if (text.length() == 0) {
        repeat_count = 1;
    } else {
        repeat_count = text_to_ulong(text.c_str());
        if (repeat_count == 0)
            throw MsgExcept("Invalid repeat count specified");
    }
    element.get_attr_str(default_value, u"default");
    ignore_not_present = is_true_text(element.get_attr_str(text, u"ignore-not-present"));
    if (element.has_attr(u"displayable"))
        displayable = element.get_attr_bool(u"displayable");
    if (element.has_attr(u"auto-refresh"))
        auto_refresh = element.get_attr_bool(u"auto-refresh");
    if (element.has_attr(u"include-after-commit"))
        include_after_commit = element.get_attr_bool(u"include-after-commit");
    if (element.has_attr(u"tab-name"))
        element.get_attr_str(tab_name, u"tab-name");
    if (element.has_attr(u"sort-order"))
        sort_order = element.get_attr_uint4(u"sort-order");
    if (element.has_attr(u"min-repeat-count"))
        min_repeat_count = element.get_attr_uint4(u"min-repeat-count");
    ignore_summary = element.has_attr(u"ignore-summary") ? element.get_attr_bool(u"ignore-summary") : false;
    disruptive = element.has_attr(u"disruptive") ? element.get_attr_bool(u"disruptive") : true;
    if (element.has_attr(u"common-name"))
        element.get_attr_str(common_name, u"common-name");
    multi_line_height = element.has_attr(u"multi-line-height") ? element.get_attr_int4(u"multi-line-height") : -1;
    factory_write = element.has_attr(u"factory-write") ? element.get_attr_bool(u"factory-write") : false;
    fixed_repeat = element.has_attr(u"fixed-repeat") ? element.get_attr_bool(u"fixed-repeat") : false;
    repeat_presentation = repeat_presentation_default;
    if (element.has_attr(u"repeat-presentation") &&
        element.get_attr_str(u"repeat-presentation").compare(StrUni(u"grid"), false) == 0)
        repeat_presentation = repeat_presentation_grid;
    factory_only = element.has_attr(u"factory-only") ? element.get_attr_bool(u"factory-only") : false;

    for (const SharedPtr<Xml::Element>& child : element) {
        if (child->get_name() == StrUni(u"enable-expr")) {
            enable_expr = child->get_cdata().to_utf8();
            continue;
        }
        SharedPtr<SettingComp::DescBase> component = factory.make_desc(child->get_name());
        if (component.is_null())
            continue;
        component->read_xml(*child, folder);
        components.push_back(component);
    }
}

const SettingComp::DescBase& SettingDesc::component_named(const StrAsc& component_name) const
{
    if (component_name.length() != 0)
        for (const auto& component : components)
            if (component->get_name().compare(component_name, false) == 0)
                return *component;
    throw std::invalid_argument("Invalid component name");
}

const SettingComp::DescBase& SettingDesc::component_at(uint4 index) const { return *components.at(index); }

bool SettingDesc::get_component_description_is_file(const StrAsc& component_name) const
{
    return component_named(component_name).get_description_is_file();
}

bool SettingDesc::get_component_description_is_file(uint4 index) const
{
    return component_at(index).get_description_is_file();
}

const StrAsc& SettingDesc::get_component_description(const StrAsc& component_name) const
{
    return component_named(component_name).get_description();
}

const StrAsc& SettingDesc::get_component_description(uint4 index) const
{
    return component_at(index).get_description();
}

} // namespace Tev::Tunevo
