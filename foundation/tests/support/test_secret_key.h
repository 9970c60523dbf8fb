// A stored-secret key for one test: a key file of its own in a temporary
// folder, named by TEV_STORED_SECRET_KEY_FILE while the object lives, so the
// test never depends on the key of the user who runs it. The process's
// cipher keeps the first key it reads, and CTest runs each test in a process
// of its own.
#pragma once

#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <filesystem>

namespace Tev::Testing {

class TestSecretKey {
public:
    // The key written to the file.
    static constexpr const char* key = "TESTKEY1";

    // present false names a file that does not exist: no key is set up.
    explicit TestSecretKey(bool present = true);

    const std::filesystem::path& file() const { return path; }

private:
    TempDir dir;
    EnvGuard env;
    std::filesystem::path path;
};

} // namespace Tev::Testing
