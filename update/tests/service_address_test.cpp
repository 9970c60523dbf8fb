/*
 * Checks how ServiceAddress reads its settings file, what its errors say, and how an address set
 * for the process takes precedence. The fixture writes a file into a temporary folder and points
 * the environment variable at it, so the user's own settings play no part. Addresses set with
 * ServiceAddress::set outlast a single case, so a case that sets one has to clear it again.
 */
#include "update/service_address.h"

#include "foundation/exceptions.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::SoftwareUpdate;

namespace {

// Each case reads a settings file of its own.
class ServiceAddressFile : public ::testing::Test {
protected:
    // May be called repeatedly within a case: the same file name is written each time, and the
    // next get sees the new content because nothing is cached.
    void use(const std::string& content)
    {
        env.set(ServiceAddress::file_variable, dir.write("update-service", content).string());
    }

    // An empty result means that get succeeded. Just MsgExcept is caught, so an exception of
    // another type fails the case.
    std::string error_of(int selector)
    {
        try {
            ServiceAddress::get(selector);
        } catch (const MsgExcept& e) {
            return e.what();
        }
        return "";
    }

    // Declared before env, so the folder is destroyed after it.
    Testing::TempDir dir;
    Testing::EnvGuard env;
};

} // namespace

TEST_F(ServiceAddressFile, LinesNameTheSelectors)
{
    // The first address line has leading blanks, a trailing "/" and a "\r\n" end, all of which
    // must go. The two staging lines differ in letter case and still count as the same name.
    use("# addresses of the update service\n"
        "\n"
        "  Production   https://updates.example.net:8443/  \r\n"
        "development http://127.0.0.1:8080\n"
        "staging https://old.example.net\n"
        "STAGING https://staging.example.net\n");
    EXPECT_EQ(ServiceAddress::get(server_production), "https://updates.example.net:8443")
        << "names ignore case; blanks and the trailing / go";
    EXPECT_EQ(ServiceAddress::get(server_development), "http://127.0.0.1:8080");
    EXPECT_EQ(ServiceAddress::get(server_staging), "https://staging.example.net") << "the later line wins";
}

TEST_F(ServiceAddressFile, MissingOrUnusableAddressesAreNamed)
{
    // The first two rows have no line for production, as a commented one does not count. The
    // others have such a line with an unusable value: none at all, another scheme, no scheme, or
    // no host.
    struct Row {
        const char* content;
        const char* error;
    } rows[] = {
        {"development http://127.0.0.1:8080\n", "names no the update service's production address"},
        {"# production https://commented.example\n", "names no the update service's production address"},
        {"production\n", "is not an http or https address"},
        {"production ftp://files.example.net\n", "is not an http or https address"},
        {"production updates.example.net\n", "is not an http or https address"},
        {"production https://\n", "is not an http or https address"},
    };
    for (const Row& row : rows) {
        use(row.content);
        std::string error = error_of(server_production);
        EXPECT_NE(error.find(row.error), std::string::npos) << row.content << " gave: " << error;
        EXPECT_NE(error.find((dir / "update-service").string()), std::string::npos) << "the file is named";
    }
    // Nothing was written under this name, so reading fails before any line is looked at.
    env.set(ServiceAddress::file_variable, (dir / "absent").string());
    std::string error = error_of(server_production);
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    EXPECT_NE(error.find(ServiceAddress::file_variable), std::string::npos) << "says how to name another file";
    // The valid selectors are 0 to 2, so 3 is the first value past the end.
    EXPECT_NE(error_of(3), "") << "no such selector";
}

TEST_F(ServiceAddressFile, AnAddressSetForTheProcessComesFirst)
{
    use("production https://from-file.example\n");
    ServiceAddress::set(server_production, "https://set.example:444/");
    EXPECT_EQ(ServiceAddress::get(server_production), "https://set.example:444");
    // The scheme is neither http nor https, so set throws before it stores anything.
    EXPECT_THROW(ServiceAddress::set(server_production, "mailto:someone"), MsgExcept);
    EXPECT_EQ(ServiceAddress::get(server_production), "https://set.example:444") << "a refused one changes nothing";
    // Besides testing the way back to the file, this removes the setting, which would otherwise
    // hide the files of later cases in the same process.
    ServiceAddress::set(server_production, "");
    EXPECT_EQ(ServiceAddress::get(server_production), "https://from-file.example") << "back to the file";
    // A negative selector has to be refused before it is used as an array index.
    EXPECT_THROW(ServiceAddress::set(-1, "https://x.example"), MsgExcept);
}
