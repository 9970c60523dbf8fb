#include "apps/tunevo/manage_os/os_report.h"

#include "apps/tunevo/manage_os/manage_os_strings.h"
#include "update/changelog_formatter.h"

#include <exception>
#include <sstream>
#include <string>

namespace DevKvu::ManageOsHelpers {

using Tev::StrAsc;
using Tev::SharedPtr;
namespace Html = Tev::Html;
namespace Json = Tev::Json;
namespace Text = ManageOsText;

namespace {

SharedPtr<Html::Tag> text(const StrAsc& content, const char* element, bool raw)
{
    return SharedPtr<Html::Tag>(new Html::Text(content, element ? element : "", raw));
}


int impact_level(const Json::Object& change_log)
{
    auto found = change_log.find("impact");
    if (found == change_log.end())
        return -1;
    auto word = dynamic_cast<const Json::String*>(found->second.get());
    if (!word)
        return 0;
    const std::string_view level = word->get_value().view();
    if (level == "critical")
        return 3;
    if (level == "important")
        return 2;
    if (level == "moderate")
        return 1;
    return 0;
}

// The warnings of a change log that are texts; another kind of element is
// what check_change_log refuses, and the report leaves it out.
std::vector<StrAsc> warnings_of(const Json::Object& change_log)
{
    std::vector<StrAsc> found_texts;
    auto found = change_log.find("warnings");
    if (found == change_log.end())
        return found_texts;
    auto list = dynamic_cast<const Json::Array*>(found->second.get());
    if (!list)
        return found_texts;
    for (const Json::ValueHandle& element : *list) {
        if (auto warning = dynamic_cast<const Json::String*>(element.get()))
            found_texts.push_back(warning->get_value());
    }
    return found_texts;
}

std::vector<StrAsc> categories(bool show_all)
{
    if (show_all)
        return {};
    return {StrAsc("major"), StrAsc("new-feature")};
}

StrAsc padded(const Tev::VersionNumber& version) { return version.to_str(true); }

} // namespace

bool format_os_state(const OsState& state, Html::Tag& div, bool show_all)
{
    if (!state.get_note().empty()) {
        // The note is the device type's own sentence.
        SharedPtr<Html::Tag> font = div.add_tag("font");
        font->set_attr("color", "blue");
        font->add_tag(text(state.get_note(), "p", true));
        return false;
    }
    div.add_tag(text(manage_os_text(Text::current_version,
                                    {padded(state.get_version()).c_str(),
                                     state.get_beta() ? manage_os_strings().get_string(Text::beta).c_str() : ""}),
                     "p", true));
    const Json::Array& versions = *state.get_versions();
    if (versions.empty()) {
        div.add_tag(text(manage_os_strings().get_string(Text::no_updates), "p", true));
        return false;
    }

    SharedPtr<Html::Tag> update_line;
    SharedPtr<Html::Tag> warnings;
    bool change_log_seen = false;
    int highest = 0;
    for (uint4 index = 0; index < versions.size(); ++index) {
        const Json::Object& version = dynamic_cast<const Json::Object&>(*versions[index]);
        if (index == 0) {
            update_line = div.add_tag("p");
            update_line->add_tag(
                text(manage_os_text(Text::update_available, {padded(version_of(version)).c_str()}), nullptr, true));
            warnings = div.add_tag("div");
        }
        SharedPtr<Html::Tag> quote(new Html::Tag("blockquote"));
        const Json::Object* change_log = nullptr;
        try {
            change_log = change_log_of(version);
        } catch (const MalformedReply& failure) {
            quote->add_tag(text(manage_os_text(Text::change_log_unreadable, {failure.what()}), "p", false));
        }
        if (change_log) {
            change_log_seen = true;
            highest = std::max(highest, impact_level(*change_log));
            std::vector<StrAsc> listed = warnings_of(*change_log);
            if (!listed.empty()) {
                SharedPtr<Html::Tag> list(new Html::List);
                for (const StrAsc& warning : listed)
                    list->add_tag(text(warning, nullptr, false));
                warnings->add_tag(list);
            }
            // Entries already written stay when a later one cannot be read;
            // the reason follows them.
            try {
                Tev::SoftwareUpdate::format_changelog(*quote, *change_log, categories(show_all));
            } catch (const std::exception& failure) {
                quote->add_tag(text(manage_os_text(Text::change_log_unreadable, {failure.what()}), "p", false));
            }
        }
        div.add_tag(quote);
    }
    static const uint4 impact_words[] = {Text::impact_low, Text::impact_moderate, Text::impact_important,
                                         Text::impact_critical};
    update_line->add_tag(text(manage_os_strings().get_string(impact_words[highest]), "b", true));
    return change_log_seen;
}

Report build_report(const OsStates& states, bool show_all)
{
    Report report;
    report.document.bind(new Html::Document(manage_os_strings().get_string(Text::report_title).c_str()));
    for (const SharedPtr<OsState>& state : states) {
        SharedPtr<Html::Tag> div(new Html::Tag("div"));
        div->add_tag(text(state->get_name(), "h1", false));
        if (format_os_state(*state, *div, show_all))
            report.shows_change_log = true;
        report.document->add_tag(div);
    }
    return report;
}

SharedPtr<Html::Document> build_update_summary(const OsStates& states, bool succeeded, const StrAsc& log,
                                               const ProgramSummary& program)
{
    const Tev::LocalStringLoader& strings = manage_os_strings();
    SharedPtr<Html::Document> document(new Html::Document(""));
    SharedPtr<Html::Tag> heading = document->add_tag("h1");
    if (succeeded) {
        heading->add_tag(text(strings.get_string(Text::update_complete), nullptr, true));
        SharedPtr<Html::Table> table(new Html::Table);
        document->add_tag(table);
        bool first = true;
        for (const SharedPtr<OsState>& state : states) {
            if (!first)
                table->add_row();
            first = false;
            table->add_tag(text(state->get_name(), "b", false));
            const Json::Array& versions = *state->get_versions();
            StrAsc line = versions.empty()
                              ? manage_os_text(Text::up_to_date, {padded(state->get_version()).c_str()})
                              : manage_os_text(Text::updated_from,
                                               {padded(state->get_version()).c_str(),
                                                padded(version_of(dynamic_cast<const Json::Object&>(*versions[0])))
                                                    .c_str()});
            table->add_tag(text(line, nullptr, true));
        }
        const std::pair<uint4, const StrAsc*> rows[] = {{Text::current_program, &program.current_program},
                                                        {Text::power_up_program, &program.power_up_program},
                                                        {Text::compile_results, &program.compile_results}};
        for (const auto& [label, value] : rows) {
            table->add_row();
            table->add_tag(text(strings.get_string(label), "b", true));
            table->add_tag(text(*value, label == Text::compile_results ? "pre" : nullptr, false));
        }
    } else {
        heading->add_tag(text(strings.get_string(Text::update_failed), nullptr, true));
        SharedPtr<Html::Tag> list(new Html::List);
        std::string line;
        auto flush = [&] {
            if (!line.empty())
                list->add_tag(text(StrAsc(line.c_str()), nullptr, false));
            line.clear();
        };
        for (char c : log.view()) {
            if (c == '\n' || c == '\r')
                flush();
            else
                line.push_back(c);
        }
        flush();
        document->add_tag(list);
    }
    return document;
}

void check_change_log(const StrAsc& version_text, const Json::Object& change_log)
{
    const std::string where = "the change log of version " + version_text.to_string();
    auto impact = change_log.find("impact");
    if (impact != change_log.end() && !dynamic_cast<const Json::String*>(impact->second.get()))
        throw MalformedReply(where + " has an impact that is not a text");
    auto warnings = change_log.find("warnings");
    if (warnings != change_log.end()) {
        auto list = dynamic_cast<const Json::Array*>(warnings->second.get());
        if (!list)
            throw MalformedReply(where + " has warnings that are not a list");
        for (const Json::ValueHandle& element : *list) {
            if (!dynamic_cast<const Json::String*>(element.get()))
                throw MalformedReply(where + " has a warning that is not a text");
        }
    }
    // The formatter reads every entry; a dry run on a scratch element finds
    // what it could not show.
    Html::Tag scratch("div");
    try {
        Tev::SoftwareUpdate::format_changelog(scratch, change_log, {});
    } catch (const std::exception& failure) {
        throw MalformedReply(where + " cannot be read (" + failure.what() + ")");
    }
}

StrAsc html_text(Html::Tag& root)
{
    std::ostringstream out;
    if (root.format_start(out)) {
        root.format_children(out);
        root.format_end(out);
    }
    return StrAsc(out.str().c_str());
}

} // namespace DevKvu::ManageOsHelpers
