// The text forms of a setting: writing and reading the whole value, and one
// component at a time.
#include "tunevo/settings/setting.h"

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "platform/text.h"
#include "tunevo/settings/setting_strings.h"

#include <stdexcept>

namespace Tev::Tunevo {

using SettingComp::CompBase;

namespace {

using Traits = std::istream::traits_type;

// A line feed ends the value of a component without a postfix of its own
// when the setting has several.
StrAsc effective_postfix(const CompBase& component, uint4 components_per_level)
{
    const StrAsc& postfix = component.get_format_postfix();
    if (postfix.length() == 0 && components_per_level > 1)
        return StrAsc("\n");
    return postfix;
}

char level_separator(bool readable) { return readable ? '\n' : ' '; }

bool ends_with_no_case(const StrAsc& text, const StrAsc& tail)
{
    return text.length() >= tail.length() &&
           StrAsc(text.c_str() + text.length() - tail.length(), tail.length()).compare(tail, false) == 0;
}

// Takes the byte when it is next in the input.
void drop_if_next(std::istream& in, char byte)
{
    if (in.good() && Traits::eq_int_type(in.peek(), Traits::to_int_type(byte)))
        in.get();
}

// Takes the text when the input continues with it (letter case aside);
// otherwise leaves the input as it was.
void drop_if_next(std::istream& in, const StrAsc& text)
{
    if (text.length() == 1)
        return drop_if_next(in, text[0]);
    std::streampos start = in.tellg();
    if (start == std::streampos(-1))
        return;
    StrAsc seen;
    for (uint4 i = 0; i < text.length() && in.good(); ++i) {
        Traits::int_type c = in.get();
        if (Traits::eq_int_type(c, Traits::eof()))
            break;
        seen.append(Traits::to_char_type(c));
    }
    if (seen.length() != text.length() || seen.compare(text, false) != 0) {
        in.clear(in.rdstate() & ~(std::ios_base::eofbit | std::ios_base::failbit));
        in.seekg(start);
    }
}

// The component's own text in the form, as format writes it.
StrAsc component_text(const CompBase& component, bool readable)
{
    OStrAscStream out;
    component.format(out, readable);
    return out.str();
}

bool is_text(std::streambuf::int_type c)
{
    using T = std::streambuf::traits_type;
    return !T::eq_int_type(c, T::eof()) && !Platform::is_space(static_cast<unsigned char>(T::to_char_type(c)));
}

bool is_blank(const StrAsc& text)
{
    for (uint4 i = 0; i < text.length(); ++i)
        if (!Platform::is_space(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Reads through to another stream buffer and notes whether the reader met a
// byte other than white space (taken or only looked at), so that a refusal
// of nothing can be told from a refusal of a value.
class WatchingBuffer : public std::streambuf {
public:
    explicit WatchingBuffer(std::streambuf* source) : source(source) {}
    bool saw_text() const { return text_seen; }

protected:
    int_type underflow() override { return note(source->sgetc()); }
    int_type uflow() override { return note(source->sbumpc()); }

private:
    int_type note(int_type c)
    {
        text_seen = text_seen || is_text(c);
        return c;
    }

    std::streambuf* source;
    bool text_seen = false;
};

// The component reads straight from the input; saw_text tells whether it
// took anything but white space, also when it throws.
void read_watched(CompBase& component, std::istream& in, bool readable, bool& saw_text)
{
    WatchingBuffer watcher(in.rdbuf());
    std::istream watched(&watcher);
    watched.copyfmt(in);
    watched.clear(in.rdstate());
    try {
        component.read_formatted(watched, readable);
    } catch (...) {
        saw_text = watcher.saw_text();
        in.setstate(watched.rdstate() & ~std::ios_base::failbit);
        throw;
    }
    saw_text = watcher.saw_text();
    in.setstate(watched.rdstate());
}

// Reading ends quietly, keeping what has been read.
struct QuietEnd {};

} // namespace

void Setting::format(std::ostream& out, bool readable) const
{
    Tev::ClassicLocale classic(out);
    uint4 n = components_per_level();
    bool first = true;
    uint4 last_level = 0;
    for (const SharedPtr<CompBase>& component : components) {
        const StrAsc& prefix = component->get_format_prefix();
        StrAsc postfix = effective_postfix(*component, n);
        bool separated = false;
        if (!first && component->get_repeat_level() != last_level) {
            out << level_separator(readable);
            separated = true;
        }
        if (prefix.length() != 0)
            out << prefix;
        else if (!first && !separated)
            out << ' ';
        component->format(out, readable);
        if (postfix.length() != 0)
            out << postfix;
        first = false;
        last_level = component->get_repeat_level();
    }
}

void Setting::read_formatted(std::istream& in, bool readable)
{
    components_type kept = components;
    components.clear();
    try {
        read_levels(in, readable);
    } catch (const std::exception&) {
        components = kept;
        throw;
    }
}

void Setting::read_levels(std::istream& in, bool readable)
{
    const uint4 n = components_per_level();
    const uint4 repeat_count = desc->get_repeat_count();
    uint4 level_no = 0;
    bool done = n == 0;
    bool first_of_value = true;
    // Whether the last component read its text straight from the input
    // (rather than from the text collected up to its postfix), and whether
    // it stopped before the end of the input.
    bool read_straight = false;
    bool stopped_early = false;
    // A level after a line that took the last line feed of the input.
    bool trailing_level = false;
    try {
        while ((in.good() || trailing_level) && !done) {
            components_type level = make_level(level_no);
            for (auto& component : level)
                component->set_read_only(desc->get_read_only());
            has_changed = true;
            for (uint4 i = 0; i < n && (in.good() || trailing_level) && !done; ++i) {
                CompBase& component = *level[i];
                const StrAsc& prefix = component.get_format_prefix();
                StrAsc postfix = effective_postfix(component, n);
                bool level_start = i == 0;

                // What the writer put before a component without a prefix of its
                // own: the level separator at the start of a level, else a space.
                // A component that read its line straight from the input has
                // taken a line-feed separator already.
                if (!first_of_value && prefix.length() == 0) {
                    if (!level_start)
                        drop_if_next(in, ' ');
                    else if (!(readable && read_straight))
                        drop_if_next(in, level_separator(readable));
                }

                bool prefix_matched = false;
                for (uint4 matched = 0; matched < prefix.length();) {
                    Traits::int_type c = in.get();
                    if (Traits::eq_int_type(c, Traits::eof())) {
                        if (level_start)
                            throw QuietEnd();
                        throw MsgExcept(
                            SettingStrings::section().format(SettingStrings::expected_prefix, {prefix.c_str(), component.get_name().c_str()}));
                    }
                    char byte = Traits::to_char_type(c);
                    if (byte == prefix[matched]) {
                        ++matched;
                        prefix_matched = true;
                    } else if (matched != 0 || !Platform::is_space(static_cast<unsigned char>(byte))) {
                        throw MsgExcept(SettingStrings::section().format(SettingStrings::invalid_prefix_character,
                                                                       {StrAsc(&byte, 1).c_str(), component.get_name().c_str()}));
                    }
                }

                StrAsc value_text;
                bool saw_text = false;
                try {
                    if (postfix.length() == 0) {
                        read_watched(component, in, readable, saw_text);
                        read_straight = true;
                        stopped_early = in.good();
                    } else {
                        bool found = false;
                        for (Traits::int_type c = in.get(); !Traits::eq_int_type(c, Traits::eof()); c = in.get()) {
                            value_text.append(Traits::to_char_type(c));
                            if (ends_with_no_case(value_text, postfix)) {
                                value_text.cut(value_text.length() - postfix.length());
                                found = true;
                                break;
                            }
                        }
                        // Input that ends in white space ends the value, and input
                        // that ends right where a value would start ends the
                        // reading as input that ends after a component does; a
                        // value cut short is an error.
                        if (!found && i + 1 != n) {
                            if (value_text.length() == 0 || ((level_start || prefix_matched) && is_blank(value_text)))
                                throw QuietEnd();
                            throw MsgExcept(
                                SettingStrings::section().format(SettingStrings::expected_postfix, {postfix.c_str(), component.get_name().c_str()}));
                        }
                        IBuffStream value_in(value_text.c_str(), value_text.length());
                        component.read_formatted(value_in, readable);
                        read_straight = false;
                        // A component whose own text ends with the postfix (a
                        // text's line feed) was followed by the postfix as well:
                        // the text collected ended at its own.
                        if (found && ends_with_no_case(component_text(component, readable), postfix))
                            drop_if_next(in, postfix);
                    }
                } catch (const QuietEnd&) {
                    throw;
                } catch (const std::exception&) {
                    // An empty first value that its component refuses is an empty
                    // setting, not an error; so is an empty trailing level. A
                    // value that is there and refused is an error.
                    if ((first_of_value || trailing_level) && value_text.length() == 0 && !saw_text)
                        throw QuietEnd();
                    throw;
                }

                components.push_back(level[i]);
                first_of_value = false;
                if (i + 1 != n)
                    continue;
                if (repeat_count <= 1 || trailing_level) {
                    done = true;
                } else if (Traits::eq_int_type(in.peek(), Traits::eof())) {
                    // The readable form separates levels by line feeds, which a
                    // line reader takes with its line: when it took the last byte
                    // of the input, an empty level follows.
                    trailing_level = readable && read_straight && stopped_early && level_no + 1 < repeat_count;
                    if (trailing_level)
                        ++level_no;
                    else
                        done = true;
                } else if (++level_no >= repeat_count) {
                    throw MsgExcept(SettingStrings::section().format(SettingStrings::too_many_values, {desc->get_name().c_str()}));
                }
            }
        }
    } catch (const QuietEnd&) {
    }
}

void Setting::read_formatted_str(const StrAsc& text, bool readable)
{
    IBuffStream in(text.c_str(), text.length());
    read_formatted(in, readable);
}

void Setting::format_component(std::ostream& out, uint4 index, bool readable) const
{
    Tev::ClassicLocale classic(out);
    components.at(index)->format(out, readable);
}

void Setting::format_level_component(std::ostream& out, uint4 position, bool readable, uint4 level) const
{
    const_iterator found = find_level_component(position, level);
    if (found == components.end())
        throw MsgExcept(SettingStrings::section().get_string(SettingStrings::invalid_component_name));
    Tev::ClassicLocale classic(out);
    (*found)->format(out, readable);
}

void Setting::read_component_formatted(std::istream& in, uint4 index, bool readable)
{
    components.at(index)->read_formatted(in, readable);
}

void Setting::read_component_formatted_str(const StrAsc& text, uint4 index, bool readable)
{
    IBuffStream in(text.c_str(), text.length());
    read_component_formatted(in, index, readable);
}

void Setting::read_level_component_formatted(std::istream& in, uint4 position, bool readable, uint4 level)
{
    iterator found = find_level_component(position, level);
    if (found == components.end() && position < components_per_level())
        throw MsgExcept(SettingStrings::section().format(SettingStrings::too_many_values, {desc->get_name().c_str()}));
    if (found == components.end())
        throw MsgExcept(SettingStrings::section().get_string(SettingStrings::invalid_component_name));
    (*found)->read_formatted(in, readable);
}

} // namespace Tev::Tunevo
