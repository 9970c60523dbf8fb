// The editor's rows as the programs' journeys reach them: a row by its name
// and kind, and a value typed into a row's field as a user types it.
#pragma once

#include "gui/settings_editor/settings_editor.h"
#include "testsupport/gui/gui_harness.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/textentry.h>

#include <chrono>
#include <string>

namespace PanelSettingsEditor2::Testing {

// The editor's row of that name and kind; null when it has none.
template <typename Row>
Row* find_row(const SettingsEditor& editor, const std::string& name)
{
    for (auto& each : editor.get_editors())
        if (std::string(each->get_name().c_str()) == name)
            if (auto* found = dynamic_cast<Row*>(each.get_rep()))
                return found;
    return nullptr;
}

// Focuses the field, selects what it holds, types the text and leaves with Tab.
inline void type_into(Tev::Testing::UserInput& input, wxWindow* field, const std::string& text)
{
    field->SetFocus();
    if (auto* entry = dynamic_cast<wxTextEntry*>(field))
        entry->SelectAll();
    ASSERT_TRUE(input.type(field, text));
    ASSERT_TRUE(input.key(field, WXK_TAB));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
}

} // namespace PanelSettingsEditor2::Testing
