// The summary dialogs the settings editor opens, over the SE100 fixture (an
// emulated session from its summary) under Xvfb: Summary shows the current
// settings and saves them under the proposed name; Compare against a saved
// file; Read File browses a folder of summary files with back and forward
// history and applies the one chosen; Print goes through the desktop's print
// dialog to its file printer. File dialogs and nested modal dialogs are
// answered through the toolkit's test hook.
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/settings_editor/tests/support/se100_editor.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/file_questions.h"
#include "testsupport/gui/choose_file.h"
#include "tunevo/settings/manager/validate_factory.h"
#include "testsupport/gui/desktop_print_dialog.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filepicker.h>
#include <wx/html/htmprint.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/filepicker.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

using namespace PanelSettingsEditor2;
using PanelSettingsEditor2::Testing::text_of;
using Tev::SharedPtr;

template <typename Dialog>
using WhenShown = PanelSettingsEditor2::Testing::OnModal<Dialog>;

void picture(wxDialog& dialog, const std::string& name) { PanelSettingsEditor2::Testing::shoot(dialog, name); }

class SummaryJourneys : public PanelSettingsEditor2::Testing::Se100Editor {
protected:
    void SetUp() override
    {
        // The folder the user keeps summaries in, where the last one was
        // saved or read: the fixture's.
        for (const auto& entry :
             std::filesystem::directory_iterator(PanelSettingsEditor2::Testing::se100_library_dir + "/se100/summaries"))
            if (entry.path().extension() == ".xml")
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        Tev::Gui::remember_question_file(wxString::FromUTF8((folder / "valley.xml").string().c_str()));
        open(folder.string());
    }

    std::string station_name()
    {
        return std::string(manager->get_setting(2)->get_component(0)->get_formatted().c_str());
    }
    int row_of(DlgConfigBrowser& browser, const std::string& name)
    {
        return browser.get_list()->FindString(wxString::FromUTF8(name.c_str()));
    }

    Tev::Testing::TempDir temp;
    std::filesystem::path folder = temp.path();
};

TEST_F(SummaryJourneys, SummaryShowsSavesUnderTheProposedNameAndCompares)
{
    ASSERT_TRUE(editor->get_button(SettingsEditor::id_summary)->IsEnabled());
    const std::string saved = (folder / "saved.xml").string();
    wxString proposed;
    std::string compared;
    {
        wxTEST_DIALOG(editor->show_summary(), WhenShown<DlgConfigSummary>([&](DlgConfigSummary& dialog) {
            // Titled as every window of a device's current settings is.
            EXPECT_EQ(text_of(dialog.GetTitle()), "SE100 Current Settings");
            const std::string page = text_of(dialog.get_page_text());
            EXPECT_NE(page.find("Ridge"), std::string::npos);
            // No printer, no Print button.
            EXPECT_EQ(dialog.get_button(DlgConfigSummary::id_print), nullptr);
            picture(dialog, "summary_dialog");
            {
                wxTEST_DIALOG(dialog.save(), WhenShown<wxFileDialog>([&](wxFileDialog& files) {
                    proposed = files.GetFilename();
                    EXPECT_EQ(text_of(files.GetMessage()), "Choose a Save File Name");
                    files.SetPath(wxString::FromUTF8(saved.c_str()));
                    return wxID_OK;
                }));
            }
            {
                wxTEST_DIALOG(dialog.compare(), WhenShown<wxFileDialog>([&](wxFileDialog& files) {
                                  files.SetPath(wxString::FromUTF8(saved.c_str()));
                                  return wxID_OK;
                              }),
                              WhenShown<DlgConfigCompare>([&](DlgConfigCompare& comparison) {
                                  compared = text_of(comparison.get_page_text());
                                  picture(comparison, "comparison_same");
                                  return wxID_OK;
                              }));
            }
            return wxID_OK;
        }));
    }
    // The device's summary has no serial number; its stamp is today's.
    const std::string today = text_of(wxDateTime::Now().Format(wxS("%Y%m%d")));
    EXPECT_EQ(text_of(proposed), "SE100-" + today + ".xml");
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_NE(compared.find("Comparison Results"), std::string::npos) << compared;
    EXPECT_NE(compared.find("There are no differences"), std::string::npos) << compared;
}

