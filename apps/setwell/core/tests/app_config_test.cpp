/*
 * Tests how window placements are kept in setwell.xml and how a dialog's place on the display is
 * worked out. The file tests share a fixture with a temporary working folder: they write XML or
 * set values, let an AppConfig read or save it, and compare the entries as one line of text from
 * describe(). Several of them rely on a changed AppConfig saving itself when it goes out of scope,
 * which is why they open inner blocks before reading again. The placement tests need no file and
 * run tables of rectangles through place_dialog() and cascade_dialog().
 */
#include "apps/setwell/core/app_config.h"

#include "platform/files.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Setwell {
namespace {

// Opened as binary so that the bytes are compared as they stand on disk; a file that cannot be
// opened gives an empty string.
std::string config_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// GoogleTest builds the fixture anew for each test, so no test sees another one's file.
class SetwellConfig : public ::testing::Test {
protected:
    StrAsc work() const { return StrAsc(dir.str().c_str()); }
    std::filesystem::path file() const { return dir / "sys" / "inifiles" / "setwell.xml"; }
    void write_config(const std::string& text) const { dir.write("sys/inifiles/setwell.xml", text); }
    // Each entry becomes "key:width,height,x,y,max,sash;" with "-" in place of "max" when not
    // maximised. Entries follow the order of the map, not that of the file.
    static std::string describe(const AppConfig& config)
    {
        std::ostringstream out;
        for (const auto& [key, p] : config.get_session_params())
            out << key << ":" << p->width << "," << p->height << "," << p->x << "," << p->y << ","
                << (p->maximised ? "max" : "-") << "," << p->sash_pos << ";";
        return out.str();
    }

