#include "rezevud/framework/property_pages.h"

#include "foundation/html.h"
#include "rezevud/framework/property_owner.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Tev::Rezevud {

namespace {

std::map<PageKind, PageMaker>& page_makers()
{
    // Filled by one explicit call at program start, never destroyed.
    static auto* makers = new std::map<PageKind, PageMaker>;
    return *makers;
}

SharedPtr<Xml::Element> properties_element()
{
    return SharedPtr<Xml::Element>::make(StrUni(u"properties"));
}

} // namespace

void register_page_maker(PageKind kind, PageMaker maker) { page_makers()[kind] = std::move(maker); }

void clear_page_makers() { page_makers().clear(); }

void make_page(PageHosts& pages, const PageRequest& request)
{
    auto found = page_makers().find(request.kind);
    if (found == page_makers().end() || !found->second)
        return;
    if (PageHost* page = found->second(request))
        pages.push_back(page);
}

void remove_duplicate_owners(std::vector<PropertyOwnerBase*>& owners)
{
    std::vector<PropertyOwnerBase*> kept;
    for (PropertyOwnerBase* owner : owners)
        if (std::find(kept.begin(), kept.end(), owner) == kept.end())
            kept.push_back(owner);
    owners = std::move(kept);
}

PageHosts make_owner_pages(std::vector<PropertyOwnerBase*>& owners, wxWindow* parent, PageDialog* dialog)
{
    remove_duplicate_owners(owners);
    PageHosts pages;
    for (PropertyOwnerBase* owner : owners)
        owner->make_property_sheets(pages, parent, dialog);
    return pages;
}

bool pages_assign_address(const PageHosts& pages, uint2 address, const PageHost* asking)
{
    for (const PageHost* page : pages)
        if (page != asking && page->assigns_pelgram_address(address))
            return true;
    return false;
}

bool validate_pages(const PageHosts& pages, std::vector<PageError>& errors)
{
    bool all_valid = true;
    for (PageHost* page : pages) {
        std::vector<StrAsc> texts;
        if (!page->validate(texts))
            all_valid = false;
        for (StrAsc& text : texts)
            errors.push_back({page, std::move(text)});
    }
    return all_valid;
}

StrAsc help_pane_text(const std::vector<PageError>& errors, const StrAsc& help_text)
{
    StrAsc out;
    if (!errors.empty()) {
        out += "<font color=\"red\"><hr>\n";
        for (const PageError& error : errors) {
            // Titles carry station and device names from the plan.
            if (error.page != nullptr) {
                out += Html::escape(error.page->get_title(), true);
                out += ": ";
            }
            out += error.text;
            out += "<br>\n";
        }
        out += "<hr></font><br>\n";
    }
    out += help_text;
    return out;
}

PropertyChanges collect_changes(const PageHosts& pages)
{
    PropertyChanges changes;
    for (PageHost* page : pages) {
        PropertyOwnerBase* owner = page->get_owner();
        auto snapshot = properties_element();
        auto before = snapshot->add_child(properties_element());
        auto after = snapshot->add_child(properties_element());
        owner->write_properties(*before);
        page->save_properties(*after);
        if (!owner->snapshot_changes(*before, *after))
            continue;
        before->set_name(StrUni(u"before"));
        after->set_name(StrUni(u"after"));
        changes.push_back({owner, snapshot});
    }
    return changes;
}

void apply_directly(const PageHosts& pages)
{
    for (PageHost* page : pages) {
        auto element = properties_element();
        page->save_properties(*element);
        page->get_owner()->read_properties(*element);
    }
}

void apply_changes(const PropertyChanges& changes, bool forward)
{
    const StrUni wanted(forward ? u"after" : u"before");
    const StrUni other(forward ? u"before" : u"after");
    std::size_t done = 0;
    try {
        for (; done < changes.size(); ++done)
            changes[done].owner->read_properties(*changes[done].snapshot->find_elem(wanted));
    } catch (...) {
        while (done-- > 0) {
            try {
                changes[done].owner->read_properties(*changes[done].snapshot->find_elem(other));
            } catch (...) {
                // The owner took this child a moment ago: taking it back
                // fails only with the plan already broken; the first
                // failure is the one to report.
            }
        }
        throw;
    }
}

} // namespace Tev::Rezevud