TEST_F(SummaryJourneys, PrintSendsTheSummaryThroughTheDesktopsPrintDialog)
{
    // Shown as the user sees it (not through the test hook), so that its
    // Print button is clicked on the screen and the desktop's dialog opens
    // over it.
    wxHtmlEasyPrinting printer(wxS("Summary"), frame);
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(*manager, false));
    auto* dialog = new DlgConfigSummary(frame, wxS("Current Device Settings Summary"), summary, &printer,
                                        StrAsc(folder.string().c_str()));
    dialog->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog->IsShownOnScreen(); })) << "the summary is not shown";
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    wxButton* print = dialog->get_button(DlgConfigSummary::id_print);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->IsShown());
    Tev::Testing::save_screenshot(dialog, "summary_with_print");

    auto printed = Tev::Testing::print_to_file(*printer.GetPrintData(), folder, dialog, [&] {
        wxCommandEvent click(wxEVT_BUTTON, print->GetId());
        click.SetEventObject(print);
        print->GetEventHandler()->ProcessEvent(click);
    });
    dialog->Destroy();
    EXPECT_TRUE(printed.dialog_seen);
    EXPECT_EQ(printed.content.substr(0, 5), "%PDF-");
}

// The summary's file questions and its print to a file start in the folder
// last used, else the documents folder: never the folder the caller names
// in the system's form (a program's working folder) nor the one the program
// was started from, as Setwell's and every program's summary showed them.
TEST_F(SummaryJourneys, SaveCompareAndPrintStartInTheFolderLastUsedElseTheDocuments)
{
    Tev::Gui::Testing::forget_question_folder();
    const std::string documents = text_of(wxStandardPaths::Get().GetDocumentsDir());
    ASSERT_NE(documents, std::filesystem::current_path().string()) << "the test cannot tell the two apart";
    const std::filesystem::path kept = folder / "kept";
    std::filesystem::create_directories(kept);
    wxHtmlEasyPrinting printer(wxS("Summary"), frame);
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(*manager, false));
    auto* dialog = new DlgConfigSummary(frame, wxS("Current Device Settings Summary"), summary, &printer,
                                        StrAsc("c:\\Quorrel\\Setwell\\"));
    dialog->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog->IsShownOnScreen(); })) << "the summary is not shown";
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";

    Tev::Testing::FileDialogSeen seen;
    wxTEST_DIALOG(dialog->save(), Tev::Testing::ChooseFile((kept / "first.xml").string(), &seen));
    EXPECT_EQ(text_of(seen.folder), documents) << "the first question";
    ASSERT_TRUE(std::filesystem::exists(kept / "first.xml"));
    wxTEST_DIALOG(dialog->save(), Tev::Testing::ChooseFile((kept / "second.xml").string(), &seen));
    EXPECT_EQ(text_of(seen.folder), kept.string()) << "after a save there";
    wxTEST_DIALOG(dialog->compare(), Tev::Testing::ChooseFile((kept / "first.xml").string(), &seen),
                  WhenShown<DlgConfigCompare>([](DlgConfigCompare&) { return wxID_OK; }));
    EXPECT_EQ(text_of(seen.folder), kept.string());
    Tev::Testing::save_screenshot(dialog, "summary_saved");

    // The file printer writes there too, wherever the program was started.
    auto printed = Tev::Testing::print_to_file(
        *printer.GetPrintData(), kept, dialog, [&] { dialog->print(); }, false);
    dialog->Destroy();
    EXPECT_TRUE(printed.dialog_seen);
    EXPECT_EQ(printed.content.substr(0, 5), "%PDF-");
}

TEST_F(SummaryJourneys, AFailedSaveSaysWhyAndKeepsTheOldFile)
{
    // A folder stands where the file would go: the save cannot replace it.
    const std::string blocked = (folder / "blocked.xml").string();
    std::filesystem::create_directory(blocked);
    std::ofstream(blocked + "/keep") << "kept";
    wxString caption;
    {
        wxTEST_DIALOG(editor->show_summary(), WhenShown<DlgConfigSummary>([&](DlgConfigSummary& dialog) {
            wxTEST_DIALOG(dialog.save(),
                          WhenShown<wxFileDialog>([&](wxFileDialog& files) {
                              files.SetPath(wxString::FromUTF8(blocked.c_str()));
                              return wxID_OK;
                          }),
                          WhenShown<wxMessageDialog>([&](wxMessageDialog& box) {
                              caption = box.GetTitle() + "|" + box.GetMessage();
                              return wxID_OK;
                          }));
            return wxID_OK;
        }));
    }
    EXPECT_EQ(text_of(caption.BeforeFirst('|')), "Save Failed");
    EXPECT_FALSE(caption.AfterFirst('|').empty());
    EXPECT_TRUE(std::filesystem::exists(blocked + "/keep"));
}

