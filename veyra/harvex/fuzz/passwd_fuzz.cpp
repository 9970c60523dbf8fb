// Fuzzing entry point of the datalogger user-file reader, which reads a file
// fetched from a logger or picked by the user.
//
// Input: two bytes of scrambling seed (high first), then the file. Reading
// never fails on a complete stream; afterwards the realm is one line, the
// defaults are there (an account named anonymous, one of level 1), every level
// is 0 to 3 and no name holds a colon or a line end. Written and read again,
// the file gives the same realm and accounts, unless a name starts with white
// space or "#", which a line cannot start a record with.
#include "platform/text.h"
#include "veyra/harvex/passwd.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string listing(const Tev::Passwd& file)
{
    std::string text = file.get_realm().to_string() + "\n";
    for (const auto& account : file.get_accounts())
        text += account.user_name.to_string() + "\n" + account.password.to_string() + "\n" +
                std::to_string(account.access_level) + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    Tev::Passwd::Settings settings;
    settings.administrator = "keeper";
    settings.seed = uint2((data[0] << 8) | data[1]);
    Tev::Passwd file("initial", settings);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    check(file.read(in));

    const auto& realm = file.get_realm();
    check(!realm.empty() && realm.find("\r") == realm.length() && realm.find("\n") == realm.length());
    bool anonymous = false;
    bool administrator = false;
    bool plain_names = true;
    for (const auto& account : file.get_accounts()) {
        const auto& name = account.user_name;
        check(account.access_level <= Tev::Passwd::access_read_only);
        check(name.find(":") == name.length() && name.find("\r") == name.length() && name.find("\n") == name.length());
        for (char c : account.password)
            check(c != 0);
        anonymous = anonymous || name.compare(Tev::Passwd::anonymous_name, false) == 0;
        administrator = administrator || account.access_level == Tev::Passwd::access_all;
        if (!name.empty() && (Tev::Platform::is_space(static_cast<unsigned char>(name[0])) || name[0] == '#'))
            plain_names = false;
    }
    check(anonymous && administrator);

    std::ostringstream out;
    file.write(out);
    Tev::Passwd back("other", settings);
    std::istringstream again(out.str());
    check(back.read(again));
    if (plain_names)
        check(listing(back) == listing(file));
    return 0;
}
