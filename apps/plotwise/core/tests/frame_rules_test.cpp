#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/core/plotwise_texts.h"

#include "testsupport/env_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace Plotwise;

TEST(ZoomBox, TextTypedIntoTheBox)
{
    struct Case {
        const char* text;
        std::optional<double> scale;
    };
    const Case cases[] = {
        {"250%", 2.5},   {"250", 2.5},      {" 250 %", std::nullopt}, {"100%", 1.0}, {"12.5%", 0.125},
        {"0", 0.0},      {"1%%", std::nullopt}, {"25x", std::nullopt},  {"inf", std::nullopt},
        {"nan", std::nullopt}, {"", std::nullopt}, {"%", std::nullopt}, {"1e400", std::nullopt},
        {"5%0", 0.05},   {"  75", 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> got = parse_zoom_text(std::string_view(c.text));
        ASSERT_EQ(got.has_value(), c.scale.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.scale);
        }
    }
    // The box holds wide text; anything beyond ASCII is no number.
    EXPECT_EQ(parse_zoom_text(std::u16string_view(u"250%")), 2.5);
    EXPECT_FALSE(parse_zoom_text(std::u16string_view(u"２５０")).has_value());
}

TEST(ZoomBox, StepsAndLabels)
{
    struct Case {
        double scale;
        double in;
        double out;
    };
    const Case cases[] = {
        {1.1, 1.25, 1.0}, {1.0, 1.25, 0.5}, {64.0, 64.0, 32.0}, {0.25, 0.5, 0.25},
        {0.01, 0.25, 0.01}, {100.0, 100.0, 64.0}, {3.0, 4.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(zoom_step(c.scale, true), c.in);
        EXPECT_EQ(zoom_step(c.scale, false), c.out);
    }
    struct Label {
        double scale;
        const char* text;
    };
    const Label labels[] = {{0.333, "33%"}, {2.5, "250%"}, {0.01, "1%"}, {64.0, "6400%"}, {1.006, "101%"}};
    for (const Label& l : labels)
        EXPECT_STREQ(zoom_label(l.scale).c_str(), l.text) << l.scale;
    // Every step's label is what the box shows for its scale.
    for (const ZoomStep& step : zoom_steps())
        EXPECT_STREQ(zoom_label(step.scale).c_str(), step.label);
}

TEST(FrameTitle, NewAndSavedPlans)
{
    EXPECT_STREQ(frame_title("").c_str(), "Plotwise 2.15 - [New Model]");
    EXPECT_STREQ(frame_title("/home/u/Plans/site.plw").c_str(), "Plotwise 2.15 - [/home/u/Plans/site.plw]");
}

TEST(StartupFile, ArgumentThenRecentThenGettingStarted)
{
    struct Case {
        std::vector<StrAsc> arguments;
        std::vector<StrAsc> recent;
        bool no_config;
        StartupChoice::Kind kind;
        const char* file;
    };
    const Case cases[] = {
        {{"a.plw"}, {"r.plw"}, true, StartupChoice::open_file, "a.plw"},
        {{"a.plw", "b.plw"}, {}, false, StartupChoice::open_file, "a.plw"},
        {{}, {"r.plw", "s.plw"}, true, StartupChoice::open_file, "r.plw"},
        {{}, {}, true, StartupChoice::getting_started, ""},
        {{}, {}, false, StartupChoice::nothing, ""},
    };
    for (const Case& c : cases) {
        StartupChoice choice = choose_startup(c.arguments, c.recent, c.no_config);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_STREQ(choice.file.c_str(), c.file);
    }
}

TEST(PlanDialogFolder, TheLastPlansFolderElseTheDocuments)
{
    Tev::Testing::TempDir dir;
    const std::string plans = (dir / "plans").string();
    std::filesystem::create_directories(plans);
    struct FolderCase {
        std::vector<std::string> recent;
        std::string expected;
    };
    const FolderCase cases[] = {
        {{plans + "/north.plw", "/elsewhere/a.plw"}, plans},
        {{plans + "/not-yet-saved.plw"}, plans},   // the file need not exist, its folder does
        {{(dir / "gone" / "north.plw").string(), plans + "/north.plw"}, "/home/user/Documents"},
        {{""}, "/home/user/Documents"},
        {{}, "/home/user/Documents"},
    };
    for (const FolderCase& c : cases) {
        std::vector<StrAsc> recent;
        for (const std::string& file : c.recent)
            recent.push_back(StrAsc(file.c_str()));
        EXPECT_EQ(std::string(plan_dialog_folder(recent, "/home/user/Documents").c_str()), c.expected)
            << (c.recent.empty() ? std::string("no recent file") : c.recent.front());
    }
}

TEST(ServerLibrary, DebugLibraryOnlyInsideTheFolder)
{
    Tev::Testing::TempDir with_debug;
    with_debug.write("libruzarovo3d.so", "x");
    Tev::Testing::TempDir without_debug;
    struct Case {
        std::string folder;
        std::string expected;
    };
    const Case cases[] = {
        {"", "ruzarovo3.dll"},
        {without_debug.str(), "ruzarovo3.dll"},
        {with_debug.str(), with_debug.str() + "\\ruzarovo3d.dll"},
        {with_debug.str() + "/", with_debug.str() + "/ruzarovo3d.dll"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(server_library_name(StrAsc(c.folder.c_str())).c_str()), c.expected) << c.folder;
}

TEST(Identifiers, TypeCodesAndEventIds)
{
    EXPECT_FALSE(type_code_fits(0));
    EXPECT_TRUE(type_code_fits(1));
    EXPECT_TRUE(type_code_fits(121));
    EXPECT_FALSE(type_code_fits(122));
    EXPECT_FALSE(type_code_fits(1001));

    auto result = Tev::Testing::run_python(
        "import zlib\nfor n in ('LoadFileEvent', 'UpdateSelectionEvent', 'delay_read_app_info_event_id'):\n"
        "    print(zlib.crc32(n.encode()))\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    auto lines = Tev::Testing::lines_of(result.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::to_string(load_file_event_id), lines[0]);
    EXPECT_EQ(std::to_string(update_selection_event_id), lines[1]);
    EXPECT_EQ(std::to_string(delay_read_app_info_event_id), lines[2]);
}

// The tools that join two stations cannot act in a plan of fewer than two
// and say so; with two they act, and the other tools never need a note.
TEST(ToolNote, ToolsThatCannotActYet)
{
    struct ToolNoteCase {
        int tool;
        std::size_t stations;
        std::optional<uint4> note;
    };
    const ToolNoteCase cases[] = {
        {link_tool_id, 0, frame_link_tool_needs_stations},
        {link_tool_id, 1, frame_link_tool_needs_stations},
        {link_tool_id, 2, std::nullopt},
        {activity_tool_id, 0, frame_activity_tool_needs_stations},
        {activity_tool_id, 1, frame_activity_tool_needs_stations},
        {activity_tool_id, 30, std::nullopt},
        {hand_tool_id, 0, std::nullopt},
        {first_device_tool + 1, 0, std::nullopt},
    };
    for (const ToolNoteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + " with " + std::to_string(c.stations));
        EXPECT_EQ(tool_note(c.tool, c.stations), c.note);
    }
}

} // namespace
