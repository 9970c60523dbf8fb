// What a document looked like, so that work on it that fails half-way can
// be undone in place: every element of the tree keeps its identity (the
// callers hold elements of it), and gets back its name, text, attributes
// and children; elements added since are dropped. Taking one walks the
// whole tree, so callers take it only when some work is about to be done.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/xml.h"

#include <utility>
#include <vector>

namespace Tev::Rezevud {

class ElementSnapshot {
public:
    // root must outlive the snapshot.
    explicit ElementSnapshot(Xml::Element& root);
    ElementSnapshot(const ElementSnapshot&) = delete;
    ElementSnapshot& operator=(const ElementSnapshot&) = delete;

    // Puts every element of the tree as it was when the snapshot was taken.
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
    std::vector<Kept> kept;
};

} // namespace Tev::Rezevud
