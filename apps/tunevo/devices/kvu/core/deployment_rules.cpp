#include "apps/tunevo/devices/kvu/core/deployment_rules.h"

#include "foundation/html.h"
#include "platform/files.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace DevKvu {

using Tev::LocalStringLoader;

namespace {

const LocalStringLoader::EnglishRow deployment_table[] = {
    {deployment_factory_defaults, "Fac&tory Defaults", nullptr},
    {deployment_factory_defaults_help,
     "<p>Click the <tt>Factory Defaults</tt> button to load factory default\nsetting values for <i>all</i> settings "
     "in the datalogger.  These setting\nvalues will not become active until you click the <tt>Apply</tt> "
     "button.</p>",
     nullptr},
    {deployment_read_file, "&Read File", nullptr},
    {deployment_read_file_help,
     "<p>Click the <tt>Read File</tt> button to read setting values that were saved\nin a previous session.  These "
     "changes will not be applied until you click on the\n<tt>Apply</tt> button.</p>",
     nullptr},
    {deployment_summary, "&Summary", nullptr},
    {deployment_summary_help,
     "<p>Click the <tt>Summary</tt> button to view a summary of the current datalogger setting\nvalues and to print "
     "and/or save them.</p>",
     nullptr},
    {deployment_apply_help,
     "<p>Click the <tt>Apply</tt> button to save any changes to datalogger settings\n(including factory defaults) "
     "and to end this session.</p>",
     nullptr},
    {deployment_cancel_help,
     "<p>Click the <tt>Cancel</tt> button to discard any changes (including factory defaults)\nand to end this "
     "session.</p>",
     nullptr},
    {deployment_summary_title, "Datalogger Current Settings", nullptr},
    {deployment_choose_summary, "Choose a Summary to Read", nullptr},
    {deployment_read_file_failed, "Read File Failed", nullptr},
    {deployment_cancelled, "Settings changes were cancelled and the session ended.", nullptr},
    {deployment_saved, "Setting changes were saved", nullptr},
    {deployment_save_failed, "Failed to save the setting changes.", nullptr},
    {deployment_failure, "Settings cancel failure: \"%1%\"", nullptr},
    {deployment_unreadable_number, "%1%: not a whole number within its limits; its previous value is kept",
     "%1% is the setting's name"},
    {0, nullptr, nullptr},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

} // namespace

const LocalStringLoader& kvu_deployment_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "KVU Deployment", deployment_table);
    return *section;
}

StrAsc unreadable_number_message(const StrAsc& component)
{
    return page_message(kvu_deployment_strings().get_string(deployment_unreadable_number), component);
}

StrAsc page_message(const StrAsc& template_text, const StrAsc& filler)
{
    std::string text(template_text.view());
    const std::string escaped(Tev::Html::escape(filler, false).view());
    const auto at = text.find("%1%");
    if (at != std::string::npos)
        text.replace(at, 3, escaped);
    return StrAsc(text.c_str(), uint4(text.size()));
}

StrAsc plain_message(const StrAsc& text) { return Tev::Html::escape(text, false); }

StrAsc messages_block(const std::vector<StrAsc>& messages)
{
    if (messages.empty())
        return {};
    StrAsc block("<font color=\"red\"><hr>\n");
    for (const StrAsc& message : messages) {
        block.append(message);
        block.append("<br>\n");
    }
    block.append("<hr></font><br>\n");
    return block;
}

StrAsc insert_messages(const StrAsc& page, const StrAsc& block)
{
    const std::string_view text = page.view();
    static constexpr std::string_view tag = "<body>";
    std::size_t at = 0;
    for (std::size_t i = 0; i + tag.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < tag.size() && lower(text[i + k]) == tag[k])
            ++k;
        if (k == tag.size()) {
            at = i + tag.size();
            break;
        }
    }
    std::string result(text.substr(0, at));
    result.append(block.view());
    result.append(text.substr(at));
    return StrAsc(result.c_str(), uint4(result.size()));
}

StrAsc description_file_text(const StrAsc& file_name)
{
    std::string bytes;
    if (!Tev::Platform::read_file(file_name.view(), bytes))
        return file_name;
    return StrAsc(bytes.c_str(), uint4(bytes.size()));
}

bool description_file_readable(const StrAsc& file_name)
{
    std::FILE* file = Tev::Platform::open_file(file_name.view(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

namespace {

std::filesystem::path normal_path(const StrAsc& text)
{
    std::string name(text.view());
    for (char& c : name)
        if (c == '\\')
            c = '/';
    std::filesystem::path path = std::filesystem::path(name).lexically_normal();
    if (path.has_parent_path() && path.filename().empty())
        path = path.parent_path();
    return path;
}

} // namespace

bool description_file_allowed(const StrAsc& file_name, const StrAsc& library_folder)
{
    if (library_folder.length() == 0)
        return false;
    const std::filesystem::path file = normal_path(file_name);
    const std::filesystem::path folder = normal_path(library_folder);
    auto f = file.begin();
    for (const auto& part : folder) {
        if (f == file.end() || *f != part)
            return false;
        ++f;
    }
    // Something inside the folder, not the folder itself.
    return f != file.end();
}

StrAsc cancel_report(bool had_changes)
{
    return had_changes ? kvu_deployment_strings().get_string(deployment_cancelled) : StrAsc();
}

StrAsc failure_report(const StrAsc& failure_text)
{
    return kvu_deployment_strings().format(deployment_failure, {failure_text.c_str()});
}

} // namespace DevKvu