    Tev::Testing::TempDir dir;
};

TEST_F(SetwellConfig, PathsLieInTheWorkingFoldersIniFiles)
{
    // Nothing is written beforehand, so the folder checked at the end has to be there through the
    // constructor. The working folder goes in without a closing slash and comes back with one.
    AppConfig config(work());
    EXPECT_STREQ(config.get_work_dir().c_str(), (dir.str() + "/").c_str());
    EXPECT_STREQ(config.get_sessions_file().c_str(), (dir.str() + "/sys/inifiles/setwell.sessions").c_str());
    EXPECT_STREQ(config.get_config_file().c_str(), file().string().c_str());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sys" / "inifiles"));
}

TEST_F(SetwellConfig, ReadsWhatTheFileHoldsUpToAFailure)
{
    // A failure ends the reading but keeps the entry it happened in, with -1 for what was not yet
    // read. The rows also fix the order: height comes before width, since a missing width still
    // leaves height 7, while a bad height leaves the good width at -1. Of two keys that differ in
    // case, the later entry wins with its own spelling.
    const struct {
        const char* name;
        const char* xml;
        const char* read;
    } rows[] = {
        {"every attribute",
         "<setwell><session name='localhost_A' width='500' height='400' pos-x='10' pos-y='20' maximised='true' "
         "sash-pos='250'/></setwell>",
         "localhost_A:500,400,10,20,max,250;"},
        {"no sash-pos reads -1",
         "<setwell><session name='k' width='1' height='2' pos-x='3' pos-y='4' maximised='false'/></setwell>",
         "k:1,2,3,4,-,-1;"},
        {"the element's name in any case, others skipped",
         "<setwell><Session name='a' width='1' height='1' pos-x='1' pos-y='1' maximised='0'/><other name='x'/>"
         "<SESSION name='b' width='2' height='2' pos-x='2' pos-y='2' maximised='1'/></setwell>",
         "a:1,1,1,1,-,-1;b:2,2,2,2,max,-1;"},
        {"a missing width stops there",
         "<setwell><session name='a' width='1' height='1' pos-x='1' pos-y='1' maximised='0'/>"
         "<session name='b' height='7' pos-x='1' pos-y='1' maximised='0'/>"
         "<session name='c' width='3' height='3' pos-x='3' pos-y='3' maximised='0'/></setwell>",
         "a:1,1,1,1,-,-1;b:-1,7,-1,-1,-,-1;"},
        {"a value that does not read stops there",
         "<setwell><session name='a' width='1' height='zz' pos-x='1' pos-y='1' maximised='0'/>"
         "<session name='c' width='3' height='3' pos-x='3' pos-y='3' maximised='0'/></setwell>",
         "a:-1,-1,-1,-1,-,-1;"},
        {"keys differing in case: the later one stays",
         "<setwell><session name='srv_Ridge' width='1' height='1' pos-x='1' pos-y='1' maximised='0'/>"
         "<session name='SRV_RIDGE' width='2' height='2' pos-x='2' pos-y='2' maximised='0'/></setwell>",
         "SRV_RIDGE:2,2,2,2,-,-1;"},
        {"a file cut short keeps what came before",
         "<setwell><session name='a' width='1' height='1' pos-x='1' pos-y='1' maximised='0'/><session name='b' wi",
         "a:1,1,1,1,-,-1;b:-1,-1,-1,-1,-,-1;"},
        {"not XML", "\x01\x02garbage", ""},
        {"a non-ASCII key", "<setwell><session name='h_Br\xc3\xbc" "cke' width='1' height='1' pos-x='1' pos-y='1' "
                            "maximised='0'/></setwell>",
         "h_Br\xc3\xbc" "cke:1,1,1,1,-,-1;"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        write_config(row.xml);
        AppConfig config(work());
        EXPECT_EQ(describe(config), row.read);
        // Reading must not count as a change, even after a failure; otherwise a damaged file would
        // be overwritten just by being opened.
        EXPECT_FALSE(config.is_changed());
    }
}

TEST_F(SetwellConfig, WritesOnlyWhenSomethingChanged)
{
    // Single quotes and no XML declaration make a rewrite visible: the text would differ even with
    // equal values.
    write_config("<setwell><session name='k' width='1' height='2' pos-x='3' pos-y='4' maximised='false'/></setwell>");
    { AppConfig untouched(work()); }
    EXPECT_EQ(config_text(file()),
              "<setwell><session name='k' width='1' height='2' pos-x='3' pos-y='4' maximised='false'/></setwell>");
    {
        // The two calls spell the key differently but must reach one entry, which keeps the first
        // spelling. The arguments are x, y, width, height, while describe() puts the size first,
        // so 30, 40, 600, 500 reads back as 600,500,30,40. The block's end saves the file.
        AppConfig config(work());
        config.set_session_params(30, 40, 600, 500, true, "localhost_Ridge");
        config.set_sash_pos(220, "LOCALHOST_RIDGE");
    }
    AppConfig again(work());
    EXPECT_EQ(describe(again), "k:1,2,3,4,-,-1;localhost_Ridge:600,500,30,40,max,220;");
    const std::string written = config_text(file());
    // Searching backwards from position 0 can match at the very start only, so this checks that
    // the file begins with the declaration.
    EXPECT_EQ(written.rfind("<?xml", 0), 0u) << written;
    EXPECT_NE(written.find("sash-pos=\"-1\""), std::string::npos) << "a missing sash is written back as -1";
}

// A save killed half-way (the power gone, kill -9) leaves the file as it was.
TEST_F(SetwellConfig, ASaveKilledHalfWayLeavesTheOldFileWhole)
{
    const std::string before =
        "<setwell><session name='k' width='1' height='2' pos-x='3' pos-y='4' maximised='false'/></setwell>";
    write_config(before);
    // The block runs in a child process, so the kill leaves the test itself alive to look at the
    // file. std::exit(0) is reached just when no kill happened, and then the expected signal is
    // missing and the test fails.
    EXPECT_EXIT(
        {
            AppConfig config(work());
            config.set_session_params(30, 40, 600, 500, true, "localhost_Ridge");
            Tev::Platform::Testing::kill_next_replace_after(40);
            config.save();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(config_text(file()), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file().parent_path()))
        names.push_back(entry.path().filename().string());
    // The folder must hold the one file, so a partly written second file left beside it would fail
    // here.
    EXPECT_EQ(names, std::vector<std::string>{"setwell.xml"});
}

TEST_F(SetwellConfig, KeysReadBackAsTheyWereWhateverTheyHold)
{
    // A station's name comes from the server: control characters and all.
    const StrAsc odd_key("srv_Ridge\x01\x1f\tEnd");
    {
        // XML 1.0 has no way to hold characters such as 0x01, not even as a reference, and a bare
        // tab in an attribute is read back as a blank. The key therefore survives only if the file
        // stores it in some encoded form.
        AppConfig config(work());
        config.set_session_params(5, 6, 700, 400, false, odd_key);
    }
    AppConfig again(work());
    auto params = again.find_session_params(odd_key);
    ASSERT_NE(params.get_rep(), nullptr) << config_text(file());
    EXPECT_EQ(params->width, 700);
    // One entry proves that the key was not cut or split into a second one on the way.
    ASSERT_EQ(again.get_session_params().size(), 1u);
    EXPECT_EQ(again.get_session_params().begin()->first.compare(odd_key, true), 0);
}

TEST_F(SetwellConfig, PlacementKeepsTheSashAndMakesMissingEntries)
{
    AppConfig config(work());
    EXPECT_EQ(config.find_session_params("x_y").get_rep(), nullptr);
    // The sash is set first, on a key without an entry, so this call has to make one. The
    // placement that follows under another spelling must fill the same entry and leave the 99
    // alone.
    config.set_sash_pos(99, "x_y");
    config.set_session_params(1, 2, 3, 4, false, "X_Y");
    auto params = config.find_session_params("x_Y");
    ASSERT_NE(params.get_rep(), nullptr);
    EXPECT_EQ(params->sash_pos, 99);
    EXPECT_EQ(params->x, 1);
    EXPECT_TRUE(config.is_changed());
}

TEST_F(SetwellConfig, AnUnwritableFolderIsNotReported)
{
    // A plain file stands where the working folder should be, so no folder can be made below it.
    // The constructor has to get through this without throwing, and the failure shows in what
    // save() returns.
    dir.write("blocked", "a file where the folder would go");
    AppConfig config(StrAsc((dir / "blocked").string().c_str()));
    config.set_session_params(1, 2, 3, 4, false, "k");
    EXPECT_FALSE(config.save());
}

TEST(SetwellPlacement, OffEveryDisplayIsCentredOnTheFirst)
{
    // The display starts at y 30, which the centring has to add: a 500 by 400 dialog goes to (1280
    // - 500) / 2 = 390 and 30 + (994 - 400) / 2 = 327. A dialog wider than the display gets a
    // negative x, (1280 - 1500) / 2 = -110, and is not shrunk.
    const Rect display{0, 30, 1280, 994};
    const struct {
        const char* name;
        AppConfigHelpers::SessionParams params;
        bool on_display;
        Rect placed;
    } rows[] = {
        {"on a display: as remembered", {500, 400, 100, 200, false, -1}, true, {100, 200, 500, 400}},
        {"off: centred with its size", {500, 400, 5000, 200, false, -1}, false, {390, 327, 500, 400}},
        {"odd halves round toward zero", {501, 401, -900, -900, false, -1}, false, {389, 326, 501, 401}},
        {"nothing known: the best size is centred", {}, false, {340, 257, -1, -1}},
        {"wider than the display", {1500, 400, 9999, 0, false, -1}, false, {-110, 327, 1500, 400}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // 600 and 540 are the best size, used for centring when no size is known: (1280 - 600) / 2
        // = 340 and 30 + (994 - 540) / 2 = 257. The width and height returned stay -1 in that
        // case.
        const Rect placed = place_dialog(row.params, row.on_display, display, 600, 540);
        EXPECT_EQ(placed.x, row.placed.x);
        EXPECT_EQ(placed.y, row.placed.y);
        EXPECT_EQ(placed.width, row.placed.width);
        EXPECT_EQ(placed.height, row.placed.height);
    }
}

// A second station's dialog opened where the first one's is would hide it
// exactly: it moves a step right and down until its corner is free, and
// never past the work area's edges.
TEST(SetwellPlacement, ADialogOverAnotherMovesAStepUntilItsCornerIsFree)
{
    // The taken corners need not come in order: with (370, 287) listed before (340, 257), a single
    // pass over the list would stop on the taken (370, 287). In the fifth row a step gives 690 +
    // 600 = 1290, past the right edge at 1280, so the corner starts over at (30, 30).
    const Rect area{0, 30, 1280, 994};
    const struct {
        const char* name;
        Rect placed;
        std::vector<Point> taken;
        Point corner;
    } rows[] = {
        {"nobody there: as placed", {340, 257, 600, 540}, {}, {340, 257}},
        {"another corner: as placed", {340, 257, 600, 540}, {{100, 100}}, {340, 257}},
        {"over the first: a step on", {340, 257, 600, 540}, {{340, 257}}, {370, 287}},
        {"over two in a row: two steps", {340, 257, 600, 540}, {{370, 287}, {340, 257}}, {400, 317}},
        {"a step would leave the area: round again from its top left", {660, 454, 600, 540}, {{660, 454}}, {30, 30}},
        {"the top left taken too", {660, 454, 600, 540}, {{660, 454}, {30, 30}}, {60, 60}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Rect moved = cascade_dialog(row.placed, row.taken, area, 30);
        EXPECT_EQ(moved.x, row.corner.x);
        EXPECT_EQ(moved.y, row.corner.y);
        EXPECT_EQ(moved.width, row.placed.width);
        EXPECT_EQ(moved.height, row.placed.height);
        // Checked for each row, the moved ones and the unmoved: the right edge may be at most 1280
        // and the bottom edge at most 30 + 994 = 1024.
        EXPECT_LE(moved.x + moved.width, area.x + area.width);
        EXPECT_LE(moved.y + moved.height, area.y + area.height);
    }
}

} // namespace
} // namespace Setwell
