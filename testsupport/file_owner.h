// The owner of test files: the user the tests run as, and a folder handed to
// another user, as one that someone else made first in a shared folder.
#pragma once

#include <string>

namespace Tev::Testing {

// The user id the process runs as.
unsigned current_user_id();
// The id that give_to_another_user hands files to.
unsigned another_user_id();
// Makes another user the owner of the file or folder; false when this
// process may not (it does not run as root).
bool give_to_another_user(const std::string& path);

} // namespace Tev::Testing
