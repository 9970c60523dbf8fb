/*
 * Reads saved settings summaries and builds the texts and HTML pages that show them, compare them
 * or explain a failure. read_summary_file turns a reading error into one sentence through
 * failure_reason; read_compared swallows that error and leaves the pointer empty, which
 * build_comparison reports on its page. Comparison messages are markup, so names and labels are
 * escaped before they are formatted in. SummaryHistory separately keeps the files shown and works
 * out the targets of Back and Forward.
 */
#include "gui/settings_editor/core/summary_pages.h"

#include "foundation/exceptions.h"
#include "foundation/widget_strings.h"
#include "foundation/xml.h"
#include "foundation/zir_date.h"
#include "tunevo/settings/manager/validate_factory.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace PanelSettingsEditor2 {

using Tev::SharedPtr;
using Tev::Html::Text;
using Tev::Tunevo::ConfigSummary;

namespace {

// The row with id 0 ends the table, so new rows go before it. Texts with tags are written through
// raw, which keeps their markup, so the arguments put into them must already be escaped.
const Tev::LocalStringLoader::EnglishRow compare_table[] = {
    {compare_title, "Settings Summary Differences", nullptr},
    {compare_not_valid, "<p>Error: %1% is not valid.</p>", nullptr},
    {compare_first_label, "the first summary", nullptr},
    {compare_second_label, "the second summary", nullptr},
    {compare_type_mismatch,
     "<p>Error: The device type for %1%, %2%, does not match the device type for %3%, %4%</p>", nullptr},
    {compare_results, "Comparison Results", nullptr},
    {compare_only_in, "<p>Setting <tt>%1%</tt> is present in %2% but not in %3%.</p>", nullptr},
    {compare_no_differences, "<p>There are no differences in setting values between the summaries.</p>", nullptr},
    {compare_load_errors, "<p>There were errors encountered while loading %1%</p>", nullptr},
    {compare_values_differ, "<p>Setting <tt>%1%</tt> values differ:</p>", nullptr},
    {0, nullptr, nullptr},
};

// These are plain sentences without markup. The reasons start in lower case and have no final
// period, because summary_unreadable puts them after a colon and adds the period itself.
const Tev::LocalStringLoader::EnglishRow summary_table[] = {
    {summary_choose_save_name, "Choose a Save File Name", nullptr},
    {summary_save_failed, "Save Failed", nullptr},
    {summary_compare_unreadable, "The summary to compare could not be read: %1%", nullptr},
    {summary_unreadable, "The summary file \"%1%\" cannot be read: %2%.", "%1% is a file name, %2% one of the reasons below"},
    {summary_damaged_at, "its XML is damaged at line %1% (%2%)", nullptr},
    {summary_damaged, "its XML is damaged at line %1%", nullptr},
    {summary_not_opened, "it cannot be opened (%1%)", nullptr},
    {summary_not_a_summary, "it holds no settings summary (no \"device-config\" element)", nullptr},
    {summary_too_large, "it is larger than %1% bytes, which no summary is", nullptr},
    {summary_unknown_model, "the device library describes no device of its model", nullptr},
    {summary_unknown_version, "the device library has no settings of its version for the device", nullptr},
    {summary_other_model,
     "The summary file \"%1%\" holds the settings of %2%, but this device is %3%: a summary is read only into a "
     "device of the model it was saved from.",
     "%1% is a file name, %2% and %3% models as below"},
    {summary_model, "model %1%", nullptr},
    {summary_device_type, "device type %1%", "%1% is a number"},
    {summary_left_out_title, "Summary Values Left Out", nullptr},
    {summary_left_out,
     "The summary file \"%1%\" was read, but it holds values its settings cannot take. These were left out, and "
     "their settings keep the values they had:\n%2%",
     "%1% is a file name, %2% the reading errors, one a line"},
    {0, nullptr, nullptr},
};

// The blank at the end of the first text separates it from the path that summary_page adds right
// after it.
const Tev::LocalStringLoader::EnglishRow browser_table[] = {
    {browser_generated_from, "Generated from: ", nullptr},
    {browser_read_failure, "File Read Failure", nullptr},
    {0, nullptr, nullptr},
};

// The file's name without its folders (either separator).
std::string file_name_of(const StrAsc& path)
{
    std::string name(path.c_str(), path.length());
    const std::size_t slash = name.find_last_of("/\\");
    // A path that ends in a separator is kept whole, so the name does not become empty. Otherwise
    // "saved/unit.xml" gives "unit.xml".
    if (slash != std::string::npos && slash + 1 < name.size())
        name = name.substr(slash + 1);
    return name;
}

// The last argument marks the text as finished markup, so the caller must escape any variable part
// first.
SharedPtr<Tev::Html::Tag> raw(const StrAsc& markup) { return SharedPtr<Tev::Html::Tag>(new Text(markup, StrAsc(), true)); }

StrAsc escaped(const StrAsc& text) { return Tev::Html::escape(text, false); }

// Adds nothing for a summary read without errors. The label is expected as escaped markup, as
// label_of returns it, while the error texts go in as ordinary text.
void add_load_errors(Tev::Html::Document& page, const ConfigSummary& summary, const StrAsc& label)
{
    if (summary.get_read_errors().empty())
        return;
    SharedPtr<Tev::Html::Tag> font(new Tev::Html::Tag("font"));
    font->set_attr("color", "red");
    SharedPtr<Tev::Html::Tag> bold = font->add_tag("b");
    bold->add_tag(raw(compare_strings().format(compare_load_errors, {label.c_str()})));
    SharedPtr<Tev::Html::Tag> list(new Tev::Html::List);
    for (const StrAsc& error : summary.get_read_errors())
        list->add_tag(SharedPtr<Tev::Html::Tag>(new Text(error)));
    bold->add_tag(list);
    page.add_tag(font);
}

// One setting of `mine` against `other`; true when the values differ.
bool compare_settings(Tev::Html::Document& page, const Tev::Tunevo::Setting& setting, const ConfigSummary& other,
                      const StrAsc& this_label, const StrAsc& other_label, std::set<uint2>& seen)
{
    const uint2 id = setting.get_desc().get_identifier();
    // The set is shared by both passes of build_comparison, so a setting met in the first summary
    // is not handled again from the second. The id is entered before the tests below; a setting
    // skipped in one pass therefore stays skipped in the other.
    if (!seen.insert(id).second)
        return false;
    if (setting.get_read_only() || setting.get_desc().get_read_only() || setting.get_desc().get_ignore_summary())
        return false;
    const StrAsc name = escaped(setting.get_desc().get_name());
    // The first candidate with the same id decides the result, since both outcomes below return.
    for (const auto& candidate : other.get_settings()) {
        if (candidate->get_desc().get_identifier() != id)
            continue;
        // Byte for byte: StrAsc's == would ignore letter case.
        if (Tev::Tunevo::plain_setting_text(setting).compare(Tev::Tunevo::plain_setting_text(*candidate), true) == 0)
            return false;
        SharedPtr<Tev::Html::Tag> bold = page.add_tag("b");
        bold->add_tag(raw(compare_strings().format(compare_values_differ, {name.c_str()})));
        SharedPtr<Tev::Html::Tag> quote = page.add_tag("blockquote");
        // Both labels are already escaped, hence the markup flag; escaping them again would show
        // the entities as text.
        quote->add_tag(SharedPtr<Tev::Html::Tag>(new Text(this_label, "p", true)));
        setting.format_html(*quote->add_tag("blockquote"));
        quote->add_tag(SharedPtr<Tev::Html::Tag>(new Text(other_label, "p", true)));
        candidate->format_html(*quote->add_tag("blockquote"));
        return true;
    }
    // Reached only when the other summary lacks the id. The page mentions the setting, but false
    // keeps it out of the count, which covers differing values only.
    page.add_tag(raw(compare_strings().format(compare_only_in, {name.c_str(), this_label.c_str(), other_label.c_str()})));
    return false;
}

} // namespace

