// What a device's entry of the server's network map and the elements above
// it looked like, so that the activities' settings, added all or nothing,
// can be undone in place when one fails half-way: every element kept keeps
// its identity (the export holds elements of the map), and gets back its
// name, text, attributes and children; elements added since are dropped.
//
// Kept: the entry's whole subtree; of each element above it, the element
// itself (its children's list included) and the subtrees of its children
// other than entries of other devices ("device" elements), such as the
// "settings" of the port above. Those other entries are left out so that
// the cost does not grow with the size of the map.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/xml.h"

#include <utility>
#include <vector>

namespace Tev::Rezevud {

class ElementSnapshot {
public:
    // The document must outlive the snapshot.
    explicit ElementSnapshot(Xml::Element& entry);
    ElementSnapshot(const ElementSnapshot&) = delete;
    ElementSnapshot& operator=(const ElementSnapshot&) = delete;

    // Puts every element kept as it was when the snapshot was taken.
    void restore();

private:
    struct Kept {
        Xml::Element* element;
        StrUni name;
        StrUni cdata;
        bool cdata_section;
        std::vector<std::pair<StrUni, StrUni>> attributes;
        // Shared, so that an element taken out since is still there to put back.
        std::vector<SharedPtr<Xml::Element>> children;
    };
    void keep_one(Xml::Element& element);
    void keep_tree(Xml::Element& top);

    std::vector<Kept> kept;
};

} // namespace Tev::Rezevud
