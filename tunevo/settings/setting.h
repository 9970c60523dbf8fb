// Setting: the value of one device setting, a flat list of typed components
// grouped into repeat levels.
//
// With n component descriptions, level k is the n components from index
// k * n, in description order, each numbered k (its repeat level). A setting
// whose description's repeat-count is 1 holds exactly one level from the
// start; a repeating one starts empty and gains levels from add_repeat, the
// text and binary readers or a copy, never more than the repeat-count.
//
// Forms:
//  - binary (write_message, read_message): the components' binary forms back
//    to back, level after level, with no count; a reader takes levels until
//    the message is used up.
//  - text (format, read_formatted): each component's text, preceded by its
//    "format-prefix" (else a space, for every component but the first that
//    does not start a level) and followed by its "format-postfix" (a line
//    feed by default when the setting has several components); levels are
//    separated by a space (plain form) or a line feed (readable form). Both
//    are written under the classic locale and read back to the same value.
//  - HTML (format_html): the readable texts in the user's number format.
// Readers that replace the whole value from outside input put the old
// components back before an error propagates.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settings/setting_desc.h"

#include <deque>
#include <istream>
#include <locale>
#include <ostream>

namespace Tev::Tunevo {

class Message;

class Setting {
public:
    using components_type = std::deque<SharedPtr<SettingComp::CompBase>>;
    using iterator = components_type::iterator;
    using const_iterator = components_type::const_iterator;
    static constexpr uint4 at_end = 0xFFFFFFFF;

    // One level of new components when the description does not repeat,
    // none otherwise. An empty description throws SharedPtrException.
    explicit Setting(const SharedPtr<SettingDesc>& desc);
    // New components with the other's values, changed, in the same levels.
    Setting(const Setting& other);
    // Only the given level of the other, as level 0; nothing when it has no
    // such level.
    Setting(const Setting& other, uint4 level);
    virtual ~Setting();
    Setting& operator=(const Setting&) = delete;

    // A new setting of the same description holding a copy of this value.
    SharedPtr<Setting> clone() const;
    // Replaces the whole value by a copy of the other's, which must share the
    // description object (Tev::MsgExcept "Cannot copy unrelated settings").
    Setting& copy(const Setting& other);
    // Copies the other's components from the start of its source level to
    // its end over this setting's, from the start of the destination level
    // on, adding levels as needed. Refused before anything changes, with
    // std::invalid_argument, when the descriptions differ ("setting
    // descriptions don't match"), the source has no such level ("invalid
    // source level specified") or the levels would not fit the repeat-count
    // ("invalid destination level specified").
    void copy_level(const Setting& source, uint4 destination_level, uint4 source_level);

    // ---- repeat levels ----
    // Adds a level before the level at position (at the end for at_end or a
    // level that does not exist), its components holding their descriptions'
    // defaults; nothing when the setting is full.
    void add_repeat(uint4 position = at_end);
    // Nothing when the level does not exist.
    void remove_repeat(uint4 level);
    // Removes every level of a repeating setting (and marks it changed);
    // nothing for a setting that does not repeat.
    void clear_repeats();
    uint4 get_level_count() const;
    // The component at a position within a level: the first whose repeat
    // level is `level` and which is the position-th of its run of components
    // of one level. When there is none and the position is below the number
    // of component descriptions and the setting has fewer levels than its
    // repeat-count, a new level numbered `level` is appended and its
    // component at that position returned; otherwise end(). The const form
    // never adds a level.
    iterator find_level_component(uint4 position, uint4 level);
    const_iterator find_level_component(uint4 position, uint4 level) const;

    // ---- flags ----
    // Clears the setting's and every component's changed mark.
    void clear_has_changed();
    // False for a read-only setting; otherwise whether the setting or any
    // component is marked changed.
    bool get_has_changed() const;
    bool get_read_only() const { return read_only; }
    void set_read_only(bool flag);
    uint1 get_major_version() const { return major_version; }
    uint1 get_minor_version() const { return minor_version; }
    void set_version(uint1 major, uint1 minor);
    // Reads the description's default value (plain form). False, with the
    // components as they were, when there is none or it cannot be read.
    bool set_default();

    // ---- binary form ----
    // Appends every component's binary form and clears their changed marks.
    void write_message(const SharedPtr<Message>& message);
    // Replaces the value by levels read from the message until it is used up
    // (one level when the setting does not repeat; further bytes are left to
    // the caller). A setting that does not repeat keeps its component objects
    // and gives them the new values. Every component read is unmarked.
    // SettingStrings::too_many_values when the message holds more levels than
    // the repeat-count; on any error the value is as it was.
    void read_message(const SharedPtr<Message>& message);

