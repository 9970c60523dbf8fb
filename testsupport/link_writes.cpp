/*
 * Checks that a file writer given a path that is a symbolic link writes the file behind the link
 * and leaves the link itself alone. A table describes the links, the expected target and the
 * expected error, and each row is set up in a numbered folder of its own under one temporary
 * directory. The names in both folders are noted before the writer runs and compared afterwards,
 * so stray temporary files show up as well.
 */
#include "testsupport/link_writes.h"

#include "testsupport/read_only_folder.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace Tev::Testing {

namespace {

// A row without a target expects the write to fail and the old file to keep its bytes.
struct LinkRow {
    const char* what;
    std::vector<std::pair<const char*, std::string>> links;   // in "mine": name, what it points to
    const char* target;        // the file written, below the row's folder; null: none
    bool read_only_shared;     // "shared" cannot be written
    int error;                 // 0: written
};

// Takes the row's folder because the first link is absolute and has to contain its path. The other
// links are relative and are resolved from "mine", where they lie.
std::vector<LinkRow> link_rows(const fs::path& top)
{
    const std::string shared = (top / "shared").string();
    return {
        {"a link", {{"plan.plw", shared + "/plan.plw"}}, "shared/plan.plw", false, 0},
        {"a relative link", {{"plan.plw", "../shared/plan.plw"}}, "shared/plan.plw", false, 0},
        {"a link to a link", {{"plan.plw", "other.plw"}, {"other.plw", "../shared/plan.plw"}}, "shared/plan.plw",
         false, 0},
        {"a dangling link", {{"plan.plw", "../shared/new.plw"}}, "shared/new.plw", false, 0},
        {"a link into a folder that cannot be written", {{"plan.plw", "../shared/plan.plw"}}, nullptr, true, EACCES},
        {"a dangling link into a missing folder", {{"plan.plw", "../none/new.plw"}}, nullptr, false, ENOENT},
        {"a loop of links", {{"plan.plw", "other.plw"}, {"other.plw", "plan.plw"}}, nullptr, false, ELOOP},
    };
}

} // namespace

// The writer returns 0 or an errno value. fresh_mode is expected just for a file the write
// creates: one that was there must keep the mode it had.
void check_writes_through_links(const std::function<int(const std::string& path)>& write,
                                const std::function<bool(const std::string& bytes)>& is_fresh, fs::perms fresh_mode)
{
    TempDir dir;
    const auto rw_r = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    // This call serves to count the rows. The row itself is built again below with its own folder.
    for (std::size_t row = 0; row < link_rows(dir.path()).size(); ++row) {
        const fs::path top = dir / std::to_string(row);
        const LinkRow c = link_rows(top)[row];
        SCOPED_TRACE(c.what);
        const fs::path plan = top / "shared" / "plan.plw";
        fs::create_directories(top / "mine");
        dir.write(std::to_string(row) + "/shared/plan.plw", "old bytes");
        fs::permissions(plan, rw_r);
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to, top / "mine" / name);
        const auto before_mine = sorted_names(top / "mine");
        auto shared_names = sorted_names(top / "shared");
        // A dangling link's target will be created, so its name joins the expected listing. This
        // must happen before the write, while exists() still tells the two cases apart.
        if (c.target != nullptr && !fs::exists(top / c.target))
            shared_names.push_back(fs::path(c.target).filename().string());
        std::sort(shared_names.begin(), shared_names.end());

        int failure = 0;
        {
            // The inner block limits the lock to the write, so it is gone before the checks look
            // at the folder.
            std::optional<ReadOnlyFolder> locked;
            if (c.read_only_shared)
                locked.emplace(top / "shared");
            failure = write((top / "mine" / "plan.plw").string());
        }
        EXPECT_EQ(failure, c.error) << std::strerror(failure);
        for (const auto& [name, to] : c.links) {
            // is_symlink looks at the link and does not follow it, so a writer that renames a new
            // file over the path is caught here. The test stops at that point because read_symlink
            // would throw on a plain file.
            ASSERT_TRUE(fs::is_symlink(top / "mine" / name)) << name << " is no link any more";
            EXPECT_EQ(fs::read_symlink(top / "mine" / name).string(), to);
        }
        EXPECT_EQ(sorted_names(top / "mine"), before_mine) << "something was left beside the link";
        if (c.target != nullptr) {
            EXPECT_TRUE(is_fresh(read_file(top / c.target))) << "the file written holds what the writer wrote";
            EXPECT_EQ(fs::status(top / c.target).permissions() & fs::perms::all,
                      fs::path(c.target) == "shared/plan.plw" ? rw_r : fresh_mode);
        }
        EXPECT_EQ(sorted_names(top / "shared"), shared_names) << "a temporary file was left";
        // Covers the failing rows and the one that writes new.plw: in all of them plan.plw must be
        // untouched.
        if (c.target == nullptr || fs::path(c.target) != "shared/plan.plw") {
            EXPECT_EQ(read_file(plan), "old bytes");
        }
    }
}

// For writers whose output is known byte for byte.
void check_writes_through_links(const std::function<int(const std::string& path)>& write, const std::string& fresh,
                                fs::perms fresh_mode)
{
    check_writes_through_links(
        write, [&](const std::string& bytes) { return bytes == fresh; }, fresh_mode);
}

} // namespace Tev::Testing