TEST_F(SummaryJourneys, CompareReportsDifferencesAndFilesItCannotRead)
{
    struct Case {
        const char* file;
        std::vector<std::string> present;
    };
    const Case cases[] = {
        {"valley.xml", {"Setting <tt>Station Name</tt> values differ:", "Setting <tt>Routes</tt> values differ:"}},
        {"missing.xml", {"Setting <tt>Clock Source</tt> is present in the first summary but not in"}},
        {"radio.xml", {"does not match the device type for"}},
        {"broken.xml", {"is not valid."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string compared;
        wxTEST_DIALOG(editor->show_summary(), WhenShown<DlgConfigSummary>([&](DlgConfigSummary& dialog) {
            wxTEST_DIALOG(dialog.compare(),
                          WhenShown<wxFileDialog>([&](wxFileDialog& files) {
                              files.SetPath(wxString::FromUTF8((folder / c.file).string().c_str()));
                              return wxID_OK;
                          }),
                          WhenShown<DlgConfigCompare>([&](DlgConfigCompare& comparison) {
                              compared = text_of(comparison.get_page_text());
                              if (std::string(c.file) == "valley.xml")
                                  picture(comparison, "comparison_differs");
                              return wxID_OK;
                          }));
            return wxID_OK;
        }));
        for (const auto& text : c.present)
            EXPECT_NE(compared.find(text), std::string::npos) << text << "\n" << compared;
    }
}

TEST_F(SummaryJourneys, ReadFileBrowsesWithHistoryAndAppliesTheChosenSummary)
{
    ASSERT_TRUE(editor->get_button(SettingsEditor::id_read_file)->IsEnabled());
    EXPECT_EQ(station_name(), "Ridge");
    // The device's values, to tell the rows the file changes from those it
    // holds at the device's value.
    std::map<uint2, std::string> device_values;
    for (const auto& setting : manager->get_settings())
        device_values[setting->get_desc().get_identifier()] = Tev::Tunevo::plain_setting_text(*setting).c_str();
    {
        wxTEST_DIALOG(editor->read_file(), WhenShown<DlgConfigBrowser>([&](DlgConfigBrowser& browser) {
            EXPECT_EQ(text_of(browser.GetTitle()), "Choose a summary file");
            auto* ok = browser.get_button(wxID_OK);
            auto* back = browser.get_button(DlgConfigBrowser::id_back);
            auto* forward = browser.get_button(DlgConfigBrowser::id_forward);
            // The folder's summary files, nothing shown yet, OK off.
            EXPECT_EQ(browser.get_list()->GetCount(), 4u);
            EXPECT_FALSE(ok->IsEnabled());
            EXPECT_EQ(std::string(browser.get_selected_file().c_str()), "");

            browser.show_summary(row_of(browser, "missing.xml"), true);
            EXPECT_TRUE(ok->IsEnabled());
            EXPECT_FALSE(back->IsEnabled());
            browser.show_summary(row_of(browser, "valley.xml"), true);
            EXPECT_TRUE(back->IsEnabled());
            EXPECT_FALSE(forward->IsEnabled());
            EXPECT_NE(text_of(browser.get_last_page()).find("Generated from: "), std::string::npos);
            picture(browser, "browser_valley");

            // An unreadable file: the failure page, OK off, the history kept.
            browser.show_summary(row_of(browser, "broken.xml"), true);
            EXPECT_NE(text_of(browser.get_last_page()).find("File Read Failure"), std::string::npos);
            EXPECT_FALSE(ok->IsEnabled());
            EXPECT_EQ(browser.get_history().size(), 2u);
            picture(browser, "browser_failure");

            browser.back();
            EXPECT_NE(std::string(browser.get_selected_file().c_str()).find("missing.xml"), std::string::npos);
            EXPECT_FALSE(back->IsEnabled());
            EXPECT_TRUE(forward->IsEnabled());
            browser.forward();
            EXPECT_NE(std::string(browser.get_selected_file().c_str()).find("valley.xml"), std::string::npos);
            EXPECT_FALSE(forward->IsEnabled());
            EXPECT_TRUE(ok->IsEnabled());
            return wxID_OK;
        }));
    }
    // The chosen summary is in the rows and the manager, not yet sent.
    EXPECT_EQ(station_name(), "Valley");
    auto* name_row = [&]() -> StringEditor* {
        for (auto& each : editor->get_editors())
            if (std::string(each->get_name().c_str()) == "Station Name")
                return dynamic_cast<StringEditor*>(each.get_rep());
        return nullptr;
    }();
    ASSERT_NE(name_row, nullptr);
    EXPECT_EQ(text_of(name_row->get_text()->GetValue()), "Valley");
    EXPECT_TRUE(manager->has_changes());
    EXPECT_TRUE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
    // Only what differs from the device is a change and marked "*" (every
    // row of the file once was).
    std::size_t marked = 0, unmarked = 0;
    for (const auto& each : editor->get_editors()) {
        const auto& setting = *each->get_setting();
        SCOPED_TRACE(each->get_name().c_str());
        const bool differs =
            device_values[setting.get_desc().get_identifier()] != Tev::Tunevo::plain_setting_text(setting).c_str();
        EXPECT_EQ(setting.get_has_changed(), differs);
        EXPECT_EQ(text_of(each->get_status_control()->GetLabel()) == "*", differs);
        (differs ? marked : unmarked) += 1;
    }
    EXPECT_GT(marked, 0u);
    EXPECT_GT(unmarked, 0u) << "the file holds values equal to the device's";
    Tev::Testing::save_screenshot(frame, "read_file_applied");
}

// An editor whose working folder is a stored path of another system, as
// Strandview's is, a summary that reads kept in a folder of its own.
class ReadFileFolders : public PanelSettingsEditor2::Testing::Se100Editor {
protected:
    void SetUp() override
    {
        Tev::Gui::Testing::forget_question_folder();
        std::filesystem::copy_file(PanelSettingsEditor2::Testing::se100_library_dir + "/se100/summaries/valley.xml",
                                   kept / "valley.xml");
        open("c:\\Quorrel\\strandview\\1.0\\");
    }
    std::string station_name()
    {
        return std::string(manager->get_setting(2)->get_component(0)->get_formatted().c_str());
    }

    Tev::Testing::TempDir temp;
    std::filesystem::path kept = temp.path();
};

// Read File starts in a real folder: the documents folder while none was
// used (it once proposed the stored form c:\Quorrel\... with an empty list),
// then the one read from last. A folder typed there and Enter list its
// files and choose none (Enter once read its first file, unseen); the
// user's pick is read.
TEST_F(ReadFileFolders, ReadFileStartsInARealFolderAndATypedOneIsListedNotRead)
{
    const std::string documents = text_of(wxStandardPaths::Get().GetDocumentsDir());
    std::string started;
    bool open_after_enter = false;
    bool ok_after_enter = true;
    unsigned listed = 0;
    std::string name_after_enter;
    {
        Tev::Testing::ModalDriver<DlgConfigBrowser> browse([&](DlgConfigBrowser* browser) {
            started = std::string(browser->get_directory().c_str());
            wxTextCtrl* typed = browser->get_picker()->GetTextCtrl();
            ASSERT_NE(typed, nullptr);
            ASSERT_TRUE(Tev::Testing::focus(typed));
            typed->SelectAll();
            ASSERT_TRUE(input.type(typed, kept.string()));
            input.key(typed, WXK_RETURN);
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
            open_after_enter = browser->IsModal();
            ok_after_enter = browser->get_button(wxID_OK)->IsEnabled();
            listed = browser->get_list()->GetCount();
            name_after_enter = station_name();
            Tev::Testing::save_screenshot(browser, "typed_folder_listed");
            browser->show_summary(browser->get_list()->FindString(wxS("valley.xml")), true);
            browser->EndModal(wxID_OK);
        });
        editor->read_file();
        ASSERT_TRUE(browse.saw_dialog());
    }
    EXPECT_EQ(started, documents) << "not the stored path of another system";
    EXPECT_TRUE(open_after_enter) << "Enter on the typed folder ended the browser";
    EXPECT_FALSE(ok_after_enter) << "nothing of the folder is chosen yet";
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(name_after_enter, "Ridge") << "a file was read unseen";
    EXPECT_EQ(station_name(), "Valley") << "the user's pick";

    Tev::Testing::ModalDriver<DlgConfigBrowser> again([&](DlgConfigBrowser* browser) {
        started = std::string(browser->get_directory().c_str());
        browser->EndModal(wxID_CANCEL);
    });
    editor->read_file();
    ASSERT_TRUE(again.saw_dialog());
    EXPECT_EQ(started, kept.string()) << "the folder read from last";
}

TEST_F(SummaryJourneys, ASummaryOfAnotherDeviceIsRefusedWithAClearText)
{
    wxString caption;
    {
        wxTEST_DIALOG(editor->read_file(),
                      WhenShown<DlgConfigBrowser>([&](DlgConfigBrowser& browser) {
                          browser.show_summary(row_of(browser, "radio.xml"), true);
                          return wxID_OK;
                      }),
                      WhenShown<wxMessageDialog>([&](wxMessageDialog& box) {
                          caption = box.GetTitle() + "|" + box.GetMessage();
                          return wxID_OK;
                      }));
    }
    EXPECT_EQ(text_of(caption.BeforeFirst('|')), "Settings Application Error");
    // Both models named (it once said only "Invalid model number").
    EXPECT_EQ(text_of(caption.AfterFirst('|')),
              "The summary file \"radio.xml\" holds the settings of model BZ410 Series, but this device is model SE100: a "
              "summary is read only into a device of the model it was saved from.");
    EXPECT_EQ(station_name(), "Ridge");
}

} // namespace

TEST_F(SummaryJourneys, TheSummaryIsSizedToItsPageWithinTheDisplay)
{
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(*manager, false));
    auto* dialog = new DlgConfigSummary(frame, wxS("Current Device Settings Summary"), summary, nullptr,
                                        StrAsc(folder.string().c_str()));
    dialog->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog->IsShownOnScreen(); })) << "the summary is not shown";
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    Tev::Testing::save_screenshot(dialog, "sized");
    auto* html = dynamic_cast<wxHtmlWindow*>(dialog->FindWindow(DlgConfigSummary::id_html));
    ASSERT_NE(html, nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_LE(dialog->GetSize().x, area.width);
    EXPECT_LE(dialog->GetSize().y, area.height);
    // The table's columns are whole: nothing to scroll sideways; the page
    // is longer than the display, so the box takes most of its height.
    EXPECT_LE(html->GetVirtualSize().x, html->GetClientSize().x) << "the table is cut at the side";
    EXPECT_GT(dialog->GetSize().y, area.height / 2);
    dialog->Destroy();
}

