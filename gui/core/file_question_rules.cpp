#include "gui/core/file_question_rules.h"

#include <filesystem>
#include <system_error>

namespace Tev::Gui {

namespace {

bool is_folder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

std::string question_folder(const std::string& last_used, const std::string& documents)
{
    return question_folder(last_used, std::string(), documents);
}

std::string question_folder(const std::string& last_used, const std::string& proposed, const std::string& documents)
{
    if (is_folder(last_used))
        return last_used;
    if (is_folder(proposed))
        return proposed;
    return documents;
}

std::string folder_of_file(const std::string& file)
{
    if (file.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(file), error);
    if (error)
        return {};
    return absolute.lexically_normal().parent_path().string();
}

} // namespace Tev::Gui
