#include "rezevud/framework/plan_elements.h"

#include <stdexcept>

namespace Tev::Rezevud {

void adopt_child(Xml::Element& parent, const SharedPtr<Xml::Element>& child)
{
    // An element kept by the model (an "app-info") was the child of the
    // document written last: it leaves that one before it joins this one.
    if (Xml::Element* old_parent = child->get_parent()) {
        for (auto it = old_parent->begin(); it != old_parent->end(); ++it)
            if (it->get() == child.get()) {
                old_parent->erase_child(it);
                break;
            }
    }
    parent.add_child(child);
}


namespace {

bool only_white_space(const StrUni& text)
{
    for (uint4 i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

void drop_layout_text(Xml::Element& element)
{
    if (!element.has_children())
        return;
    if (only_white_space(element.get_cdata()))
        element.set_cdata(StrUni());
    for (auto& child : element)
        drop_layout_text(*child);
}

} // namespace

SharedPtr<Xml::Element> take_kept_element(Xml::Element& parent, const char16_t* name)
{
    SharedPtr<Xml::Element> kept = parent.find_elem(StrUni(name), 0, true);
    drop_layout_text(*kept);
    return kept;
}


namespace {

// A text from a damaged file may be long: a message shows its start.
StrAsc shown_text(const StrAsc& value)
{
    constexpr uint4 shown = 40;
    if (value.length() <= shown)
        return value;
    return value.sub(0, shown) + "...";
}

} // namespace

StrAsc read_error_text(const StrAsc& what, const Xml::Element& element, const char16_t* attribute)
{
    StrAsc text = what;
    text += " (element \"";
    text += element.get_name().to_utf8();
    text += "\", attribute \"";
    text += StrUni(attribute).to_utf8();
    text += "\"";
    auto value = const_cast<Xml::Element&>(element).find_attr(StrUni(attribute));
    if (value != element.attr_end()) {
        text += " = \"";
        text += shown_text(value->second.to_utf8());
        text += "\"";
    }
    text += ")";
    return text;
}

StrAsc read_error_text(const StrAsc& what, const Xml::Element& element)
{
    StrAsc text = what;
    text += " (element \"";
    text += element.get_name().to_utf8();
    text += "\")";
    return text;
}

StrAsc read_error_in_device(const char* what, const StrAsc& station, const StrAsc& device)
{
    StrAsc text(what);
    text += " of the device \"";
    text += shown_text(station);
    text += ":";
    text += shown_text(device);
    text += "\"";
    return text;
}

StrAsc read_error_in_station(const char* what, const StrAsc& station)
{
    StrAsc text(what);
    text += " of the station \"";
    text += shown_text(station);
    text += "\"";
    return text;
}

Xml::Element& required_child(Xml::Element& parent, const char16_t* name)
{
    auto child = parent.find_child(StrUni(name));
    if (child == parent.end())
        throw std::invalid_argument(
            read_error_text(StrAsc("Specified element does not exist: \"") + StrUni(name).to_utf8() + "\"", parent)
                .c_str());
    return **child;
}

namespace {

// Reads one attribute through getter; a missing one fails too (the
// element's getters would read it as empty and add it).
template <typename Getter>
auto required_attribute(Xml::Element& element, const char16_t* attribute, Getter getter)
{
    if (!element.has_attr(attribute))
        throw std::invalid_argument(read_error_text("Missing attribute", element, attribute).c_str());
    try {
        return getter(StrUni(attribute));
    } catch (const std::exception& e) {
        throw std::invalid_argument(read_error_text(e.what(), element, attribute).c_str());
    }
}

} // namespace

uint4 required_uint4(Xml::Element& element, const char16_t* attribute)
{
    return required_attribute(element, attribute, [&](const StrUni& name) { return element.get_attr_uint4(name); });
}

int4 required_int4(Xml::Element& element, const char16_t* attribute)
{
    return required_attribute(element, attribute, [&](const StrUni& name) { return element.get_attr_int4(name); });
}

bool required_bool(Xml::Element& element, const char16_t* attribute)
{
    return required_attribute(element, attribute, [&](const StrUni& name) { return element.get_attr_bool(name); });
}

double required_double(Xml::Element& element, const char16_t* attribute)
{
    return required_attribute(element, attribute, [&](const StrUni& name) { return element.get_attr_double(name); });
}

StrAsc attribute_text(const Xml::Element& element, const char16_t* attribute)
{
    auto& readable = const_cast<Xml::Element&>(element);
    auto found = readable.find_attr(attribute);
    return found == readable.attr_end() ? StrAsc() : found->second.to_utf8();
}

} // namespace Tev::Rezevud
