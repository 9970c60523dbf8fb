// One device of every registered type, with every model family bound as
// the program binds them: what each must do whatever its type.
#include "rezevud/models/model_families.h"

#include "foundation/html.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
using Tev::StrUni;

std::vector<uint4> made_types()
{
    register_model_families();
    std::vector<uint4> types;
    for (const auto& [code, creator] : DeviceCreator::registry())
        if (SharedPtr<DeviceBase> device = creator->create_device(1))
            types.push_back(code);
    return types;
}

SharedPtr<Station> add_station_of(Model& model, uint4 type)
{
    auto station = SharedPtr<Station>::make(model.new_id());
    station->set_name("Hill");
    model.add_station(station);
    station->add_device(DeviceCreator::make_device(type, model.new_id()));
    return station;
}

std::string plan_text(Model& model)
{
    std::ostringstream out;
    write_plan_xml(out, model);
    return out.str();
}

TEST(EveryType, ToDoStatesReadBackItemByItem)
{
    for (uint4 type : made_types()) {
        SCOPED_TRACE(DeviceCreator::find(type).get_model_name().c_str());
        Model model;
        DeviceBase& device = *add_station_of(model, type)->get_devices().at(0);
        // Each item its own date, so an item given another's state shows.
        std::vector<int8> dates;
        for (const auto& item : device.get_todo_items()) {
            const int8 date = 1000 + int8(dates.size());
            Tev::Xml::Element element{StrUni(u"item")};
            element.set_attr_int8(date, u"completed-date");
            item->read_xml(element);
            dates.push_back(date);
        }
        std::istringstream text(plan_text(model));
        PlanRead read = read_plan_xml(text);
        const DeviceBase& back = *read.model->get_stations().at(0)->get_devices().at(0);
        ASSERT_EQ(back.get_todo_items().size(), dates.size());
        for (std::size_t i = 0; i < dates.size(); ++i)
            EXPECT_EQ(back.get_todo_items()[i]->get_completed().get_count(), dates[i]) << "item " << i;
    }
}

// A station that left its plan (an undo history holds it) describes itself
// while the plan stands and after it is gone, when it belongs to none.
TEST(EveryType, AStationThatLeftThePlanStillDescribesItself)
{
    for (uint4 type : made_types()) {
        SCOPED_TRACE(DeviceCreator::find(type).get_model_name().c_str());
        SharedPtr<Station> station;
        {
            Model model;
            station = add_station_of(model, type);
            model.remove_station(*station);
            Tev::Html::Empty page;
            station->describe(page, 1);
            EXPECT_EQ(station->get_model(), &model) << "undo adds it again";
        }
        EXPECT_EQ(station->get_model(), nullptr);
        Tev::Html::Empty page;
        station->describe(page, 1);
        std::ostringstream text;
        page.format_children(text);
        // A notes station is headed "Notes", any other by its name.
        EXPECT_NE(text.str().find(station->is_notes() ? "Notes" : "Hill"), std::string::npos) << text.str();
    }
}

} // namespace
