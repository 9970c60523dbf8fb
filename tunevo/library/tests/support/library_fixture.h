// What the device library's tests share: a registry store and a user's
// language of the test's own (both put back when the object goes), for the
// choice of the library folder and the driver installer's folder.
#pragma once

#include "testsupport/temp_dir.h"

#include <string>

namespace Tev::Tunevo::Testing {

class LibraryEnvironment {
public:
    // An empty store and an English (United States) user.
    LibraryEnvironment();
    ~LibraryEnvironment();
    LibraryEnvironment(const LibraryEnvironment&) = delete;
    LibraryEnvironment& operator=(const LibraryEnvironment&) = delete;

    // A string value under the local machine's maker key.
    void set_machine_string(const char* name, const std::string& value);
    // The user's locale, such as "de_CH.UTF-8".
    void set_user_locale(const std::string& name);

private:
    Tev::Testing::TempDir store;
};

} // namespace Tev::Tunevo::Testing
