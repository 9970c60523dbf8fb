// The levels of a repeating setting as the levels dialog changes them, and the
// table that shows them in a row: built on real settings of small descriptions.
#include "gui/settings_editor/core/repeat_levels.h"

#include "foundation/xml.h"
#include "tunevo/settings/setting_desc.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingDesc;

// A setting of two components (name, number) a level, with `levels` levels
// named "n0", "n1", ... numbered 0, 10, 20, ...
SharedPtr<Setting> levels_setting(const std::string& attributes, uint4 levels)
{
    const std::string xml = "<setting id='50' name='Routes' " + attributes +
                            "><string name='Host' length='16'/><uint2 name='Port'/></setting>";
    Tev::Xml::Element element{StrUni()};
    Tev::IBuffStream in(xml.data(), uint4(xml.size()));
    element.input(in);
    SharedPtr<SettingDesc> desc(new SettingDesc);
    desc->read(element, "lib");
    SharedPtr<Setting> setting(new Setting(desc));
    for (uint4 i = 0; i < levels; ++i) {
        if (setting->size() < (i + 1) * 2)   // one that does not repeat holds its level already
            setting->add_repeat();
        setting->get_component(i * 2)->set_formatted(StrAsc(("n" + std::to_string(i)).c_str()), false);
        setting->get_component(i * 2 + 1)->set_formatted(StrAsc(std::to_string(i * 10).c_str()), false);
    }
    setting->clear_has_changed();
    return setting;
}

std::string hosts(const RepeatLevels& levels)
{
    std::string out;
    for (uint4 row = 0; row < levels.levels(); ++row)
        out += std::string(levels.cell_text(int4(row), 0).c_str()) + " ";
    return out;
}

TEST(RepeatLevels, WhichButtonsASettingAllows)
{
    struct Case {
        const char* attributes;
        uint4 levels;
        bool fixed, add, edit, remove;
    };
    const Case cases[] = {
        // A fixed count: Edit only (Add and Delete are not made).
        {"repeat-count='4' fixed-repeat='true'", 4, true, false, true, false},
        {"repeat-count='4' fixed-repeat='true'", 0, true, false, false, false},
        // No levels: Edit and Delete off, Add on.
        {"repeat-count='4'", 0, false, true, false, false},
        {"repeat-count='4'", 3, false, true, true, true},
        // At the repeat count Add is off; at the minimum Delete is.
        {"repeat-count='4'", 4, false, false, true, true},
        {"repeat-count='4' min-repeat-count='2'", 2, false, true, true, false},
        {"repeat-count='4' min-repeat-count='2'", 3, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " levels " + std::to_string(c.levels));
        RepeatLevels levels(levels_setting(c.attributes, c.levels));
        EXPECT_EQ(levels.levels(), c.levels);
        EXPECT_EQ(levels.fixed(), c.fixed);
        EXPECT_EQ(levels.can_add(), c.add);
        EXPECT_EQ(levels.can_edit(), c.edit);
        EXPECT_EQ(levels.can_delete(), c.remove);
    }
}

