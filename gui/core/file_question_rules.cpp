#include "gui/core/file_question_rules.h"

#include <filesystem>
#include <system_error>

namespace Tev::Gui {

std::string question_folder(const std::string& last_used, const std::string& documents)
{
    std::error_code error;
    if (!last_used.empty() && std::filesystem::is_directory(last_used, error))
        return last_used;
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
