// The rows every writer of a user's file meets through symbolic links: a
// link, a relative one, a chain, a dangling one, one into a folder that
// cannot be written or that is missing, and a loop. check_writes_through_links
// runs a writer over each row in a folder of its own ("shared" holds the
// file, "mine" the links; "mine/plan.plw" is written) and checks that the
// file at the end of the chain is replaced beside itself (its mode kept, a
// new one with fresh_mode), the links stay as they were, nothing is left
// beside either, and a write that cannot be made fails with the row's error
// and changes nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Tev::Testing {

// The writer writes its bytes to the path; it answers 0 when it wrote them,
// else the system's error code of the failure. is_fresh tells its bytes,
// read back at the file written, from "old bytes", those found there before.
void check_writes_through_links(const std::function<int(const std::string& path)>& write,
                                const std::function<bool(const std::string& bytes)>& is_fresh,
                                std::filesystem::perms fresh_mode);
// The same for a writer whose bytes read back as fresh.
void check_writes_through_links(const std::function<int(const std::string& path)>& write, const std::string& fresh,
                                std::filesystem::perms fresh_mode);

} // namespace Tev::Testing
