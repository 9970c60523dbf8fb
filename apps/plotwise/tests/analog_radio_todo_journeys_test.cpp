// The analog radios' tasks in the main frame's to-do panel under Xvfb: a
// JX700M master's jumper task with its picture, listed once its analog
// radio port is linked, and a JX620's DIP-switch task.
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/panels/panel_todo_list.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/analogradio/dev_jx620.h"
#include "rezevud/models/analogradio/dev_jx700.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using namespace std::chrono_literals;
namespace Rz = Tev::Rezevud;

class AnalogRadioTodoJourneys : public Plotwise::Testing::FrameJourney {
protected:
    AnalogRadioTodoJourneys() : FrameJourney("AnalogRadioTodoJourneys::MessageWindow") {}
    void SetUp() override
    {
        FrameJourney::SetUp();
        // Must come before a test calls add(), which makes its devices by type code through
        // DeviceCreator.
        Rz::register_analogradio_models();
        open_roomy_frame();
    }

    // Puts one new device in a station of its own. The station owns the device and the plan holds
    // the station, so the returned reference is good only while the plan keeps them. All stations
    // share y 200, so the callers' x values set them side by side.
    static Rz::DeviceBase& add(Rz::Model& plan, uint4 type, const char* station, const char* name, double x)
    {
        auto made = SharedPtr<Rz::Station>::make(plan.new_id());
        made->set_name(station);
        made->set_position(x, 200);
        plan.add_station(made);
        SharedPtr<Rz::DeviceBase> device = Rz::DeviceCreator::make_device(type, plan.new_id());
        device->set_name(name);
        made->add_device(device);
        return *device;
    }
    // The first stack of the given type, or an empty pointer when the device has none.
    static SharedPtr<Rz::ProtocolStack> port(Rz::DeviceBase& device, int type)
    {
        for (const auto& stack : device.get_stacks())
            if (stack->get_type_id() == type)
                return stack;
        return {};
    }
    // Keeps the rows' order, so an index into the result is also the row to give choose_task().
    std::vector<std::string> todo_entries() const
    {
        std::vector<std::string> out;
        wxCheckListBox* list = frame->get_todo_list()->get_list();
        for (unsigned i = 0; i < list->GetCount(); ++i)
            out.push_back(list->GetString(i).utf8_string());
        return out;
    }
    // SetSelection() sends no event in wxWidgets, so the event of a user's click is built and
    // processed here; without it the panel would not hear of the choice.
    void choose_task(int index)
    {
        wxCheckListBox* list = frame->get_todo_list()->get_list();
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetInt(index);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        settle();
    }
};

TEST_F(AnalogRadioTodoJourneys, TheJumperTaskShowsItsPictureAndTheDipTaskItsTable)
{
    auto plan = SharedPtr<Rz::Model>::make();
    // A cast to a reference throws std::bad_cast if the creator made another class, which fails
    // the test at once.
    auto& master = dynamic_cast<Rz::DevJx700&>(add(*plan, Rz::DevJx700::jx700m, "Hill", "JX700M_1", 120));
    auto& slave = dynamic_cast<Rz::DevJx700&>(add(*plan, Rz::DevJx700::jx700m, "Dale", "JX700M_2", 320));
    add(*plan, Rz::DevJx620::jx620m, "Ridge", "RF1", 520);
    master.set_analog_radio(3);
    // The link runs from the master's port to the slave's; the test stops here if the plan refuses
    // it, as the jumper task depends on it.
    ASSERT_TRUE(plan->add_link(port(master, Rz::DevJx700::rf_master_port), port(slave, Rz::DevJx700::rf_slave_port)));
    frame->install_model(Tev::StrAsc(), plan);
    settle();
    const std::vector<std::string> entries = todo_entries();
    // Gives the row of an exact title, or -1 when it is absent: with the title second in the list
    // it returns 1.
    auto at = [&](const std::string& title) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == title)
                return int(i);
        return -1;
    };
    // The titles join the station and device names given to add(), here "Hill" and "JX700M_1".
    const int jumper = at("Set jumpers for Hill:JX700M_1");
    const int dip = at("Set DIP switches for Ridge:RF1");
    // These stop the test rather than go on, since -1 is no row to choose; the message prints the
    // whole list.
    ASSERT_GE(jumper, 0) << ::testing::PrintToString(entries);
    ASSERT_GE(dip, 0) << ::testing::PrintToString(entries);
    choose_task(jumper);
    const std::string page = frame->get_todo_list()->get_description_page();
    EXPECT_NE(page.find("memory:jx700m_right_jumper.jpg"), std::string::npos) << page;
    Tev::Testing::save_screenshot(frame, "jx700_jumper_task");
    // This row was found before the first choice, so it relies on choosing a task leaving the
    // list's order alone.
    choose_task(dip);
    const std::string table = frame->get_todo_list()->get_description_page();
    EXPECT_NE(table.find("DIP Switches for the JX620M"), std::string::npos) << table;
    Tev::Testing::save_screenshot(frame, "jx620_dip_task");
}

} // namespace
