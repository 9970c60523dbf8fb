// SettingDesc: what the program knows about one device setting before any
// value exists, read from a "setting" element of a setting catalogue: its
// identifier and name, how many repeat levels it may hold, its default value,
// how the editor presents it, when it is sent, and the ordered descriptions
// of its components. Read once, then shared unchanged by the catalogue and
// every setting, summary and manager built from it.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "tunevo/settingcomp/desc_base.h"
#include "tunevo/settingcomp/factory.h"

#include <vector>

namespace Tev::Tunevo {

class SettingDesc {
public:
    enum RepeatPresentation : uint4 {
        repeat_presentation_default = 0,
        repeat_presentation_grid = 1,   // "grid"
    };
    using components_type = std::vector<SharedPtr<SettingComp::DescBase>>;

    SettingDesc() = default;
    SettingDesc(const SettingDesc&) = delete;
    SettingDesc& operator=(const SettingDesc&) = delete;

    // Fills the description from the element. folder is the folder of the
    // device description that holds the catalogue; component descriptions
    // take their help files from it. Component children whose element name is
    // no component kind are skipped. Errors propagate and leave the
    // description partly filled: a typed attribute that cannot be read (the
    // XML reader's "Failed to get attribute ..."), a boolean attribute of
    // another value ("Unable to interpret attribute as boolean"), a
    // "repeat-count" of 0 (Tev::MsgExcept "Invalid repeat count specified"),
    // or a component description's own error.
    void read(Xml::Element& element, const StrAsc& folder);
    // The same with the kinds of another factory than the process-wide one.
    void read(Xml::Element& element, const StrAsc& folder, const SettingComp::Factory& factory);

    // The component description with that name (without regard to case) or
    // at that index: whether its help is a file, and the help text or path.
    // An unknown name throws std::invalid_argument "Invalid component name",
    // an index past the end std::out_of_range.
    bool get_component_description_is_file(const StrAsc& component_name) const;
    bool get_component_description_is_file(uint4 index) const;
    const StrAsc& get_component_description(const StrAsc& component_name) const;
    const StrAsc& get_component_description(uint4 index) const;

    const StrAsc& get_name() const { return name; }
    uint2 get_identifier() const { return identifier; }
    bool get_read_only() const { return read_only; }
    // The most repeat levels a value may hold; 1 for a setting that does not repeat.
    uint4 get_repeat_count() const { return repeat_count; }
    // In the plain text form of a setting's value.
    const StrAsc& get_default_value() const { return default_value; }
    bool get_ignore_not_present() const { return ignore_not_present; }
    bool get_displayable() const { return displayable; }
    bool get_auto_refresh() const { return auto_refresh; }
    const components_type& get_components() const { return components; }
    bool get_include_after_commit() const { return include_after_commit; }
    const StrAsc& get_tab_name() const { return tab_name; }
    uint4 get_sort_order() const { return sort_order; }
    uint4 get_min_repeat_count() const { return min_repeat_count; }
    bool get_ignore_summary() const { return ignore_summary; }
    bool get_disruptive() const { return disruptive; }
    const StrAsc& get_common_name() const { return common_name; }
    int4 get_multi_line_height() const { return multi_line_height; }
    const StrAsc& get_enable_expr() const { return enable_expr; }
    bool get_factory_write() const { return factory_write; }
    bool get_fixed_repeat() const { return fixed_repeat; }
    RepeatPresentation get_repeat_presentation() const { return repeat_presentation; }
    bool get_factory_only() const { return factory_only; }

private:
    const SettingComp::DescBase& component_named(const StrAsc& component_name) const;
    const SettingComp::DescBase& component_at(uint4 index) const;

    StrAsc name;
    uint2 identifier = 0;
    bool read_only = false;
    uint4 repeat_count = 1;
    StrAsc default_value;
    bool ignore_not_present = false;
    bool displayable = true;
    bool auto_refresh = false;
    components_type components;
    bool include_after_commit = true;
    StrAsc tab_name;
    uint4 sort_order = 0;
    uint4 min_repeat_count = 0;
    bool ignore_summary = false;
    bool disruptive = false;
    StrAsc common_name;
    int4 multi_line_height = -1;
    StrAsc enable_expr;
    bool factory_write = false;
    bool fixed_repeat = false;
    RepeatPresentation repeat_presentation = repeat_presentation_default;
    bool factory_only = false;
};

} // namespace Tev::Tunevo
