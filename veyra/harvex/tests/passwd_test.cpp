// The datalogger user file: reading its records and their faults, the default
// accounts, writing it back, the realm and line-length guards, the settings
// it needs from the installation, and its Base64 and scrambling checked
// against a Python reference written apart from the class.
#include "veyra/harvex/passwd.h"

#include "foundation/base64.h"
#include "foundation/byte_scrambler.h"
#include "foundation/exceptions.h"
#include "testsupport/env_guard.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Tev::Passwd;
using Tev::StrAsc;
using Tev::StrBin;
using Tev::Testing::bytes_from_hex;
using Tev::Testing::hex_of;

// Stand-in values of the installation's settings.
constexpr uint2 user_file_seed = 0xA5C3;
const char* const administrator_name = "keeper";

Passwd::Settings standin_settings(uint2 seed = user_file_seed)
{
    Passwd::Settings settings;
    settings.administrator = administrator_name;
    settings.seed = seed;
    return settings;
}

// A password field as the file holds it.
std::string field_of(const std::string& password, uint2 seed = user_file_seed)
{
    StrBin scrambled;
    Tev::scramble_bytes(scrambled, password.data(), uint4(password.size()), seed);
    StrAsc text;
    Tev::base64_encode(text, scrambled.data(), scrambled.length());
    return text.to_string();
}

// The accounts as "name/password/level" lines joined by "|".
std::string accounts_of(const Passwd& file)
{
    std::string text;
    for (const auto& account : file.get_accounts()) {
        if (!text.empty())
            text += "|";
        text += account.user_name.to_string() + "/" + account.password.to_string() + "/" +
                std::to_string(account.access_level);
    }
    return text;
}

std::string written(const Passwd& file)
{
    std::ostringstream out;
    file.write(out);
    return out.str();
}

TEST(PasswdDefaults, ANewFileHoldsTheAnonymousAccountAndTheAdministrator)
{
    Passwd file("first-secret", standin_settings());
    EXPECT_EQ(file.get_realm().to_string(), "Default Realm");
    EXPECT_EQ(accounts_of(file), "anonymous//3|keeper/first-secret/1");
    EXPECT_TRUE(file.get_defaults_added());
}

