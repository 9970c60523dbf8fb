// A folder that cannot be written while the object lives, as a user meets
// one: its permission bits lose every write bit, and a process running as
// root, which passes over permission bits, gives up that right on the
// calling thread meanwhile (the tests' file work happens on that thread).
// Both come back after.
#pragma once

#include <cstdint>
#include <filesystem>

namespace Tev::Testing {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder;
    std::filesystem::perms old_permissions;
    bool dropped = false;
    std::uint32_t old_effective[2] = {};
};

} // namespace Tev::Testing
