/*
 * Hands files to a user id derived from the process's own.
 */
#include "testsupport/file_owner.h"

#include <unistd.h>

namespace Tev::Testing {

unsigned current_user_id() { return unsigned(::getuid()); }

// The offset keeps the two ids different whichever user runs the tests.
unsigned another_user_id() { return current_user_id() + 4242; }

bool give_to_another_user(const std::string& path)
{
    return ::chown(path.c_str(), uid_t(another_user_id()), ::getgid()) == 0;
}

} // namespace Tev::Testing
