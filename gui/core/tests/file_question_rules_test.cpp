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
    // The folders kept and work are created, but the one named gone is not, so it stands for a
    // folder deleted since its last use.
    const std::string kept = (dir / "kept").string();
    const std::string work = (dir / "work").string();
    std::filesystem::create_directories(kept);
    std::filesystem::create_directories(work);
    const std::string file = dir.write("a-file.txt", "x").string();
    // This is only a name to compare with: it is expected back whether or not such a folder
    // exists, so the test does not create it.
    const std::string documents = "/home/user/Documents";
    const struct {
        const char* what;
        std::string last_used;
        std::string proposed;
        std::string expected;
    } cases[] = {
        {"a folder", kept, "", kept},
        {"a folder gone since", (dir / "gone").string(), "", documents},
        {"a file, not a folder", file, "", documents},
        {"none used yet", "", "", documents},
        {"the one used before the caller's", kept, work, kept},
        {"none used yet: the caller's folder", "", work, work},
        {"the caller's stored path of another system", "", "c:\\Quorrel\\strandview\\1.0\\", documents},
        {"a folder gone since, then the caller's", (dir / "gone").string(), work, work},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tev::Gui::question_folder(c.last_used, c.proposed, documents), c.expected) << c.what;
        // The overload without a proposed folder has to give the same answer as the full one does
        // for an empty proposal.
        if (c.proposed.empty()) {
            EXPECT_EQ(Tev::Gui::question_folder(c.last_used, documents), c.expected) << c.what;
        }
    }
}

TEST(FileQuestionRules, AFilesFolderIsAbsolute)
{
    const std::string here = std::filesystem::current_path().string();
    // The files need not exist. A ".." is resolved, so /data/plans/../summaries gives
    // /data/summaries. A bare file name gets the current folder, while an empty name stays empty.
    EXPECT_EQ(Tev::Gui::folder_of_file("/data/plans/north.plw"), "/data/plans");
    EXPECT_EQ(Tev::Gui::folder_of_file("/data/plans/../summaries/x.xml"), "/data/summaries");
    EXPECT_EQ(Tev::Gui::folder_of_file("x.xml"), here) << "never a relative folder";
    EXPECT_EQ(Tev::Gui::folder_of_file(""), "");
}

} // namespace
