#include "foundation/config_file.h"

#include "foundation/exceptions.h"
#include "foundation/trace.h"
#include "platform/files.h"

#include <filesystem>
#include <sstream>

namespace Tev::ConfigFile {

SharedPtr<Xml::Element> read(const StrAsc& path, const char16_t* root_name, std::string& bytes, bool exact_root)
{
    if (!Platform::read_file(path.view(), bytes))
        throw Win32::OsException("Unable to open INI file");
    SharedPtr<Xml::Element> root(new Xml::Element(u""));
    try {
        std::istringstream text(bytes);
        root->input(text);
    } catch (const std::exception&) {
        throw MsgExcept("Invalid INI file contents");
    }
    if (root->get_name().compare(StrUni(root_name), exact_root) != 0)
        throw MsgExcept("Invalid INI file contents");
    return root;
}

void keep_unread(const StrAsc& path, const std::string& bytes, const char* why)
{
    StrAsc bad = path;
    bad.append(".bad");
    if (replace_private(bad, bytes))
        trace(TraceCategory::config, "%s did not load completely (%s): kept as %s", path.c_str(), why, bad.c_str());
    else
        trace(TraceCategory::config, "%s did not load completely (%s) and could not be kept", path.c_str(), why);
}

bool replace_private(const StrAsc& path, std::string_view bytes)
{
    std::error_code ec;
    std::filesystem::path native(Platform::native_path(path.view()));
    if (std::filesystem::exists(native, ec))
        std::filesystem::permissions(native, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
    return Platform::replace_file(path.view(), bytes);
}

} // namespace Tev::ConfigFile
