// A fresh temporary folder for one test, removed with everything in it when
// the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Tev::Testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes a file below the folder (making its parent folders) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The names of a folder's entries, sorted.
std::vector<std::string> sorted_names(const std::filesystem::path& folder);

// The user id the test runs as, and a change of a file's owner (user and
// group), which only root may make; throws std::runtime_error when it fails.
unsigned process_user();
void give_to(const std::filesystem::path& path, unsigned user_id);

} // namespace Tev::Testing