TEST(PasswdRead, RecordsAndTheirFaults)
{
    const std::string bob = field_of("hunter2");
    const std::string carl = field_of("pa ss:");
    // What the reader adds: anonymous first, the administrator last.
    const std::string anonymous = "anonymous//3|";
    const std::string administrator = "|keeper/init/1";
    struct Case {
        const char* name;
        std::string text;
        std::string realm;
        std::string accounts;
        bool defaults_added;
    };
    const std::vector<Case> cases = {
        {"a record without a level is read only", "Realm\r\nbob:" + bob + "\r\n", "Realm",
         anonymous + "bob/hunter2/3" + administrator, true},
        {"an empty level field is level 0", "Realm\r\nbob:" + bob + ":\r\n", "Realm",
         anonymous + "bob/hunter2/0" + administrator, true},
        {"a level above 3 drops the record", "Realm\r\nbob:" + bob + ":7\r\ncarl:" + carl + ":2\r\n", "Realm",
         anonymous + "carl/pa ss:/2" + administrator, true},
        {"a letter in the level drops the record and starts the next after it",
         "Realm\r\nbob:" + bob + ":2xcarl:" + carl + ":2\r\n", "Realm", anonymous + "carl/pa ss:/2" + administrator,
         true},
        {"a level too long for any number drops the record", "R\r\nbob:" + bob + ":00000000000000000003\r\nbob:" +
         bob + ":99999999999999999999\r\n", "R", anonymous + "bob/hunter2/3" + administrator, true},
        {"an empty file", "", "Default Realm", "anonymous//3|keeper/init/1", true},
        {"anonymous in capitals and a level-1 account need nothing added",
         "Lab\r\nANONYMOUS::3\r\nroot:" + bob + ":1\r\n", "Lab", "ANONYMOUS//3|root/hunter2/1", false},
        {"an empty realm line takes the default", "\r\nroot:" + bob + ":1\r\n", "Default Realm",
         anonymous + "root/hunter2/1", true},
        {"a realm without a line end", "Only a realm", "Only a realm", "anonymous//3|keeper/init/1", true},
        {"comments, blank lines and LF or CR line ends",
         "Realm\n# a comment: bob:x:1\n\n   # another\rbob:" + bob + ":2\rcarl:" + carl + ":1\n", "Realm",
         anonymous + "bob/hunter2/2|carl/pa ss:/1", true},
        {"a line end before the colon drops the name", "Realm\r\nbroken\r\ncarl:" + carl + ":1\r\n", "Realm",
         anonymous + "carl/pa ss:/1", true},
        {"names keep their spaces; records may share a line",
         "Realm\r\nbob smith:" + bob + ":2 carl:" + carl + ":1\r\n", "Realm",
         anonymous + "bob smith/hunter2/2|carl/pa ss:/1", true},
        {"white space inside the Base64 text is ignored",
         "Realm\r\nbob:" + bob.substr(0, 3) + " \t" + bob.substr(3) + ":2\r\n", "Realm",
         anonymous + "bob/hunter2/2" + administrator, true},
        {"the password ends at its first zero byte", "Realm\r\nbob:" + field_of(std::string("ab\0cd", 5)) + ":2\r\n",
         "Realm", anonymous + "bob/ab/2" + administrator, true},
        {"the stream's end finishes a last record with a level", "Realm\r\nroot:" + bob + ":1", "Realm",
         anonymous + "root/hunter2/1", true},
        {"the stream's end finishes a last record without a level", "Realm\r\nanonymous::3\r\nbob:" + bob, "Realm",
         "anonymous//3|bob/hunter2/3" + administrator, true},
        {"the stream's end inside a name drops it", "Realm\r\nroot:" + bob + ":1\r\nhalf", "Realm",
         anonymous + "root/hunter2/1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Passwd file("init", standin_settings());
        std::istringstream in(c.text);
        EXPECT_TRUE(file.read(in));
        EXPECT_EQ(file.get_realm().to_string(), c.realm);
        EXPECT_EQ(accounts_of(file), c.accounts);
        EXPECT_EQ(file.get_defaults_added(), c.defaults_added);
    }
}

TEST(PasswdRead, ReadingAgainReplacesWhatWasThere)
{
    Passwd file("init", standin_settings());
    std::istringstream first("First\r\nroot:" + field_of("a") + ":1\r\nbob:" + field_of("b") + ":2\r\n");
    ASSERT_TRUE(file.read(first));
    std::istringstream second("Second\r\nroot:" + field_of("c") + ":1\r\n");
    ASSERT_TRUE(file.read(second));
    EXPECT_EQ(file.get_realm().to_string(), "Second");
    EXPECT_EQ(accounts_of(file), "anonymous//3|root/c/1");
}

// Hands out its text, then fails as a broken read would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text(std::move(text)) {}

protected:
    int_type underflow() override
    {
        if (at >= text.size())
            throw std::runtime_error("the device went away");
        return traits_type::to_int_type(text[at]);
    }
    int_type uflow() override
    {
        int_type c = underflow();
        ++at;
        return c;
    }

private:
    std::string text;
    std::size_t at = 0;
};

TEST(PasswdRead, AStreamThatFailsKeepsWhatWasReadAndAddsTheDefaults)
{
    Passwd file("init", standin_settings());
    FailingBuffer buffer("Realm\r\nbob:" + field_of("hunter2") + ":2\r\ncarl:");
    std::istream in(&buffer);
    EXPECT_FALSE(file.read(in));
    EXPECT_EQ(file.get_realm().to_string(), "Realm");
    EXPECT_EQ(accounts_of(file), "anonymous//3|bob/hunter2/2|keeper/init/1");
    EXPECT_TRUE(file.get_defaults_added());
}

