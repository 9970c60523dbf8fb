// libFuzzer entry point of the login store's reader: any bytes end in the
// logins read before the first bad entry (the default login when there are
// none), never in a crash or an exception, an empty list or a maximum below
// one. Protected passwords are read under a key of the run's own.
#include "foundation/login_manager.h"
#include "foundation/secret_cipher.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// The key file, removed again when the run ends.
struct RunKey {
    std::filesystem::path file;
    RunKey()
    {
        file = std::filesystem::temp_directory_path() /
               ("tev-login-fuzz-" + std::to_string(std::random_device()()) + ".key");
        std::ofstream(file) << "TESTKEY1\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        setenv(Tev::StoredSecretKey::file_variable, file.c_str(), 1);
    }
    ~RunKey()
    {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RunKey key;
    static Tev::LoginManager store("Harvex", "4.7");
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    store.read(in);
    if (store.logins.empty() || store.max_logins < 1)
        std::abort();
    return 0;
}
