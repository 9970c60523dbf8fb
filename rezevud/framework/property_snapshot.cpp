/*
 * Tells whether an edited snapshot would change the owner's current one, and finds a value's place
 * in a choice list. The comparison pairs elements by name and occurrence, starting from the edited
 * side, and stops at the first difference. The owner's member function runs it with exact text
 * comparison.
 */
#include "rezevud/framework/property_snapshot.h"

#include "rezevud/framework/property_owner.h"

#include <utility>

namespace Tev::Rezevud {

int4 find_choice(const ChoiceItems& items, int4 value)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value == value)
            return int4(i);
    return -1;
}

namespace {

// The index-th child of current named name, or null.
const Xml::Element* nth_child(const Xml::Element& parent, const StrUni& name, uint4 index)
{
    // The index drops only on a child of the right name, because && skips the decrement for the
    // others. For children a, b, a and index 1, the first a lowers it to 0 and the second is
    // returned.
    for (const auto& child : parent)
        if (child->get_name() == name && index-- == 0)
            return child.get();
    return nullptr;
}

bool attributes_change(const Xml::Element& current, const Xml::Element& edited, const SameValue& same)
{
    auto& readable = const_cast<Xml::Element&>(current);
    for (auto it = edited.attr_begin(); it != edited.attr_end(); ++it) {
        auto found = readable.find_attr(it->first);
        if (found == readable.attr_end())
            return true;
        bool equal = same ? same(it->first, found->second, it->second) : found->second.compare(it->second, true) == 0;
        if (!equal)
            return true;
    }
    return false;
}

} // namespace

bool snapshot_changes(const Xml::Element& current, const Xml::Element& edited, const SameValue& same)
{
    std::vector<std::pair<const Xml::Element*, const Xml::Element*>> pending{{&current, &edited}};
    while (!pending.empty()) {
        auto [mine, theirs] = pending.back();
        pending.pop_back();
        if (attributes_change(*mine, *theirs, same))
            return true;
        // Text counts only where the edited element has no children; text beside child elements is
        // not compared.
        if (!theirs->has_children() && theirs->get_cdata().compare(mine->get_cdata(), true) != 0)
            return true;
        std::vector<std::pair<StrUni, uint4>> seen;
        for (const auto& child : *theirs) {
            uint4 index = 0;
            for (auto& entry : seen)
                if (entry.first == child->get_name())
                    index = ++entry.second;
            // Later siblings raise the count before using it, so 0 means a name not seen yet:
            // three children named a get 0, 1 and 2.
            if (index == 0)
                seen.emplace_back(child->get_name(), 0);
            const Xml::Element* counterpart = nth_child(*mine, child->get_name(), index);
            if (counterpart == nullptr)
                return true;
            pending.emplace_back(counterpart, child.get());
        }
    }
    return false;
}

bool PropertyOwnerBase::snapshot_changes(const Xml::Element& current, const Xml::Element& edited) const
{
    return Rezevud::snapshot_changes(current, edited);
}

} // namespace Tev::Rezevud