TEST(PasswdWrite, WritesTheRealmAndEveryAccountWithCrLf)
{
    Passwd file("init", standin_settings());
    file.set_realm("Station 4");
    file.get_accounts().push_back({"bob", "hunter2", 2});
    EXPECT_EQ(written(file), "Station 4\r\nanonymous::3\r\nkeeper:" + field_of("init") + ":1\r\nbob:" +
                                 field_of("hunter2") + ":2\r\n");
}

TEST(PasswdWrite, WritingAndReadingBackKeepsRealmAccountsOrderAndLevels)
{
    Passwd file("init", standin_settings());
    file.set_realm("Weather: north ridge");
    auto& accounts = file.get_accounts();
    accounts.clear();
    accounts.push_back({"zed", "z", 3});
    accounts.push_back({"Admin Two", "p\xE4ss\x01:#", 1});
    accounts.push_back({"off", "", 0});
    accounts.push_back({"rw", std::string(20, 'q').c_str(), 2});
    // Longer than one Base64 line: it must still read back as one record.
    accounts.push_back({"long", std::string(60, 'x').c_str(), 2});
    accounts.push_back({"anonymous", "not empty", 3});

    std::istringstream in(written(file));
    Passwd back("other", standin_settings());
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.get_realm().to_string(), "Weather: north ridge");
    EXPECT_EQ(accounts_of(back), accounts_of(file));
    EXPECT_FALSE(back.get_defaults_added());
}

TEST(PasswdRealm, LineEndsBecomeSpacesAndTheTextIsCutTo63)
{
    struct Case {
        std::string text;
        std::string realm;
    };
    std::string seventy;
    for (int i = 0; i < 70; ++i)
        seventy += char('a' + i % 26);
    seventy[10] = '\r';
    seventy[11] = '\n';
    seventy[30] = '\n';
    std::string expected = seventy.substr(0, 63);
    expected[10] = expected[11] = expected[30] = ' ';
    const std::vector<Case> cases = {
        {seventy, expected},
        {std::string(63, 'r'), std::string(63, 'r')},
        {std::string(64, 'r'), std::string(63, 'r')},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Passwd file("init", standin_settings());
        file.set_realm(c.text.c_str());
        EXPECT_EQ(file.get_realm().to_string(), c.realm);
    }
}

TEST(PasswdFits, TheNamePlusFourThirdsOfThePasswordIsAtMost58)
{
    struct Case {
        std::size_t name;
        std::size_t password;
        bool fits;
    };
    const std::vector<Case> cases = {
        {40, 14, true}, {40, 15, false}, {58, 0, true}, {59, 0, false}, {0, 44, true}, {0, 45, false}, {1, 43, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.name) + " + " + std::to_string(c.password));
        Passwd::User account{std::string(c.name, 'n').c_str(), std::string(c.password, 'p').c_str(), 2};
        EXPECT_EQ(Passwd::fits(account), c.fits);
    }
}

TEST(PasswdFindUser, ComparesWholeNamesWithoutRegardToCase)
{
    Passwd file("init", standin_settings());
    file.get_accounts().push_back({"Bob", "x", 2});
    file.get_accounts().push_back({"bob", "y", 3});
    auto found = file.find_user("BOB");
    ASSERT_NE(found, file.get_accounts().end());
    EXPECT_EQ(found->password.to_string(), "x");
    EXPECT_EQ(file.find_user("bo"), file.get_accounts().end());
    EXPECT_EQ(file.find_user("bobby"), file.get_accounts().end());
}

