#include "apps/plotwise/pages/tests/support/properties_journey.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/pages/property_pages.h"
#include "gui/common_strings.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>

namespace Plotwise::Testing {

using namespace std::chrono_literals;

bool contains(const Tev::StrAsc& text, const std::string& part)
{
    return std::string(text.c_str()).find(part) != std::string::npos;
}

void PropertiesJourney::SetUp()
{
    Plotwise::register_texts();
    Tev::Rezevud::register_texts();
    Tev::Rezevud::register_device_texts();
    Tev::Gui::register_string_sections();
    Tev::Rezevud::Testing::register_test_types();
    Plotwise::register_property_pages();
    frame = new wxFrame(nullptr, wxID_ANY, "Plan");
    frame->Show();
    model.add_client(&client, false, 10);
}

void PropertiesJourney::TearDown()
{
    model.remove_client(&client);
    frame->Destroy();
}

Tev::SharedPtr<Tev::Rezevud::Station> PropertiesJourney::station(const char* name, std::vector<uint4> types,
                                                                 std::vector<const char*> device_names)
{
    auto made = Tev::Rezevud::Testing::add_test_station(model, types);
    made->set_name(name);
    for (std::size_t i = 0; i < device_names.size(); ++i)
        Tev::Rezevud::Testing::device_at(*made, i).set_name(device_names[i]);
    return made;
}

std::unique_ptr<DlgProperties> PropertiesJourney::dialog(std::vector<Tev::Rezevud::PropertyOwnerBase*> owners,
                                                         bool new_object)
{
    return std::make_unique<DlgProperties>(frame, "Properties", owners, new_object, &model,
                                           [this](wxCommand* command) { return processor.Submit(command, true); });
}

void PropertiesJourney::retype(wxTextCtrl* text, const std::string& value)
{
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(Tev::Testing::focus(text));
    text->SelectAll();
    ASSERT_TRUE(input.type(text, value));
}

void PropertiesJourney::choose(Tev::Gui::MyChoice* choice, int item)
{
    choice->SetSelection(item);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    chosen.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(chosen);
}

bool PropertiesJourney::click_to_end(wxDialog& d, wxWindow* button)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    simulator.MouseClick();
    return Tev::Testing::pump_until([&d] { return !d.IsModal(); }, 5s);
}

bool PropertiesJourney::press_to_end(wxDialog& d, int key, int modifiers)
{
    wxUIActionSimulator simulator;
    if (modifiers != wxMOD_NONE)
        simulator.KeyDown(key, modifiers), simulator.KeyUp(key, modifiers);
    else
        simulator.Char(key);
    return Tev::Testing::pump_until([&d] { return !d.IsModal(); }, 3s);
}

void PropertiesJourney::screenshot(wxDialog& d, const std::string& name)
{
    d.Raise();
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_FALSE(Tev::Testing::save_screenshot(&d, name).empty());
}

long PropertiesJourney::applied() const
{
    return long(std::count(client.heard.begin(), client.heard.end(), "properties applied"));
}

std::vector<int> tab_order(Tev::Testing::UserInput& input, wxWindow* page, wxWindow* first)
{
    std::vector<int> visited;
    bool again = false;
    auto visit = [&](int id) {
        if (std::find(visited.begin(), visited.end(), id) == visited.end())
            visited.push_back(id);
        else if (visited.back() != id)
            again = true;
    };
    auto note = [&](wxCommandEvent& event) {
        event.Skip();
        visit(event.GetId());
    };
    page->Bind(wxEVT_COMMAND_SET_FOCUS, note);
    // Every part of a composite control (a spin's text and arrows) takes a
    // press, so a page of many takes many.
    if (Tev::Testing::focus(first))
        for (int presses = 0; presses < 64 && !again; ++presses) {
            wxWindow* before = wxWindow::FindFocus();
            input.key(before != nullptr ? before : page, WXK_TAB);
            Tev::Testing::pump_until([&] { return wxWindow::FindFocus() != before; }, std::chrono::seconds(5));
            EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
            // A choice counts as the control of the page that holds it (a
            // choice inside an interval entry is that entry).
            wxWindow* control = nullptr;
            if (wxWindow::FindFocus() == nullptr)
                control = dynamic_cast<wxChoice*>(Tev::Testing::focused_within(page));
            while (control != nullptr && control->GetParent() != page)
                control = control->GetParent();
            if (control != nullptr)
                visit(control->GetId());
        }
    page->Unbind(wxEVT_COMMAND_SET_FOCUS, note);
    return visited;
}

} // namespace Plotwise::Testing
