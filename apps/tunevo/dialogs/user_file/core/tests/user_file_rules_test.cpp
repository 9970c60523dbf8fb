// The user-file editor's rules as tables: the warnings that keep Apply off
// (realm, over-long records, no administrator, the initial password), the
// names Add User takes, "anonymous" in any case, the selection after a
// delete, the access-level items and the content that reads as a file.
#include "apps/tunevo/dialogs/user_file/core/user_file_rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace UserFile;
using Tev::Passwd;

namespace {

Passwd::Settings settings()
{
    Passwd::Settings made;
    made.administrator = "chief";
    made.seed = 0x1234;
    return made;
}

// A file of those accounts and no others.
Passwd file_of(const std::vector<Passwd::User>& accounts)
{
    Passwd file("chief", settings());
    file.get_accounts() = accounts;
    return file;
}

std::vector<std::string> kinds(const std::vector<std::string>& warnings)
{
    std::vector<std::string> out;
    for (const std::string& w : warnings) {
        if (w.find("realm string") != std::string::npos)
            out.push_back("realm");
        else if (w.find("too long\nto be") != std::string::npos)
            out.push_back("long " + w.substr(w.find('"') + 1, w.find('"', w.find('"') + 1) - w.find('"') - 1));
        else if (w.find("no account with administrative") != std::string::npos)
            out.push_back("no administrator");
        else if (w.find("initial password") != std::string::npos)
            out.push_back("initial " + w.substr(w.find('"') + 1, w.find('"', w.find('"') + 1) - w.find('"') - 1));
        else
            out.push_back("? " + w);
    }
    return out;
}

} // namespace

TEST(UserFileRules, WarningsFollowTheLoggersLimits)
{
    const std::string n40(40, 'n'), n38(38, 'm'), p15(15, 'p');
    const struct {
        const char* name;
        std::size_t realm;
        std::vector<Passwd::User> accounts;
        std::vector<std::string> warned;
    } rows[] = {
        {"realm of 61", 61, {{"boss", "secret", 1}}, {}},
        {"realm of 62", 62, {{"boss", "secret", 1}}, {"realm"}},
        {"40 + 15 too long", 10, {{n40.c_str(), p15.c_str(), 3}, {"boss", "secret", 1}}, {"long " + n40}},
        {"38 + 15 fits", 10, {{n38.c_str(), p15.c_str(), 3}, {"boss", "secret", 1}}, {}},
        {"no level 1", 10, {{"anonymous", "", 3}, {"boss", "secret", 2}}, {"no administrator"}},
        {"no accounts", 10, {}, {"no administrator"}},
        {"level 1 keeps the initial password", 10, {{"anonymous", "", 3}, {"chief", "chief", 1}}, {"initial chief"}},
        {"another level-1 account with it", 10, {{"boss", "chief", 1}, {"chief", "own", 1}}, {"initial boss"}},
        {"level 3 with it is no administrator", 10, {{"chief", "chief", 3}}, {"no administrator"}},
        {"a case change is a new password", 10, {{"chief", "Chief", 1}}, {}},
        {"all at once", 62, {{n40.c_str(), p15.c_str(), 2}}, {"realm", "long " + n40, "no administrator"}},
    };
    for (const auto& row : rows) {
        const Passwd file = file_of(row.accounts);
        EXPECT_EQ(kinds(user_file_warnings(file, row.realm, "chief")), row.warned) << row.name;
    }
}

TEST(UserFileRules, TheDefaultFileIsWarnedUntilItsAdministratorHasAPasswordOfItsOwn)
{
    Passwd file("chief", settings());
    EXPECT_EQ(kinds(user_file_warnings(file, file.get_realm().length(), "chief")),
              (std::vector<std::string>{"initial chief"}));
    file.find_user("chief")->password = "something else";
    EXPECT_TRUE(user_file_warnings(file, file.get_realm().length(), "chief").empty());
}

TEST(UserFileRules, NamesInWarningsAreEscaped)
{
    const Passwd file = file_of({{"<b>x&y</b>", std::string(60, 'p').c_str(), 1}});
    const std::vector<std::string> warnings = user_file_warnings(file, 0, "chief");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("&lt;b&gt;x&amp;y&lt;/b&gt;"), std::string::npos) << warnings[0];
}

TEST(UserFileRules, AddUserRefusesNamesThatExistInAnyCaseAndColons)
{
    Passwd file = file_of({{"anonymous", "", 3}, {"Boss", "x", 1}});
    const struct {
        const char* name;
        bool taken;
    } rows[] = {
        {"clerk", true}, {"ANONYMOUS", false}, {"Anonymous", false}, {"boss", false}, {"BOSS", false},
        {"", false},     {"a:b", false},       {":", false},         {"boss2", true}, {"anonymous ", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(can_add_user(file, row.name), row.taken) << row.name;
}

TEST(UserFileRules, AnonymousInAnyCaseIsKept)
{
    for (const char* name : {"anonymous", "ANONYMOUS", "AnOnYmOuS"})
        EXPECT_TRUE(is_anonymous(name)) << name;
    for (const char* name : {"anonymous1", "anon", "", " anonymous"})
        EXPECT_FALSE(is_anonymous(name)) << name;
}

TEST(UserFileRules, TheSelectionAfterADeleteStaysInTheList)
{
    const struct {
        std::size_t index, remaining;
        std::optional<std::size_t> selected;
    } rows[] = {
        {0, 0, std::nullopt}, {1, 2, 1}, {2, 2, 1}, {0, 3, 0}, {5, 3, 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(selection_after_delete(row.index, row.remaining), row.selected) << row.index << " " << row.remaining;
}

TEST(UserFileRules, TheChoiceAndTheContentRules)
{
    const auto& items = access_items();
    std::vector<std::string> labels;
    std::vector<uint4> levels;
    for (const auto& item : items) {
        labels.push_back(editor_strings().get_string(item.label).to_string());
        levels.push_back(item.level);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"none", "read only", "read write", "all"}));
    EXPECT_EQ(levels, (std::vector<uint4>{0, 3, 2, 1}));

    const struct {
        std::string bytes;
        bool readable;
    } rows[] = {
        {"", false}, {"\x0e" "realm\r\n", false}, {"realm\r\n", true}, {std::string("\0x", 2), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(readable_content(row.bytes), row.readable) << row.bytes.size();
}

TEST(UserFileRules, BadFilesReadWithoutHarm)
{
    // What the editor shows after reading these: the reader's accounts,
    // with the defaults it adds, never a crash.
    std::string many = "realm\r\n";
    for (int i = 0; i < 10000; ++i)
        many += "user" + std::to_string(i) + ":cGFzcw==:2\r\n";
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"missing fields", "realm\r\nonlyname\r\n:\r\n::\r\n"},
        {"levels above 3", "realm\r\nboss:cGFzcw==:9\r\nclerk:cGFzcw==:4\r\n"},
        {"10000 accounts", many},
        {"invalid base64", "realm\r\nboss:@@@@:1\r\n"},
        {"NUL bytes", std::string("re\0alm\r\nbo\0ss:cGFz\0cw==:1\r\n", 28)},
        {"over-long line", "realm\r\n" + std::string(100000, 'x') + ":cGFzcw==:1\r\n"},
    };
    for (const auto& row : rows) {
        Passwd file("chief", settings());
        std::istringstream in(row.content);
        file.read(in);
        EXPECT_FALSE(file.get_accounts().empty()) << row.name;
        for (const auto& account : file.get_accounts())
            EXPECT_LE(account.access_level, 3u) << row.name;
        (void)user_file_warnings(file, file.get_realm().length(), "chief");
    }
}
