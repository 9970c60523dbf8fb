// What a user does on the deployment notebook and its pages, shared by the
// journeys on the emulated session and on the engine's node: find the
// Datalogger page, press a button, press Apply and answer its question Yes,
// type into a field, type a number into a spin control, press a range
// button, read the range list as "begin-end" rows.
#pragma once

#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/ports_sub_panel.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/gui_harness.h"

#include <wx/testing.h>
#include <wx/textctrl.h>

#include <chrono>
#include <string>
#include <vector>

namespace KvuTesting {

// The notebook's first page (no notebook or no pages yet: null).
inline DevKvu::DataloggerSubPanel* datalogger_page(const DevKvu::Deployment* book)
{
    if (book == nullptr || book->get_pages().empty())
        return nullptr;
    return dynamic_cast<DevKvu::DataloggerSubPanel*>(book->get_pages().front());
}

// Clicks one of the notebook's buttons (its handler runs now).
inline void press(DevKvu::Deployment& book, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(book.get_button(id));
    book.get_button(id)->GetEventHandler()->ProcessEvent(click);
}

// Answers the commit's question Yes.
class AnswerYes : public wxExpectModalBase<Tev::Gui::HtmlMessageDialog, AnswerYes> {
protected:
    int OnInvoked(Tev::Gui::HtmlMessageDialog*) const override { return wxID_YES; }
};

// Answers the commit's question No.
class AnswerNo : public wxExpectModalBase<Tev::Gui::HtmlMessageDialog, AnswerNo> {
protected:
    int OnInvoked(Tev::Gui::HtmlMessageDialog*) const override { return wxID_NO; }
};

// Presses Apply and answers the commit's question Yes.
inline void apply_answering_yes(DevKvu::Deployment& book)
{
    wxTEST_DIALOG(press(book, DevKvu::Deployment::id_apply), AnswerYes());
}

// The user types into a field: it takes the focus and its text changes.
inline bool type_text(wxTextCtrl* control, const std::string& text)
{
    if (!Tev::Testing::focus(control))
        return false;
    control->SetValue(wxString::FromUTF8(text));
    return Tev::Testing::quiet();
}

// The user types a number into one of the page's spin controls.
inline void spin_to(DevKvu::PortsSubPanel& ports, int id, int value)
{
    ports.get_spin(id)->get_text()->SetValue(wxString::Format("%d", value));
    Tev::Testing::quiet();
}

// Presses Add (or Change) Range or Remove Range.
inline void press_range(DevKvu::PortsSubPanel& ports, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    wxWindow* button = id == DevKvu::PortsSubPanel::id_add ? static_cast<wxWindow*>(ports.get_add_button())
                                                           : static_cast<wxWindow*>(ports.get_remove_button());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    Tev::Testing::quiet();
}

inline std::vector<std::string> listed_ranges(DevKvu::PortsSubPanel& ports)
{
    std::vector<std::string> rows;
    auto* list = ports.get_range_list();
    for (long row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemText(row, 0).utf8_string() + "-" + list->GetItemText(row, 1).utf8_string());
    return rows;
}

} // namespace KvuTesting
