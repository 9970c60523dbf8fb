#include "tunevo/library/tests/support/library_fixture.h"

#include "platform/locale.h"
#include "platform/registry.h"

#include <stdexcept>

namespace Tev::Tunevo::Testing {

LibraryEnvironment::LibraryEnvironment()
{
    Platform::Testing::set_registry_folder(store.str());
    Platform::Testing::set_user_locale_name("en_US.UTF-8");
}

LibraryEnvironment::~LibraryEnvironment()
{
    Platform::Testing::set_registry_folder("");
    Platform::Testing::set_user_locale_name("");
}

void LibraryEnvironment::set_machine_string(const char* name, const std::string& value)
{
    Platform::HKEY key = nullptr;
    if (Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", Platform::KEY_WRITE, &key) != 0)
        throw std::runtime_error("the test's registry store cannot be written");
    std::string data = value + '\0';
    long result = Platform::registry_set_value(key, name, Platform::REG_SZ, data.data(), std::uint32_t(data.size()));
    Platform::registry_close_key(key);
    if (result != 0)
        throw std::runtime_error("the test's registry value cannot be set");
}

void LibraryEnvironment::set_user_locale(const std::string& name) { Platform::Testing::set_user_locale_name(name); }

} // namespace Tev::Tunevo::Testing
