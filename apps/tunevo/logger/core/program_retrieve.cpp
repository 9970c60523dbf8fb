/*
 * Suggests a name for a retrieved program and looks after the temporary file it is received into:
 * the constructor picks a free name beside the target, keep installs the file, and the destructor
 * removes it unless keep succeeded.
 */
#include "apps/tunevo/logger/core/program_retrieve.h"

#include "platform/files.h"
#include "platform/last_error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace Tev::Tunevo {

StrAsc retrieve_file_name(const StrAsc& running_program, const StrAsc& last_sent)
{
    std::string_view name = running_program.view();
    // "CPU:prog.cr1" gives "prog.cr1"; a name that ends in a separator leaves nothing, so
    // last_sent is used.
    const std::size_t cut = name.find_last_of(":\\/");
    if (cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    return name.empty() ? last_sent : StrAsc(name);
}

RetrieveTarget::RetrieveTarget(const StrAsc& chosen) : chosen(chosen)
{
    std::string target = Platform::write_target(chosen.view());
    if (target.empty()) {
        // Held back until keep, which returns it without trying to install.
        unresolved = int(Platform::get_last_error());
        target = Platform::native_path(chosen.view());
    }
    std::error_code error;
    for (int number = 1;; ++number) {
        std::string name = target + ".part";
        if (number > 1)
            name += std::to_string(number);
        // Tries ".part", then ".part2", ".part3" and so on. Links are not followed, so a dangling
        // link also counts as taken.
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

std::optional<std::error_code> RetrieveTarget::keep()
{
    std::error_code failure;
    if (unresolved != 0)
        failure = std::error_code(unresolved, std::system_category());
    else if (!Platform::install_temporary(temporary.view(), chosen.view()))
        failure = std::error_code(int(Platform::get_last_error()), std::system_category());
    if (failure) {
        std::error_code error;
        std::filesystem::remove(temporary.to_string(), error);
        return failure;
    }
    // Stops the destructor from removing anything under the temporary name.
    kept = true;
    return std::nullopt;
}

} // namespace Tev::Tunevo
