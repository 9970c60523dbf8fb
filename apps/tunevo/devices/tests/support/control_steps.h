// What a user does to a page's controls, each with the command event the
// control itself sends: set_control finds the control by its window id and
// types a text, picks the choice's item of that data (or text), types a
// number into a spin control, or presses a button.
#pragma once

#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <chrono>
#include <string>

namespace DeviceTesting {

// Presses the button: its click event goes through its handlers now.
inline void press_button(wxWindow* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Picks the choice's item (-1: none) and sends the choice's event.
inline void pick_item(wxChoice* choice, int item)
{
    ASSERT_NE(choice, nullptr);
    Tev::Testing::focus(choice);
    choice->SetSelection(item);
    wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
    picked.SetEventObject(choice);
    picked.SetInt(item);
    if (item >= 0)
        picked.SetString(choice->GetString(unsigned(item)));
    choice->GetEventHandler()->ProcessEvent(picked);
    EXPECT_TRUE(Tev::Testing::quiet()) << "the choice's event set off work that did not end";
}

// Sets the control of that id under the parent as a user would: a text
// field's text, a spin control's number, the item of a choice whose data
// (a MyChoice) or text is the value.
inline void set_control(wxWindow* parent, int id, const std::string& value)
{
    ASSERT_NE(parent, nullptr);
    wxWindow* found = parent->FindWindow(id);
    ASSERT_NE(found, nullptr) << "no control " << id;
    if (auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(found)) {
        Tev::Testing::focus(spin->get_text());
        spin->get_text()->SetValue(wxString::FromUTF8(value));
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(found)) {
        Tev::Testing::focus(text);
        text->SetValue(wxString::FromUTF8(value));
    } else if (auto* my_choice = dynamic_cast<Tev::Gui::MyChoice*>(found)) {
        int item = wxNOT_FOUND;
        for (unsigned i = 0; i < my_choice->GetCount(); ++i)
            if (std::to_string(my_choice->get_data(i)) == value || my_choice->GetString(i).utf8_string() == value)
                item = int(i);
        ASSERT_NE(item, wxNOT_FOUND) << "no item " << value << " in " << id;
        pick_item(my_choice, item);
    } else if (auto* choice = dynamic_cast<wxChoice*>(found)) {
        const int item = choice->FindString(wxString::FromUTF8(value));
        ASSERT_NE(item, wxNOT_FOUND) << "no item " << value << " in " << id;
        pick_item(choice, item);
    } else {
        FAIL() << "control " << id << " takes no value";
    }
    EXPECT_TRUE(Tev::Testing::quiet()) << "the change of " << id << " set off work that did not end";
}

} // namespace DeviceTesting