const Tev::LocalStringLoader& compare_strings()
{
    // Built at the first call and never deleted, so references to its strings stay valid until the
    // program ends, even in destructors of other static objects.
    static auto* section = new Tev::LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(),
                                                      "DlgConfigCompare", compare_table);
    return *section;
}

const Tev::LocalStringLoader& summary_strings()
{
    static auto* section = new Tev::LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(),
                                                      "Config Summary", summary_table);
    return *section;
}

const Tev::LocalStringLoader& browser_strings()
{
    static auto* section = new Tev::LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(),
                                                      "Configuration Browser", browser_table);
    return *section;
}

namespace {

// Thrown for a file past the limit, before anything is read.
class SummaryTooLarge : public std::runtime_error {
public:
    // failure_reason recognises this exception by its type and writes its own text, so this
    // message is not what the user reads.
    SummaryTooLarge() : std::runtime_error("The file is larger than " + std::to_string(summary_file_limit) + " bytes") {}
};

// The fields of a text the system writes as "a","b","c" (an exception's
// parts: a heading, a message, numbers).
std::vector<std::string> quoted_fields(const std::string& text)
{
    // Splitting at the quote-comma-quote sequence leaves the inner fields bare; the last one still
    // has its closing quote, which is taken off. A text without a separator gives one field, so
    // the result is never empty.
    std::vector<std::string> fields;
    const std::string separator = "\",\"";
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            std::string last = text.substr(start);
            if (!last.empty() && last.back() == '"')
                last.pop_back();
            fields.push_back(last);
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// A message inside a sentence: its first letter lower-cased unless it
// starts a word in capitals ("XML").
std::string inside_sentence(std::string text)
{
    // "Unexpected end" becomes "unexpected end", while "XML error" keeps its capitals because the
    // second letter is one too. A text of a single letter is left as it is.
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = char(text[0] - 'A' + 'a');
    // The sentence around the message brings its own punctuation.
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Tests the exception's type first and its wording last. Each branch returns a phrase that
// summary_read_failure can place after its colon.
std::string failure_reason(const std::exception& error)
{
    const auto& strings = summary_strings();
    const std::string what = error.what();
    if (const auto* parsing = dynamic_cast<const Tev::Xml::ParsingError*>(&error)) {
        // "XML Parsing Error","message","line","column"; the message may be left out.
        const std::vector<std::string> fields = quoted_fields(what);
        // Four fields mean that the message is present. With three, the second field would be the
        // line number and must not be taken for a message.
        const std::string message = fields.size() >= 4 ? inside_sentence(fields[1]) : std::string();
        // The reader counts lines from 0.
        const std::string line = std::to_string(parsing->get_line() + 1);
        if (message.empty())
            return strings.format(summary_damaged, {line.c_str()}).c_str();
        return strings.format(summary_damaged_at, {line.c_str(), message.c_str()}).c_str();
    }
    if (dynamic_cast<const SummaryTooLarge*>(&error) != nullptr)
        return strings.format(summary_too_large, {std::to_string(summary_file_limit).c_str()}).c_str();
    if (dynamic_cast<const Tev::Win32::OsException*>(&error) != nullptr) {
        // "message","code","system text": the system's text says why.
        const std::vector<std::string> fields = quoted_fields(what);
        // With fewer than three fields the first one serves as the reason; quoted_fields returns
        // at least one.
        const std::string reason = inside_sentence(fields.size() >= 3 ? fields[2] : fields.front());
        return strings.format(summary_not_opened, {reason.c_str()}).c_str();
    }
    // The summary reader's own refusals.
    if (what == "Invalid tag type")
        return strings.get_string(summary_not_a_summary).c_str();
    // These refusals are told apart by their exact wording, so a change to a thrown text must be
    // repeated here or it falls to the general case below.
    if (what == "The model number is not defined")
        return strings.get_string(summary_unknown_model).c_str();
    if (what == "Unsupported major version")
        return strings.get_string(summary_unknown_version).c_str();
    return inside_sentence(what);
}

} // namespace

StrAsc summary_read_failure(const StrAsc& path, const std::exception& error)
{
    // The named strings own the characters that c_str points to, so they must live until format
    // returns.
    const std::string name = file_name_of(path);
    const std::string reason = failure_reason(error);
    return summary_strings().format(summary_unreadable, {name.c_str(), reason.c_str()});
}

StrAsc other_model_refusal(const StrAsc& path, const StrAsc& summary_model_no, uint2 summary_type,
                           const StrAsc& device_model_no, uint2 device_type)
{
    // The model number is preferred; a type is named only when the number is empty, so type 40
    // without a number reads "device type 40". Whether the two models really differ is left to the
    // caller.
    auto model = [](const StrAsc& number, uint2 type) {
        if (number.length() != 0)
            return summary_strings().format(summary_model, {number.c_str()});
        return summary_strings().format(summary_device_type, {std::to_string(type).c_str()});
    };
    const std::string name = file_name_of(path);
    // The temporaries returned by model live until the end of this full expression, so their c_str
    // pointers stay valid throughout the format call.
    return summary_strings().format(summary_other_model, {name.c_str(), model(summary_model_no, summary_type).c_str(),
                                                          model(device_model_no, device_type).c_str()});
}

StrAsc values_left_out(const StrAsc& path, const ConfigSummary& summary)
{
    // An empty result tells the caller that there is nothing to report.
    if (summary.get_read_errors().empty())
        return StrAsc();
    std::string lines;
    for (const StrAsc& error : summary.get_read_errors()) {
        // The line break goes between errors, so none trails at the end of the list.
        if (!lines.empty())
            lines += '\n';
        lines += error.c_str();
    }
    const std::string name = file_name_of(path);
    return summary_strings().format(summary_left_out, {name.c_str(), lines.c_str()});
}

SharedPtr<ConfigSummary> read_summary_file(const StrAsc& path, const SharedPtr<Tev::Tunevo::LibraryManager>& library)
{
    try {
        Tev::Win32::FileSystemObject file(path);
        // The size is tested before the reader is constructed, and a file of exactly the limit
        // still passes. A missing path or a folder skips this test and goes on to the reader.
        if (file.get_exists() && !file.is_directory() && file.get_size() > summary_file_limit)
            throw SummaryTooLarge();
        return SharedPtr<ConfigSummary>(new ConfigSummary(path, library));
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception; without this earlier handler, running out of
        // memory would be reported as an unreadable file.
        throw;
    } catch (const std::exception& error) {
        // The original exception type is lost here, so callers have only the finished sentence in
        // what().
        throw std::runtime_error(summary_read_failure(path, error).c_str());
    }
}

StrAsc proposed_summary_name(const ConfigSummary& summary)
{
    std::ostringstream name;
    // The classic locale keeps the name independent of the user's regional settings. Model AB with
    // serial number 7 gives "AB-7-", then the timestamp's year, month and day and ".xml"; without
    // a serial number that part and its hyphen are left out.
    name.imbue(std::locale::classic());
    name << summary.get_present_model_no().c_str();
    if (summary.get_serial_no().length() != 0)
        name << '-' << summary.get_serial_no().c_str();
    summary.get_timestamp().format(name, "-%Y%m%d.xml");
    return StrAsc(name.str().c_str(), uint4(name.str().size()));
}

void summary_page(Tev::Html::Document& document, const StrAsc& path, const ConfigSummary& summary)
{
    document.add_tag(raw(browser_strings().get_string(browser_generated_from)));
    // The path is added as ordinary text, unlike the fixed markup before and after it.
    document.add_tag(SharedPtr<Tev::Html::Tag>(new Text(path)));
    document.add_tag(raw("<br>"));
    summary.format_html(document);
}

void failure_page(Tev::Html::Document& document, const std::exception& error)
{
    const StrAsc& title = browser_strings().get_string(browser_read_failure);
    // The same text serves as the document's title and as its visible heading.
    document.set_title(title.c_str());
    document.add_tag(SharedPtr<Tev::Html::Tag>(new Text(title, "h1")));
    document.add_tag(SharedPtr<Tev::Html::Tag>(new Text(StrAsc(error.what()), "p")));
}

StrAsc label_of(const StrAsc& name, bool first)
{
    // Either way the result is ready to be used as markup: a given name is escaped here, and the
    // default labels hold no special characters. Callers must not escape it again.
    if (name.length() != 0)
        return escaped(name);
    return compare_strings().get_string(first ? compare_first_label : compare_second_label);
}

void read_compared(SharedPtr<ConfigSummary>& first, SharedPtr<ConfigSummary>& second, const StrAsc& first_name,
                   const StrAsc& second_name, const SharedPtr<Tev::Tunevo::LibraryManager>& library)
{
    try {
        // A summary the caller has already loaded is kept; only an empty pointer is filled from
        // its file. When reading throws, the assignment does not happen and the pointer stays
        // empty.
        if (first == nullptr)
            first = read_summary_file(first_name, library);
        if (second == nullptr)
            second = read_summary_file(second_name, library);
    } catch (const std::exception&) {
        // The page says which summary is not valid.
    }
}

uint4 build_comparison(Tev::Html::Document& page, const SharedPtr<ConfigSummary>& first,
                       const SharedPtr<ConfigSummary>& second, const StrAsc& first_name, const StrAsc& second_name)
{
    const StrAsc label1 = label_of(first_name, true);
    const StrAsc label2 = label_of(second_name, false);
    const auto& strings = compare_strings();
    // The returned 0 also stands for summaries without differing values, so the count alone does
    // not tell whether a comparison took place.
    if (first == nullptr || second == nullptr) {
        if (first == nullptr)
            page.add_tag(raw(strings.format(compare_not_valid, {label1.c_str()})));
        if (second == nullptr)
            page.add_tag(raw(strings.format(compare_not_valid, {label2.c_str()})));
        return 0;
    }
    // Added before the type test, so loading errors are shown even when the summaries cannot be
    // compared.
    add_load_errors(page, *first, label1);
    add_load_errors(page, *second, label2);
    // Settings are matched by their numeric ids alone, so they are compared only between summaries
    // of one device type.
    if (first->get_device_type() != second->get_device_type()) {
        const StrAsc model1 = escaped(first->get_model_no());
        const StrAsc model2 = escaped(second->get_model_no());
        page.add_tag(raw(strings.format(compare_type_mismatch,
                                        {label1.c_str(), model1.c_str(), label2.c_str(), model2.c_str()})));
        return 0;
    }
    page.add_tag(SharedPtr<Tev::Html::Tag>(new Text(strings.get_string(compare_results), "h1")));
    std::set<uint2> seen;
    uint4 differences = 0;
    // If the first summary holds settings 1 and 2 and the second 2 and 3, this pass reports 1 as
    // missing from the second and compares 2. The next pass, with summaries and labels swapped,
    // skips 2 and reports 3.
    for (const auto& setting : first->get_settings())
        differences += compare_settings(page, *setting, *second, label1, label2, seen) ? 1 : 0;
    for (const auto& setting : second->get_settings())
        differences += compare_settings(page, *setting, *first, label2, label1, seen) ? 1 : 0;
    if (differences == 0)
        page.add_tag(raw(strings.get_string(compare_no_differences)));
    return differences;
}

void SummaryHistory::shown(const Tev::Win32::FileSystemObject& file)
{
    // A position of -1 stands for the newest entry. Showing a file after going back drops the
    // entries ahead: with A, B, C at position 0, showing D leaves A, D and returns to -1.
    if (position >= 0)
        entries.erase(entries.begin() + position + 1, entries.end());
    entries.push_back(file);
    position = -1;
}

int4 SummaryHistory::back_target() const
{
    // With three entries, going back from -1 gives 1, then 0, then -1, which means there is no
    // target. The method only computes the target; it does not move the position.
    if (position > 0 && std::size_t(position) < entries.size())
        return position - 1;
    // From the newest entry Back goes to the second newest; at the oldest
    // there is nothing further back.
    if (position < 0 && entries.size() >= 2)
        return int4(entries.size()) - 2;
    return -1;
}

int4 SummaryHistory::forward_target() const { return can_forward() ? position + 1 : -1; }

StrAsc SummaryHistory::selected() const
{
    // A position outside the list falls through to the newest entry, and an empty history gives an
    // empty path.
    if (position >= 0 && std::size_t(position) < entries.size())
        return entries[std::size_t(position)].get_full_path();
    if (!entries.empty())
        return entries.back().get_full_path();
    return StrAsc();
}

// Only letter case is ignored. Nothing is normalised, so a relative path and the full path of the
// same file count as different.
bool same_path(const StrAsc& one, const StrAsc& other) { return one.compare(other, false) == 0; }

} // namespace PanelSettingsEditor2