TEST(RepeatLevels, AddInsertsAfterTheCurrentRowAndRefusesPastTheLimits)
{
    struct Case {
        const char* attributes;
        uint4 levels;
        int4 current;
        int4 new_row;
        const char* after;
    };
    const Case cases[] = {
        {"repeat-count='8'", 5, 2, 3, "n0 n1 n2 new n3 n4 "},
        {"repeat-count='8'", 0, -1, 0, "new "},
        {"repeat-count='8'", 2, -1, 2, "n0 n1 new "},   // no current row: at the end
        {"repeat-count='8'", 2, 9, 2, "n0 n1 new "},    // a row past the last
        {"repeat-count='2'", 2, 0, -1, "n0 n1 "},       // full
        {"repeat-count='4' fixed-repeat='true'", 4, 0, -1, "n0 n1 n2 n3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " current " + std::to_string(c.current));
        RepeatLevels levels(levels_setting(c.attributes, c.levels));
        SharedPtr<Setting> level = levels.new_level();
        ASSERT_EQ(level->size(), 2u);
        level->get_component(0)->set_formatted("new", false);
        EXPECT_EQ(levels.add(c.current, *level), c.new_row);
        EXPECT_EQ(hosts(levels), c.after);
    }
}

TEST(RepeatLevels, DeleteKeepsTheIndexOrTakesTheNewLastRow)
{
    struct Case {
        const char* attributes;
        uint4 levels;
        int4 current;
        int4 current_after;
        const char* after;
    };
    const Case cases[] = {
        {"repeat-count='8'", 3, 1, 1, "n0 n2 "},
        {"repeat-count='8'", 3, 2, 1, "n0 n1 "},      // the last row: the new last is current
        {"repeat-count='8'", 1, 0, -1, ""},           // the only row: none is current
        {"repeat-count='8' min-repeat-count='3'", 3, 0, -1, "n0 n1 n2 "},   // at the minimum
        {"repeat-count='4' fixed-repeat='true'", 4, 0, -1, "n0 n1 n2 n3 "},
        {"repeat-count='8'", 2, 5, -1, "n0 n1 "},     // no such row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " current " + std::to_string(c.current));
        RepeatLevels levels(levels_setting(c.attributes, c.levels));
        EXPECT_EQ(levels.remove(c.current), c.current_after);
        EXPECT_EQ(hosts(levels), c.after);
    }
}

TEST(RepeatLevels, TheLevelDialogEditsAOneLevelCopy)
{
    RepeatLevels levels(levels_setting("repeat-count='4'", 3));
    SharedPtr<Setting> copy = levels.level_copy(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 2u);
    EXPECT_FALSE(copy->get_has_changed());
    EXPECT_EQ(std::string(copy->get_component(0)->get_formatted().c_str()), "n1");
    copy->get_component(1)->set_formatted("99", false);
    // The setting is untouched until the copy is put back.
    EXPECT_EQ(std::string(levels.cell_text(1, 1).c_str()), "10");
    levels.replace(1, *copy);
    EXPECT_EQ(std::string(levels.cell_text(1, 1).c_str()), "99");
    EXPECT_EQ(hosts(levels), "n0 n1 n2 ");

    EXPECT_EQ(levels.level_copy(3), nullptr);
    EXPECT_EQ(levels.level_copy(-1), nullptr);
    EXPECT_EQ(levels.component_at(0, 2), nullptr);
    EXPECT_EQ(std::string(levels.cell_text(5, 0).c_str()), "");
}

TEST(RepeatLevels, TheGridPresentationIsABorderedTableWithABoldHeader)
{
    SharedPtr<Setting> setting = levels_setting("repeat-count='4' repeat-presentation='Grid'", 3);
    EXPECT_TRUE(grid_presentation(setting->get_desc()));
    EXPECT_FALSE(grid_presentation(levels_setting("repeat-count='4'", 1)->get_desc()));
    setting->get_component(2)->set_formatted("<b>&co", false);

    Tev::Html::Document document("");
    repeating_table(document, *setting, std::locale::classic());
    std::ostringstream html;
    document.format_start(html);
    document.format_children(html);
    document.format_end(html);
    const std::string page = html.str();

    auto count = [&page](const std::string& what) {
        std::size_t found = 0;
        for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1))
            ++found;
        return found;
    };
    EXPECT_NE(page.find("border=\"1\""), std::string::npos) << page;
    EXPECT_EQ(count("<tr"), 4u) << page;    // the header and three levels
    EXPECT_EQ(count("<td"), 8u) << page;    // two columns each
    EXPECT_EQ(count("<b>"), 2u) << page;    // the header's names only
    EXPECT_NE(page.find("Host"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;&amp;co"), std::string::npos) << page;
    EXPECT_LT(page.find("Port"), page.find("n0"));
}

} // namespace