TEST(PasswdSettings, AreReadFromTheirFileAndRefusedWithItsNameWhenUnusable)
{
    Tev::Testing::TempDir dir;
    struct Case {
        const char* name;
        std::string content;   // empty: no file at all
        std::string administrator;
        uint2 seed;
        std::string error;     // part of the refusal; empty when read
    };
    const std::vector<Case> cases = {
        {"decimal seed", "administrator keeper\nseed 42\n", "keeper", 42, ""},
        {"hexadecimal seed, comments and spaces", "# user files\n  SEED   0xA5c3 \r\nAdministrator  boss\r\n", "boss",
         0xA5C3, ""},
        {"highest seed", "administrator keeper\nseed 65535\n", "keeper", 65535, ""},
        {"no file", "", "", 0, "cannot be read"},
        {"no administrator", "seed 1\n", "", 0, "names no administrator"},
        {"no seed", "administrator keeper\n", "", 0, "gives no seed"},
        {"seed too large", "administrator keeper\nseed 65536\n", "", 0, "not a number from 0 to 65535"},
        {"seed not a number", "administrator keeper\nseed 12ab\n", "", 0, "not a number from 0 to 65535"},
        {"administrator with a colon", "administrator kee:per\nseed 1\n", "", 0, "cannot hold"},
        {"administrator without a name", "administrator\nseed 1\n", "", 0, "cannot hold"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = dir / ("settings-" + std::to_string(index++));
        if (!c.content.empty()) {
            dir.write(path.filename().string(), c.content);
            std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        if (c.error.empty()) {
            Passwd::Settings settings = Passwd::Settings::load(path);
            EXPECT_EQ(settings.administrator.to_string(), c.administrator);
            EXPECT_EQ(settings.seed, c.seed);
            continue;
        }
        try {
            Passwd::Settings::load(path);
            ADD_FAILURE() << "not refused";
        } catch (const Tev::MsgExcept& e) {
            std::string text = e.what();
            EXPECT_NE(text.find(c.error), std::string::npos) << text;
            EXPECT_NE(text.find(path.string()), std::string::npos) << text;
            EXPECT_NE(text.find(Passwd::Settings::file_variable), std::string::npos) << text;
        }
    }
}

TEST(PasswdSettings, TheFileNamedByTheEnvironmentServesANewUserFileAndItsAbsenceRefusesIt)
{
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    std::filesystem::path path = dir.write("user-file-settings", "administrator warden\nseed 0x0101\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    env.set(Passwd::Settings::file_variable, path.string());
    Passwd file("init");
    EXPECT_EQ(accounts_of(file), "anonymous//3|warden/init/1");
    EXPECT_EQ(file.get_settings().seed, 0x0101);

    env.set(Passwd::Settings::file_variable, (dir / "missing").string());
    try {
        Passwd refused("init");
        ADD_FAILURE() << "a user file without its settings";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "missing").string()), std::string::npos) << e.what();
    }
}

TEST(PasswdSettings, AStartedFileHoldsWhatTheUserTypedReadableByTheUserAlone)
{
    Tev::Testing::TempDir dir;
    const struct {
        const char* what;
        const char* administrator;
        const char* seed;
        std::string error;   // part of the refusal; empty when taken
        uint2 value;
    } entries[] = {
        {"decimal", "keeper", "42", "", 42},
        {"hexadecimal, spaces around", " boss ", " 0xA5c3", "", 0xA5C3},
        {"no name", "", "1", "administrator", 0},
        {"a name with a space", "kee per", "1", "administrator", 0},
        {"a name with a colon", "kee:per", "1", "administrator", 0},
        {"no seed", "keeper", "", "seed", 0},
        {"a seed too large", "keeper", "65536", "seed", 0},
        {"a seed that is no number", "keeper", "12ab", "seed", 0},
    };
    int index = 0;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.what);
        if (!e.error.empty()) {
            try {
                Passwd::Settings::from_entries(e.administrator, e.seed);
                ADD_FAILURE() << "taken";
            } catch (const Tev::MsgExcept& refused) {
                EXPECT_NE(std::string(refused.what()).find(e.error), std::string::npos) << refused.what();
            }
            continue;
        }
        // The file and its folder are made; load reads back what was typed.
        const std::filesystem::path path = dir / ("made-" + std::to_string(index++)) / "tev" / "logger-user-file";
        Passwd::Settings::from_entries(e.administrator, e.seed).create_file(path);
        const Passwd::Settings read = Passwd::Settings::load(path);
        std::string typed = e.administrator;
        std::erase(typed, ' ');
        EXPECT_EQ(read.administrator.to_string(), typed);
        EXPECT_EQ(read.seed, e.value);
        using std::filesystem::perms;
        EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_read | perms::owner_write);
        EXPECT_EQ(std::filesystem::status(path.parent_path()).permissions() & perms::all, perms::owner_all);
    }

    // A file that is there is never replaced.
    const std::filesystem::path kept = dir.write("kept", "administrator chief\nseed 7\n");
    try {
        Passwd::Settings::from_entries("other", "1").create_file(kept);
        ADD_FAILURE() << "replaced";
    } catch (const Tev::MsgExcept& refused) {
        EXPECT_NE(std::string(refused.what()).find(kept.string()), std::string::npos) << refused.what();
    }
    EXPECT_EQ(Tev::Testing::read_file(kept), "administrator chief\nseed 7\n");
}

