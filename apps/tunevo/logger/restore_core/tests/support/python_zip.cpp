/*
 * Builds zip archives for tests by handing name=content strings to a Python script and taking its
 * standard output as the archive's bytes. A backup is made the same way, with a generated settings
 * member put ahead of the caller's members, and is then opened from memory.
 */
#include "apps/tunevo/logger/restore_core/tests/support/python_zip.h"

#include "testsupport/process.h"

#include <gtest/gtest.h>

namespace Tev::Tunevo::Testing {

std::string python_zip(const std::vector<std::string>& members)
{
    // The script cuts each argument at its first '=', so "a.txt=x=y" gives a member a.txt holding
    // "x=y".
    auto made = Tev::Testing::run_python(
        "import io, sys, zipfile\n"
        "out = io.BytesIO()\n"
        "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for arg in sys.argv[1:]:\n"
        "        name, _, content = arg.partition('=')\n"
        "        z.writestr(name, content)\n"
        "sys.stdout.buffer.write(out.getvalue())\n",
        members);
    EXPECT_EQ(made.exit_code, 0) << made.err;
    return made.out;
}

std::string file_row(const char* remote, const char* local, const char* run_now, const char* power_up)
{
    // The values go in unescaped, so they must already fit a single-quoted XML attribute.
    return std::string("<file remote='") + remote + "' local='" + local + "' run-now='" + run_now + "' power-up='" +
           power_up + "'/>";
}

namespace {

std::vector<std::string> with_settings(const std::string& rows, std::vector<std::string> members)
{
    members.insert(members.begin(), "tunevo-settings.xml=<device-config><files>" + rows + "</files></device-config>");
    return members;
}

} // namespace

Backup::Backup(const std::string& rows, const std::vector<std::string>& members)
    : archive(zip_bytes(python_zip(with_settings(rows, members))))
{
}

} // namespace Tev::Tunevo::Testing
