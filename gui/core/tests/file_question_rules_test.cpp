// Where file questions start: the folder last used while it is one, else
// the documents folder; a chosen file's folder, made absolute.
#include "gui/core/file_question_rules.h"

#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(FileQuestionRules, TheFolderLastUsedWhileItIsOneElseTheDocuments)
{
    Tev::Testing::TempDir dir;
    const std::string kept = (dir / "kept").string();
    std::filesystem::create_directories(kept);
    const std::string file = dir.write("a-file.txt", "x").string();
    const struct {
        const char* what;
        std::string last_used;
        std::string expected;
    } cases[] = {
        {"a folder", kept, kept},
        {"a folder gone since", (dir / "gone").string(), "/home/user/Documents"},
        {"a file, not a folder", file, "/home/user/Documents"},
        {"none used yet", "", "/home/user/Documents"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tev::Gui::question_folder(c.last_used, "/home/user/Documents"), c.expected) << c.what;
}

TEST(FileQuestionRules, AFilesFolderIsAbsolute)
{
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(Tev::Gui::folder_of_file("/data/plans/north.plw"), "/data/plans");
    EXPECT_EQ(Tev::Gui::folder_of_file("/data/plans/../summaries/x.xml"), "/data/summaries");
    EXPECT_EQ(Tev::Gui::folder_of_file("x.xml"), here) << "never a relative folder";
    EXPECT_EQ(Tev::Gui::folder_of_file(""), "");
}

} // namespace
