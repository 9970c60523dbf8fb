#include "apps/tunevo/logger/core/program_retrieve.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace Tev::Tunevo {

StrAsc retrieve_file_name(const StrAsc& running_program, const StrAsc& last_sent)
{
    std::string_view name = running_program.view();
    const std::size_t cut = name.find_last_of(":\\/");
    if (cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    return name.empty() ? last_sent : StrAsc(name);
}

RetrieveTarget::RetrieveTarget(const StrAsc& chosen) : chosen(chosen)
{
    std::error_code error;
    for (int number = 1;; ++number) {
        std::string name = chosen.to_string() + ".part";
        if (number > 1)
            name += std::to_string(number);
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) {
            temporary = StrAsc(name.c_str());
            break;
        }
    }
}

RetrieveTarget::~RetrieveTarget()
{
    if (!kept) {
        std::error_code error;
        std::filesystem::remove(temporary.to_string(), error);
    }
}

std::optional<StrAsc> RetrieveTarget::keep()
{
    std::error_code error;
    std::filesystem::rename(temporary.to_string(), chosen.to_string(), error);
    if (error) {
        const std::string reason = error.message();
        std::filesystem::remove(temporary.to_string(), error);
        return StrAsc(reason.c_str());
    }
    kept = true;
    return std::nullopt;
}

} // namespace Tev::Tunevo