    // ---- text forms ----
    void format(std::ostream& out, bool readable) const;
    // Replaces the whole value by the one read from the stream, leaving the
    // stream after the text it used. Errors (Tev::MsgExcept with the texts of
    // SettingStrings, or a component's refusal) leave the value as it was.
    void read_formatted(std::istream& in, bool readable);
    void read_formatted_str(const StrAsc& text, bool readable);
    // One component's own text, without prefix, postfix or separator; by
    // index into all components (std::out_of_range past the end) or by
    // position within a level (SettingStrings::invalid_component_name when
    // there is no such component).
    void format_component(std::ostream& out, uint4 index, bool readable) const;
    void format_level_component(std::ostream& out, uint4 position, bool readable, uint4 level) const;
    void read_component_formatted(std::istream& in, uint4 index, bool readable);
    void read_component_formatted_str(const StrAsc& text, uint4 index, bool readable);
    // Adds the level when it is missing, as find_level_component does;
    // SettingStrings::too_many_values when the setting is full.
    void read_level_component_formatted(std::istream& in, uint4 position, bool readable, uint4 level);

    // ---- HTML form ----
    // A single value as a "pre" text, any other setting as a table with a
    // header row of component names and a row per level; hidden components
    // are left out and passwords replaced by SettingStrings::value_is_protected.
    // Numbers follow the user's locale, or the one given.
    void format_html(Html::Tag& parent) const;
    void format_html(Html::Tag& parent, const std::locale& numbers) const;

    // ---- the description and the components ----
    const SettingDesc& get_desc() const { return *desc; }
    const SharedPtr<SettingDesc>& get_desc_ptr() const { return desc; }
    bool get_component_description_is_file(const StrAsc& component_name) const;
    const StrAsc& get_component_description(const StrAsc& component_name) const;
    // The same by index into the description's components (std::out_of_range
    // past the last), for pages that know their components by place.
    bool get_component_description_is_file(uint4 index) const;
    const StrAsc& get_component_description(uint4 index) const;
    // The component at index (into all components) through its own getters;
    // SharedPtrException<CompBase> when there is none there, as in a
    // repeating setting without levels, so a page's refresh fails as a
    // missing setting does. A kind without the conversion throws its own
    // error.
    int4 get_comp_int4(uint4 index) const;
    // The same, under the name the radio panels ask it by.
    int4 get_comp_value(uint4 index) const { return get_comp_int4(index); }
    float get_component_float(uint4 index) const;
    // Replaces dest with the component's plain text (classic locale) and
    // returns it.
    StrAsc& format_component(StrAsc& dest, uint4 index) const;
    const components_type& get_components() const { return components; }
    iterator begin() { return components.begin(); }
    iterator end() { return components.end(); }
    const_iterator begin() const { return components.begin(); }
    const_iterator end() const { return components.end(); }
    uint4 size() const { return uint4(components.size()); }
    // std::out_of_range past the end.
    const SharedPtr<SettingComp::CompBase>& get_component(uint4 index) const { return components.at(index); }

    // ---- filling a setting by program (the planner's summaries) ----
    // The value goes to the component at index (into all components, so the
    // position for a setting that does not repeat); std::out_of_range past the
    // last. The component converts and checks it as its typed setter does
    // (its name as std::out_of_range beyond its range; with check off a text
    // is stored as parsed, even when longer than the description allows).
    void set_comp_value(uint2 value, uint4 index);
    void set_comp_value(int4 value, uint4 index);
    void set_comp_value(uint4 value, uint4 index);
    void set_comp_value(const StrAsc& value, uint4 index, bool check);

private:
    const SettingComp::CompBase& component_or_throw(uint4 index) const;
    uint4 components_per_level() const { return uint4(desc->get_components().size()); }
    // One new component per component description, numbered level, with
    // this setting's version (and the read-only mark the description gives).
    components_type make_level(uint4 level) const;
    // Numbers every component by its place: component i is in level i / n.
    void number_levels();
    // read_formatted's reading, without the restoring.
    void read_levels(std::istream& in, bool readable);
    // A copy of the other's components from first to last (exclusive), as
    // the copy constructors make it.
    void copy_components(const Setting& other, uint4 first, uint4 last);

    SharedPtr<SettingDesc> desc;
    bool read_only;
    bool has_changed;
    components_type components;
    uint1 major_version;
    uint1 minor_version;
};

} // namespace Tev::Tunevo
