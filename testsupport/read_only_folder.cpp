/*
 * Makes a folder refuse writes for the life of an object, even to a process run as root. It takes
 * the write bits off the folder and, where the thread's effective set holds CAP_DAC_OVERRIDE,
 * drops that too. Capabilities belong to a thread, so the object must be destroyed on the thread
 * that made it.
 */
#include "testsupport/read_only_folder.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace Tev::Testing {

namespace {

// The raw calls act on the calling thread alone, unlike the C library's
// wrappers of the user ids.
bool get_capabilities(__user_cap_data_struct (&data)[2])
{
    // The 0 names the calling thread; version 3 spreads its 64 bits over two structs.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool set_capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

constexpr std::uint32_t override_bit = 1u << CAP_DAC_OVERRIDE;

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path& folder_) : folder(folder_)
{
    namespace fs = std::filesystem;
    old_permissions = fs::status(folder).permissions();
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    __user_cap_data_struct data[2] = {};
    if (get_capabilities(data) && (data[0].effective & override_bit) != 0) {
        old_effective[0] = data[0].effective;
        old_effective[1] = data[1].effective;
        // The permitted set keeps the right, which is what lets the destructor raise it again.
        data[0].effective &= ~override_bit;
        if (!set_capabilities(data))
            throw std::runtime_error("cannot give up the right to pass over permissions");
        dropped = true;
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (dropped) {
        __user_cap_data_struct data[2] = {};
        if (get_capabilities(data)) {
            data[0].effective = old_effective[0];
            data[1].effective = old_effective[1];
            set_capabilities(data);
        }
    }
    // With an error code, a failure such as a folder already removed does not throw out of the
    // destructor.
    std::error_code error;
    std::filesystem::permissions(folder, old_permissions, error);
}

} // namespace Tev::Testing
