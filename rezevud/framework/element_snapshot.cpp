#include "rezevud/framework/element_snapshot.h"

namespace Tev::Rezevud {

ElementSnapshot::ElementSnapshot(Xml::Element& root)
{
    // Breadth first, without recursion: a map may nest deeply.
    std::vector<Xml::Element*> pending{&root};
    for (std::size_t next = 0; next < pending.size(); ++next) {
        Xml::Element& element = *pending[next];
        Kept one{&element, element.get_name(), element.get_cdata(), element.is_cdata_section(), {}, {}};
        for (auto attr = element.attr_begin(); attr != element.attr_end(); ++attr)
            one.attributes.emplace_back(attr->first, attr->second);
        for (const auto& child : element) {
            one.children.push_back(child);
            pending.push_back(child.get());
        }
        kept.push_back(std::move(one));
    }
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
