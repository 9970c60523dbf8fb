#include "foundation/private_file.h"

#include "platform/files.h"

#include <filesystem>

namespace Tev {

bool replace_private_file(const StrAsc& path, std::string_view bytes)
{
    std::error_code ec;
    std::filesystem::path native(Platform::native_path(path.view()));
    if (std::filesystem::exists(native, ec))
        std::filesystem::permissions(native, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
    return Platform::replace_file(path.view(), bytes);
}

} // namespace Tev