// ---- the Python reference ----

std::string reference_script() { return std::string(TEV_TEST_DIR) + "/peers/user_file_reference.py"; }

std::string hex_or_dash(const std::string& bytes) { return bytes.empty() ? "-" : hex_of(bytes); }

// The account list in the reference's line form.
std::string reference_lines(const Passwd& file)
{
    std::string lines = "realm " + hex_or_dash(file.get_realm().to_string()) + "\n";
    for (const auto& account : file.get_accounts())
        lines += "account " + hex_or_dash(account.user_name.to_string()) + " " +
                 hex_or_dash(account.password.to_string()) + " " + std::to_string(account.access_level) + "\n";
    return lines;
}

class PasswdReference : public ::testing::TestWithParam<uint2> {
protected:
    void fill(Passwd& file)
    {
        file.set_realm("Cross-check realm");
        auto& accounts = file.get_accounts();
        accounts.clear();
        accounts.push_back({"anonymous", "", 3});
        std::string every_byte;
        for (int b = 1; b < 256; b += 7)
            every_byte += char(b);
        accounts.push_back({"root", every_byte.c_str(), 1});
        for (std::size_t length = 1; length <= 13; ++length) {
            std::string password;
            for (std::size_t i = 0; i < length; ++i)
                password += char('!' + (i * 11 + length) % 90);
            accounts.push_back({("user" + std::to_string(length)).c_str(), password.c_str(), uint4(length % 4)});
        }
    }
};

TEST_P(PasswdReference, ItReadsWhatTheClassWritesAndTheClassReadsWhatItWrites)
{
    const uint2 seed = GetParam();
    const std::string seed_text = std::to_string(seed);
    Passwd file("init", standin_settings(seed));
    fill(file);

    auto read_by_reference = Tev::Testing::run_process({Tev::Testing::python_program(), reference_script(), "read",
                                                         seed_text}, written(file));
    ASSERT_EQ(read_by_reference.exit_code, 0) << read_by_reference.err;
    EXPECT_EQ(read_by_reference.out, reference_lines(file));

    auto written_by_reference = Tev::Testing::run_process({Tev::Testing::python_program(), reference_script(),
                                                            "write", seed_text}, reference_lines(file));
    ASSERT_EQ(written_by_reference.exit_code, 0) << written_by_reference.err;
    EXPECT_EQ(hex_of(written_by_reference.out), hex_of(written(file)));
    Passwd back("other", standin_settings(seed));
    std::istringstream in(written_by_reference.out);
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(reference_lines(back), reference_lines(file));
}

INSTANTIATE_TEST_SUITE_P(Seeds, PasswdReference, ::testing::Values(uint2(0), uint2(0xA5C3),
                                                                   uint2(0xFFFF), uint2(0x0180)));

} // namespace
