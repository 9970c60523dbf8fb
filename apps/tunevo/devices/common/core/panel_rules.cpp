#include "apps/tunevo/devices/common/core/panel_rules.h"

#include "foundation/html.h"
#include "platform/files.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace DeploymentKit {

namespace {

char kit_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::filesystem::path kit_normal_path(const StrAsc& text)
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

StrAsc page_message(const StrAsc& template_text, const StrAsc& filler)
{
    std::string text(template_text.view());
    const std::string escaped(Tev::Html::escape(filler, false).view());
    const auto at = text.find("%1%");
    if (at != std::string::npos)
        text.replace(at, 3, escaped);
    return StrAsc(text.c_str(), uint4(text.size()));
}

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
    static constexpr std::string_view tag = "<body";
    std::size_t at = 0;
    for (std::size_t i = 0; i + tag.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < tag.size() && kit_lower(text[i + k]) == tag[k])
            ++k;
        if (k != tag.size())
            continue;
        // "<body>" or "<body attributes>", not "<bodyx>".
        const std::size_t after = i + tag.size();
        if (after < text.size() && text[after] != '>' && text[after] != ' ' && text[after] != '\t' &&
            text[after] != '\n' && text[after] != '\r')
            continue;
        const std::size_t close = text.find('>', after);
        if (close == std::string_view::npos)
            break;
        at = close + 1;
        break;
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

bool description_file_allowed(const StrAsc& file_name, const StrAsc& library_folder)
{
    if (library_folder.length() == 0)
        return false;
    const std::filesystem::path file = kit_normal_path(file_name);
    const std::filesystem::path folder = kit_normal_path(library_folder);
    auto f = file.begin();
    for (const auto& part : folder) {
        if (f == file.end() || *f != part)
            return false;
        ++f;
    }
    // Something inside the folder, not the folder itself.
    return f != file.end();
}

StrAsc description_help(const StrAsc& description, bool is_file, const StrAsc& library_folder)
{
    if (!is_file)
        return description;
    // A help file outside the library is not opened; a missing one is named.
    if (!description_file_allowed(description, library_folder))
        return StrAsc();
    return description_file_text(description);
}

} // namespace DeploymentKit