// A file's values decide the enable rules as the device's do: read with
// logging off, the Log Interval row (on only while logging is enabled) is
// off at once, and on again once logging is chosen. The yes-or-no value is
// read as a digit or as the word the summary pages show; a value it cannot
// take is named in a box, and the row keeps what it held.
TEST_F(SummaryJourneys, ReadFileAppliesTheEnableRulesToTheValuesItRead)
{
    std::ifstream in(folder / "valley.xml", std::ios::binary);
    const std::string valley((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string logging_on = "<component name=\"Logging Enabled\" repeat-count=\"0\">1</component>";
    ASSERT_NE(valley.find(logging_on), std::string::npos);
    std::filesystem::create_directories(folder / "held");

    auto interval_row = [&]() -> IntegerEditor* {
        for (auto& each : editor->get_editors())
            if (std::string(each->get_name().c_str()) == "Log Interval")
                return dynamic_cast<IntegerEditor*>(each.get_rep());
        return nullptr;
    };
    ASSERT_NE(interval_row(), nullptr);
    ASSERT_NE(interval_row()->get_spin(), nullptr);
    EXPECT_TRUE(interval_row()->get_spin()->IsEnabled()) << "the device logs";

    struct HeldLogging {
        const char* held;      // what the file holds for Logging Enabled
        const char* logging;   // the setting's plain text once read
        bool interval_on;
        const char* said;      // the box's text, or nullptr for none
    } cases[] = {
        {"maybe", "1", true,
         "The summary file \"maybe.xml\" was read, but it holds values its settings cannot take. These were left out, "
         "and their settings keep the values they had:\nFailed to read a setting: Logging Enabled"},
        {"0", "0", false, nullptr},
        {"True", "1", true, nullptr},
        {"False", "0", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        std::string text = valley;
        text.replace(text.find(logging_on), logging_on.size(),
                     std::string("<component name=\"Logging Enabled\" repeat-count=\"0\">") + c.held + "</component>");
        const std::string name = std::string(c.held == std::string("0") ? "zero" : c.held) + ".xml";
        std::ofstream(folder / "held" / name, std::ios::binary) << text;
        auto pick = WhenShown<DlgConfigBrowser>([&](DlgConfigBrowser& browser) {
            browser.list_directory((folder / "held").string().c_str(), true);
            browser.show_summary(row_of(browser, name), true);
            return wxID_OK;
        });
        wxString said;
        if (c.said != nullptr) {
            wxTEST_DIALOG(editor->read_file(), pick, WhenShown<wxMessageDialog>([&](wxMessageDialog& box) {
                              said = box.GetTitle() + "|" + box.GetMessage();
                              return wxID_OK;
                          }));
            EXPECT_EQ(text_of(said), std::string("Summary Values Left Out|") + c.said);
        } else {
            wxTEST_DIALOG(editor->read_file(), pick);
        }
        EXPECT_EQ(std::string(manager->get_setting(3)->get_component(0)->get_formatted().c_str()), c.logging);
        EXPECT_EQ(station_name(), "Valley") << "the rest of the file is read";
        ASSERT_NE(interval_row(), nullptr);
        EXPECT_EQ(interval_row()->get_spin()->IsEnabled(), c.interval_on);
        EXPECT_TRUE(Tev::Testing::quiet());
        Tev::Testing::save_screenshot(frame, std::string("read_logging_") + c.held);
    }
}

// A summary file's path typed into the folder field is shown and chosen, as
// it would be in a file dialog, also after a broken file was shown (whose
// failure page had left OK off).
TEST_F(SummaryJourneys, ReadFileTakesAFilesPathTypedIntoTheFolderField)
{
    const std::string valley = (folder / "valley.xml").string();
    wxTEST_DIALOG(editor->read_file(), WhenShown<DlgConfigBrowser>([&](DlgConfigBrowser& browser) {
        browser.show_summary(row_of(browser, "broken.xml"), true);
        EXPECT_FALSE(browser.get_button(wxID_OK)->IsEnabled());
        wxTextCtrl* typed = browser.get_picker()->GetTextCtrl();
        EXPECT_NE(typed, nullptr);
        if (typed == nullptr)
            return wxID_CANCEL;
        typed->SelectAll();
        typed->WriteText(wxString::FromUTF8(valley.c_str()));
        EXPECT_EQ(std::string(browser.get_selected_file().c_str()), valley);
        EXPECT_TRUE(browser.get_button(wxID_OK)->IsEnabled());
        EXPECT_EQ(browser.get_list()->GetCount(), 4u) << "the file's folder is listed";
        EXPECT_EQ(browser.get_list()->GetSelection(), row_of(browser, "valley.xml"));
        picture(browser, "browser_typed_file");
        return wxID_OK;
    }));
    EXPECT_EQ(station_name(), "Valley");
}

// Read File starts where Save put the last summary, and a summary read
// there is where the next Save starts: one folder, not the working folder
// for one and the documents for the other.
TEST_F(SummaryJourneys, ReadFileStartsWhereTheLastSummaryWasSavedAndSaveWhereOneWasRead)
{
    Tev::Gui::Testing::forget_question_folder();
    const std::filesystem::path kept = folder / "kept";
    const std::filesystem::path other = folder / "other";
    std::filesystem::create_directories(kept);
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(folder / "valley.xml", other / "valley.xml");
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(*manager, false));
    auto* dialog = new DlgConfigSummary(frame, wxS("SE100 Current Settings"), summary, nullptr, StrAsc());
    dialog->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return dialog->IsShownOnScreen(); }));
    wxTEST_DIALOG(dialog->save(), Tev::Testing::ChooseFile((kept / "saved.xml").string()));
    dialog->Destroy();
    ASSERT_TRUE(std::filesystem::exists(kept / "saved.xml"));

    std::string listed;
    wxTEST_DIALOG(editor->read_file(), WhenShown<DlgConfigBrowser>([&](DlgConfigBrowser& browser) {
        listed = browser.get_directory().to_string();
        EXPECT_NE(row_of(browser, "saved.xml"), wxNOT_FOUND) << "the summary just saved is listed";
        browser.list_directory((other).string().c_str(), true);
        browser.show_summary(row_of(browser, "valley.xml"), true);
        return wxID_OK;
    }));
    EXPECT_EQ(listed, kept.string());
    EXPECT_EQ(station_name(), "Valley");

    Tev::Testing::FileDialogSeen seen;
    SharedPtr<Tev::Tunevo::ConfigSummary> again(new Tev::Tunevo::ConfigSummary(*manager, false));
    auto* second = new DlgConfigSummary(frame, wxS("SE100 Current Settings"), again, nullptr, StrAsc());
    second->Show();
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return second->IsShownOnScreen(); }));
    wxTEST_DIALOG(second->save(), Tev::Testing::ChooseFile((other / "next.xml").string(), &seen));
    second->Destroy();
    EXPECT_EQ(text_of(seen.folder), other.string()) << "Save starts where the summary was read";
}
