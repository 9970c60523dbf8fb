#include "apps/plotwise/core/plan_sharing.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Plotwise;

std::vector<std::string> as_strings(const std::vector<StrAsc>& list)
{
    std::vector<std::string> out;
    for (const StrAsc& entry : list)
        out.emplace_back(entry.c_str());
    return out;
}

// A plan opened through a link, by its own path, through another way of
// writing that path or under another name: the recent files name each
// file once, the latest use first, as it was given.
TEST(RecentPlans, EachFileOnceWhateverPathNamedIt)
{
    Tev::Testing::TempDir dir;
    dir.write("site.plw", "x");
    dir.write("other.plw", "x");
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_symlink(dir / "site.plw", dir / "link.plw");
    auto at = [&](const std::string& name) { return (dir / name).string(); };
    const std::string site = at("site.plw");
    const std::string link = at("link.plw");
    const std::string other = at("other.plw");
    const std::string dotted = at("sub/../site.plw");
    const std::string gone = at("gone.plw");   // not there: by its own path

    struct UseCase {
        const char* name;
        std::vector<std::string> recent;
        std::string used;
        std::vector<std::string> expected;
    };
    const UseCase cases[] = {
        {"the plan through its link", {site, other}, link, {link, other}},
        {"the link's plan by its path", {link, other}, site, {site, other}},
        {"another way to write the path", {other, site}, dotted, {dotted, other}},
        {"another plan", {site}, other, {other, site}},
        {"a file not there", {gone, site}, gone, {gone, site}},
        {"the same path again", {other, site}, site, {site, other}},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StrAsc> recent;
        for (const std::string& path : c.recent)
            recent.emplace_back(path.c_str());
        EXPECT_EQ(as_strings(recent_plans_after_use(recent, StrAsc(c.used.c_str()), 9)), c.expected);
    }

    // A list stored before keeps its first entry of each file, and no
    // empty one; the bound counts the files.
    const std::vector<StrAsc> stored{StrAsc(link.c_str()), StrAsc(""), StrAsc(site.c_str()), StrAsc(other.c_str()),
                                     StrAsc(dotted.c_str()), StrAsc(gone.c_str())};
    EXPECT_EQ(as_strings(distinct_recent_plans(stored, 9)), (std::vector<std::string>{link, other, gone}));
    EXPECT_EQ(as_strings(distinct_recent_plans(stored, 2)), (std::vector<std::string>{link, other}));
}

} // namespace
