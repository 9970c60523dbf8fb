#include "rezevud/framework/element_snapshot.h"

namespace Tev::Rezevud {

ElementSnapshot::ElementSnapshot(Xml::Element& entry)
{
    keep_tree(entry);
    const StrUni device(u"device");
    Xml::Element* below = &entry;
    for (Xml::Element* at = entry.get_parent(); at != nullptr; below = at, at = at->get_parent()) {
        keep_one(*at);
        for (const auto& child : *at)
            if (child.get() != below && child->get_name().compare(device, true) != 0)
                keep_tree(*child);
    }
}

void ElementSnapshot::keep_one(Xml::Element& element)
{
    Kept one{&element, element.get_name(), element.get_cdata(), element.is_cdata_section(), {}, {}};
    for (auto attr = element.attr_begin(); attr != element.attr_end(); ++attr)
        one.attributes.emplace_back(attr->first, attr->second);
    for (const auto& child : element)
        one.children.push_back(child);
    kept.push_back(std::move(one));
}

void ElementSnapshot::keep_tree(Xml::Element& top)
{
    // Breadth first, without recursion: a map may nest deeply.
    std::size_t next = kept.size();
    keep_one(top);
    // By index: keeping one grows the list the loop reads.
    for (; next < kept.size(); ++next)
        for (std::size_t i = 0; i < kept[next].children.size(); ++i)
            keep_one(*kept[next].children[i]);
}

void ElementSnapshot::restore()
{
    for (Kept& one : kept) {
        Xml::Element& element = *one.element;
        element.set_name(one.name);
        element.set_cdata(one.cdata);
        element.set_cdata_section(one.cdata_section);
        std::vector<StrUni> names;
        for (auto attr = element.attr_begin(); attr != element.attr_end(); ++attr)
            names.push_back(attr->first);
        for (const StrUni& name : names)
            element.remove_attr(name);
        for (const auto& [name, value] : one.attributes)
            element.set_attr_str(value.to_utf8(), name);
        element.clear_children();
    }
    // Only once every list is empty: a child moved since would otherwise
    // lose the parent it is given back.
    for (Kept& one : kept)
        for (const auto& child : one.children)
            one.element->add_child(child);
}

} // namespace Tev::Rezevud
