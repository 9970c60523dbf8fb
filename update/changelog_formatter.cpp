/*
 * Turns one parsed change log into HTML elements appended to the caller's tag. Each heading and
 * entry passes through fill, which puts escaped service texts into a string of the client's
 * section, and then raw_text, which wraps the result in an element. Reading the JSON and adding
 * elements alternate, so the order of the two decides what a failure leaves in the parent.
 */
#include "update/changelog_formatter.h"

#include "foundation/local_strings.h"
#include "foundation/version_number.h"
#include "foundation/zir_date.h"
#include "update/update_client.h"

#include <boost/format.hpp>

#include <stdexcept>

namespace Tev::SoftwareUpdate {

namespace {

// The result refers into the object, so it must not outlive the object or a change to it.
const Json::ValueHandle& member(const Json::Object& object, const char* name)
{
    auto found = object.find(name);
    if (found == object.end())
        throw std::out_of_range("property not found");
    return found->second;
}

// A text of the client's section with its placeholders filled by texts that
// are escaped first: they come from the service.
StrAsc fill(uint4 id, const StrAsc& first, const StrAsc& second = StrAsc())
{
    boost::format format(UpdateClientStrings::section().get_string(id).c_str());
    // The constructor has already parsed the string with boost's throwing default; from here on a
    // mismatch in the number of texts no longer throws. A string with a single placeholder can
    // thus be given both texts.
    format.exceptions(boost::io::no_error_bits);
    format % Html::escape(first, false).c_str() % Html::escape(second, false).c_str();
    return StrAsc(format.str().c_str());
}

// The text must already be escaped where needed: escaping it again here would show "&lt;" as
// "&amp;lt;".
SharedPtr<Html::Tag> raw_text(const StrAsc& text, const char* element)
{
    return SharedPtr<Html::Tag>(new Html::Text(text, element, true));
}

bool wanted(const StrAsc& severity, const std::vector<StrAsc>& categories)
{
    if (categories.empty())
        return true;
    for (const StrAsc& category : categories) {
        if (category.length() == severity.length() && category.compare(severity, false) == 0)
            return true;
    }
    return false;
}

// The version's numbers followed by the build's, padded.
StrAsc build_number(const VersionNumber& version, const VersionNumber& build)
{
    VersionNumber joined;
    StrAsc text = version.to_str();
    for (uint4 component : build.components()) {
        if (text.length() != 0)
            text += ".";
        text += std::to_string(component).c_str();
    }
    joined = text.c_str();
    return joined.to_str(true);
}

} // namespace

void format_changelog(Html::Tag& parent, const Json::Object& changelog, const std::vector<StrAsc>& categories)
{
    using namespace UpdateClientStrings;
    VersionNumber version(changelog.get_property_str("version").c_str());
    OStrAscStream date_text;
    date_text.imbue(get_language_locale(-1));

    parent.add_tag(raw_text(fill(version_heading, version.to_str(true)), "h2"));
    SharedPtr<Json::Array> builds(member(changelog, "builds"));
    for (const Json::ValueHandle& element : *builds) {
        SharedPtr<Json::Object> build(element);
        // All members of a build are read before its heading is added, so a build lacking one of
        // them leaves nothing of itself in the parent.
        SharedPtr<Json::Array> changes(member(*build, "changes"));
        ZirDate date = build->get_property_date("date");
        VersionNumber number(build->get_property_str("build").c_str());

        // One stream serves all builds; without this the second heading would show the first
        // build's date as well.
        date_text.str().clear();
        date.format(date_text, "%n");
        parent.add_tag(raw_text(fill(build_heading, build_number(version, number), date_text.str()), "h3"));

        SharedPtr<Html::Tag> list(new Html::List);
        // The parent shares the list from here on, so entries added below still appear in it, and
        // a build whose changes are all filtered out keeps an empty list.
        parent.add_tag(list);
        for (const Json::ValueHandle& entry : *changes) {
            SharedPtr<Json::Object> change(entry);
            StrAsc severity = change->get_property_str("severity");
            // The message is read only for a listed change, so a filtered one may lack it without
            // an error; the severity is always required.
            if (wanted(severity, categories))
                list->add_tag(raw_text(fill(change_entry, severity, change->get_property_str("message")), ""));
        }
    }
}

} // namespace Tev::SoftwareUpdate
