// The settings editor over the SE100 fixture device (an emulated session
// from its summary) under Xvfb: rows that follow their enable expressions,
// and repeating settings shown as text or as a table, edited through the
// levels dialog and the level dialog (modal and nested modal dialogs
// answered through the toolkit's test hook, shown for their screenshots).
#include "gui/html_window.h"
#include "gui/settings_editor/repeating.h"
#include "gui/settings_editor/tests/support/se100_editor.h"
#include "gui/settings_editor/text_editors.h"
#include "tunevo/settings/manager/validate_factory.h"

#include <wx/grid.h>

namespace {

using namespace PanelSettingsEditor2;
using PanelSettingsEditor2::Testing::OnModal;
using PanelSettingsEditor2::Testing::shoot;
using Tev::Gui::make_str_asc;
using Tev::Testing::pump_until;

template <typename Dialog>
using OnDialog = OnModal<Dialog>;

class LevelsJourneys : public PanelSettingsEditor2::Testing::Se100Editor {
protected:
    void SetUp() override { open(); }

    std::string setting_text(uint2 id)
    {
        return std::string(Tev::Tunevo::plain_setting_text(*manager->get_setting(id)).c_str());
    }
    static std::string cell(DlgRepeatingLevels& dialog, int row, int column)
    {
        return std::string(make_str_asc(dialog.get_grid()->GetCellValue(row, column)).c_str());
    }
};

TEST_F(LevelsJourneys, RowsFollowTheirEnableExpressionsAfterEditsElsewhere)
{
    struct Expected {
        const char* row;
        bool enabled;
    };
    // Logging is on and the clock source is GPS in the fixture.
    for (const Expected& e : {Expected{"Log Interval", true}, Expected{"GPS Port", true},
                              Expected{"Low Threshold", false}, Expected{"High Threshold", true},
                              Expected{"Spare Channel", true}}) {
        EXPECT_EQ(row<CompEditorBase>(e.row).is_enabled(), e.enabled) << e.row;
    }
    auto* interval = row<IntegerEditor>("Log Interval").get_spin();
    EXPECT_TRUE(interval->IsEnabled());

    // Logging switched off on the Main page: the interval greys out, and
    // the expression that does not parse keeps its row on.
    auto& logging = row<BoolEditor>("Logging Enabled");
    choose(logging, wxS("False"));
    ASSERT_TRUE(pump_until([&] { return !interval->IsEnabled(); }));
    EXPECT_TRUE(row<CompEditorBase>("Spare Channel").is_enabled());
    Tev::Testing::save_screenshot(frame, "interval_disabled");
    // The search offers enabled rows only.
    editor->find("Log Interval", false);
    for (auto& match : editor->get_matches())
        EXPECT_NE(std::string(match->get_name().c_str()), "Log Interval");

    choose(logging, wxS("True"));
    ASSERT_TRUE(pump_until([&] { return interval->IsEnabled(); }));

    // SettingVal follows a choice on another page.
    show_page("Clock");
    choose(row<ChoiceEditor>("Clock Source"), wxS("Radio"));
    ASSERT_TRUE(pump_until([&] { return !row<CompEditorBase>("GPS Port").is_enabled(); }));
    Tev::Testing::save_screenshot(frame, "gps_port_disabled");

    // CompPos: only the first threshold is off, whatever changes.
    show_page("Lists");
    EXPECT_FALSE(row<CompEditorBase>("Low Threshold").is_enabled());
    EXPECT_TRUE(row<CompEditorBase>("High Threshold").is_enabled());
    Tev::Testing::save_screenshot(frame, "lists_page");
}

TEST_F(LevelsJourneys, TextAndTablePresentations)
{
    show_page("Lists");
    auto& routes = row<RepeatingEditor>("Routes");
    ASSERT_NE(routes.get_text(), nullptr);
    EXPECT_EQ(routes.get_grid(), nullptr);
    ASSERT_NE(routes.get_edit(), nullptr);
    const std::string text(make_str_asc(routes.get_text()->GetValue()).c_str());
    EXPECT_NE(text.find("alpha"), std::string::npos) << text;
    EXPECT_NE(text.find("epsilon"), std::string::npos) << text;
    EXPECT_GE(routes.get_text()->GetSize().GetHeight(), 75);

    auto& calibration = row<RepeatingEditor>("Calibration");
    ASSERT_NE(calibration.get_grid(), nullptr);
    EXPECT_EQ(calibration.get_text(), nullptr);
    const std::string page(make_str_asc(calibration.get_grid_page()).c_str());
    EXPECT_NE(page.find("border=\"1\""), std::string::npos) << page;
    EXPECT_NE(page.find("<b>"), std::string::npos) << page;
    EXPECT_LT(page.find("Offset"), page.find("-2")) << page;
    EXPECT_GE(calibration.get_grid()->GetSize().GetHeight(), 200);

    // A read-only list has no Edit button.
    show_page("Network");
    auto& networks = row<RepeatingEditor>("Wi-Fi Networks");
    EXPECT_EQ(networks.get_edit(), nullptr);
    ASSERT_NE(networks.get_text(), nullptr);
    EXPECT_NE(std::string(make_str_asc(networks.get_text()->GetValue()).c_str()).find("<ridge> & co"),
              std::string::npos);
    Tev::Testing::save_screenshot(frame, "network_page");
    show_page("Lists");
    Tev::Testing::save_screenshot(frame, "lists_page");
}

TEST_F(LevelsJourneys, AddEditAndDeleteFollowTheRulesAndOkMarksTheRow)
{
    show_page("Lists");
    auto& routes = row<RepeatingEditor>("Routes");
    const std::string before = setting_text(60);
    {
        wxTEST_DIALOG(routes.edit_levels(), OnDialog<DlgRepeatingLevels>([&](DlgRepeatingLevels& dialog) {
            EXPECT_EQ(dialog.get_grid()->GetNumberRows(), 5);
            EXPECT_EQ(cell(dialog, 2, 0), "gamma");
            // Add after row 2: the new level is row 3 and current.
            dialog.get_grid()->SetGridCursor(2, 0);
            {
                wxTEST_DIALOG(dialog.add_level(), OnDialog<DlgRepeatLevel>([&](DlgRepeatLevel& level) {
                    EXPECT_EQ(level.get_editors().size(), 2u);
                    auto* host = dynamic_cast<StringEditor*>(level.get_editors().front().get_rep());
                    EXPECT_NE(host, nullptr);
                    if (host != nullptr)
                        host->get_text()->SetValue(wxS("zeta"));
                    shoot(level, "level_dialog_add");
                    return wxID_OK;
                }));
            }
            EXPECT_EQ(dialog.get_grid()->GetNumberRows(), 6);
            EXPECT_EQ(dialog.get_grid()->GetGridCursorRow(), 3);
            EXPECT_EQ(cell(dialog, 3, 0), "zeta");
            EXPECT_EQ(cell(dialog, 4, 0), "delta");

            // Cancel in the level dialog leaves the grid as it was.
            {
                wxTEST_DIALOG(dialog.edit_level(0), OnDialog<DlgRepeatLevel>([&](DlgRepeatLevel& level) {
                    auto* host = dynamic_cast<StringEditor*>(level.get_editors().front().get_rep());
                    if (host != nullptr)
                        host->get_text()->SetValue(wxS("thrown away"));
                    return wxID_CANCEL;
                }));
            }
            EXPECT_EQ(cell(dialog, 3, 0), "zeta");

            // Delete on the last row: the new last row is current.
            dialog.get_grid()->SetGridCursor(5, 0);
            dialog.delete_level();
            EXPECT_EQ(dialog.get_grid()->GetNumberRows(), 5);
            EXPECT_EQ(dialog.get_grid()->GetGridCursorRow(), 4);
            shoot(dialog, "levels_dialog");
            return wxID_OK;
        }));
    }
    EXPECT_NE(setting_text(60), before);
    EXPECT_NE(setting_text(60).find("zeta"), std::string::npos);
    EXPECT_EQ(setting_text(60).find("epsilon"), std::string::npos);
    EXPECT_EQ(status_of("Routes"), "*");
    EXPECT_NE(std::string(make_str_asc(routes.get_text()->GetValue()).c_str()).find("zeta"), std::string::npos);
    EXPECT_TRUE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
    Tev::Testing::save_screenshot(frame, "routes_changed");
}

TEST_F(LevelsJourneys, CancelLeavesTheSettingAsItWasAfterSeveralEdits)
{
    show_page("Lists");
    auto& routes = row<RepeatingEditor>("Routes");
    const std::string before = setting_text(60);
    {
        wxTEST_DIALOG(routes.edit_levels(), OnDialog<DlgRepeatingLevels>([&](DlgRepeatingLevels& dialog) {
            dialog.get_grid()->SetGridCursor(0, 0);
            dialog.delete_level();
            dialog.delete_level();
            {
                wxTEST_DIALOG(dialog.add_level(), OnDialog<DlgRepeatLevel>([](DlgRepeatLevel&) { return wxID_OK; }));
            }
            EXPECT_EQ(dialog.get_grid()->GetNumberRows(), 4);
            return wxID_CANCEL;
        }));
    }
    EXPECT_EQ(setting_text(60), before);
    EXPECT_EQ(status_of("Routes"), "");
    EXPECT_FALSE(manager->has_changes());
}

TEST_F(LevelsJourneys, TheLimitsOfTheLevels)
{
    show_page("Lists");
    // A fixed count: OK, Cancel and Edit only; Insert and Delete do nothing.
    {
        wxTEST_DIALOG(row<RepeatingEditor>("Calibration").edit_levels(),
                      OnDialog<DlgRepeatingLevels>([&](DlgRepeatingLevels& dialog) {
                          EXPECT_EQ(dialog.get_button(DlgRepeatingLevels::id_add), nullptr);
                          EXPECT_EQ(dialog.get_button(DlgRepeatingLevels::id_delete), nullptr);
                          EXPECT_NE(dialog.get_button(DlgRepeatingLevels::id_edit), nullptr);
                          dialog.Show();
                          dialog.get_grid()->SetFocus();
                          dialog.get_grid()->SetGridCursor(1, 0);
                          EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
                          input.key(dialog.get_grid(), WXK_DELETE);
                          input.key(dialog.get_grid(), WXK_INSERT);
                          EXPECT_TRUE(pump_until([&] { return dialog.get_grid()->GetNumberRows() == 4; })) << dialog.get_grid()->GetNumberRows();
                          EXPECT_EQ(dialog.get_grid()->GetNumberRows(), 4);
                          Tev::Testing::save_screenshot(&dialog, "fixed_levels");
                          dialog.Hide();
                          return wxID_CANCEL;
                      }));
    }
    // Down to the minimum of one level: Delete turns off; then none can go.
    {
        wxTEST_DIALOG(row<RepeatingEditor>("Routes").edit_levels(),
                      OnDialog<DlgRepeatingLevels>([&](DlgRepeatingLevels& dialog) {
                          auto* remove = dialog.get_button(DlgRepeatingLevels::id_delete);
                          for (int i = 0; i < 4; ++i) {
                              EXPECT_TRUE(remove->IsEnabled());
                              dialog.delete_level();
                          }
                          EXPECT_EQ(dialog.get_grid()->GetNumberRows(), 1);
                          EXPECT_FALSE(remove->IsEnabled());
                          dialog.delete_level();
                          EXPECT_EQ(dialog.get_grid()->GetNumberRows(), 1);
                          return wxID_CANCEL;
                      }));
    }
}

TEST_F(LevelsJourneys, InsertAndDeleteKeysAddAndRemoveLevelsOfAFreeList)
{
    show_page("Lists");
    {
        wxTEST_DIALOG(row<RepeatingEditor>("Routes").edit_levels(),
                      OnDialog<DlgRepeatingLevels>([&](DlgRepeatingLevels& dialog) {
                          dialog.Show();
                          dialog.get_grid()->SetFocus();
                          dialog.get_grid()->SetGridCursor(0, 0);
                          EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
                          input.key(dialog.get_grid(), WXK_DELETE);
                          EXPECT_TRUE(pump_until([&] { return dialog.get_grid()->GetNumberRows() == 4; }));
                          EXPECT_EQ(cell(dialog, 0, 0), "beta");
                          wxTEST_DIALOG(input.key(dialog.get_grid(), WXK_INSERT),
                                        OnDialog<DlgRepeatLevel>([](DlgRepeatLevel&) { return wxID_OK; }));
                          EXPECT_TRUE(pump_until([&] { return dialog.get_grid()->GetNumberRows() == 5; }));
                          EXPECT_EQ(dialog.get_grid()->GetGridCursorRow(), 1);
                          dialog.Hide();
                          return wxID_CANCEL;
                      }));
    }
}

TEST_F(LevelsJourneys, ADoubleClickOpensTheLevelWithTheFocusOnThatComponent)
{
    show_page("Lists");
    std::string focused;
    {
        wxTEST_DIALOG(row<RepeatingEditor>("Routes").edit_levels(),
                      OnDialog<DlgRepeatingLevels>([&](DlgRepeatingLevels& dialog) {
                          dialog.Show();
                          EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
                          wxGrid* grid = dialog.get_grid();
                          const wxRect port = grid->CellToRect(1, 1);
                          wxTEST_DIALOG(
                              input.double_click(grid->GetGridWindow(), port.GetPosition() + wxPoint(5, 5)),
                              OnDialog<DlgRepeatLevel>([&](DlgRepeatLevel& level) {
                                  level.Show();
                                  EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
                                  for (auto& each : level.get_editors())
                                      if (each->has_focus())
                                          focused = each->get_name().c_str();
                                  Tev::Testing::save_screenshot(&level, "level_dialog_port");
                                  level.Hide();
                                  return wxID_CANCEL;
                              }));
                          dialog.Hide();
                          return wxID_CANCEL;
                      }));
    }
    EXPECT_EQ(focused, "Port");
}

} // namespace
