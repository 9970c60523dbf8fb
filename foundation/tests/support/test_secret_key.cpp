#include "foundation/tests/support/test_secret_key.h"

#include "foundation/secret_cipher.h"

namespace Tev::Testing {

TestSecretKey::TestSecretKey(bool present)
{
    path = present ? dir.write("stored-secret.key", std::string(key) + "\n") : dir / "no-such.key";
    if (present)
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    env.set(StoredSecretKey::file_variable, path.string());
}

} // namespace Tev::Testing
