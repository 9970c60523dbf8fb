// The base of everything in a plan whose settings the user edits (stations,
// devices, stack layers, activities): its values go out to and come back
// from an XML element named "properties", the common currency of the
// properties dialog and of undo. The pages that edit such an element are
// made through the page makers of property_pages.h.
#pragma once

#include "foundation/xml.h"

#include <vector>

class wxWindow;

namespace Tev::Rezevud {

class PageHost;
class PageDialog;

class PropertyOwnerBase {
public:
    virtual ~PropertyOwnerBase() = default;

    // Whether the owner has property pages at all.
    virtual bool has_properties() const { return false; }
    // Whether its pages open at once when it has just been created or linked.
    virtual bool edit_on_create() const { return false; }
    // Writes the current values as attributes (or children) of element.
    virtual void write_properties(Xml::Element& element) { (void)element; }
    // Takes the values back from such an element.
    virtual void read_properties(Xml::Element& element) { (void)element; }
    // Appends the owner's pages, made as children of parent for the dialog
    // (property_pages.h: make_page), in the order they are to appear.
    virtual void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
    {
        (void)pages;
        (void)parent;
        (void)dialog;
    }
    // Whether a page's element (edited) changes anything of the owner's own
    // (current, from write_properties): only what the page wrote counts,
    // compared exactly (property_snapshot.h), so that an owner writing more
    // than its pages edit is never taken as edited. Owners whose pages write
    // a value in another form than the owner (an empty address as "0.0.0.0")
    // compare that value as they mean it.
    virtual bool snapshot_changes(const Xml::Element& current, const Xml::Element& edited) const;
    // Whether a secret of the owner came from the plan in a protected form
    // this installation cannot read back: it is kept as it was read
    // (rezevud/framework/stored_secret.h).
    virtual bool has_unreadable_secret() const { return false; }
};

} // namespace Tev::Rezevud
