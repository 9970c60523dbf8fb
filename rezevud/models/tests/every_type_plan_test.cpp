// One device of every registered type, with every model family bound as
// the program binds them: what each must do whatever its type.
#include "rezevud/models/tests/support/planned_types.h"

#include "foundation/html.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/model_families.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
using Tev::StrUni;
using namespace Tev::Rezevud::Testing;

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

// Each type in a plan as the planner builds one: two of its stations and a
// server computer, each pair linked over the first link it offers. Reading
// the plan and writing it again gives the text it was read from, and so
// does every further round.
TEST(EveryType, APlanOfEachTypeReadsAndWritesBackTheSame)
{
    const std::vector<uint4> types = made_types();
    for (uint4 type : types) {
        SCOPED_TRACE(DeviceCreator::find(type).get_model_name().c_str());
        Model model;
        SharedPtr<Station> server = add_named_station(model, harvex_type_code, "Office");
        SharedPtr<Station> hill = add_planned_station(model, types, type, "Hill");
        SharedPtr<Station> dale = add_planned_station(model, types, type, "Dale");
        ASSERT_TRUE(hill && dale) << "no station takes the type";
        for (const auto& [a, b] : {std::pair{hill, server}, std::pair{dale, server}, std::pair{hill, dale}})
            link_stations(model, *a, *b);
        const std::string built = plan_text(model);
        std::istringstream first_in(built);
        PlanRead first = read_plan_xml(first_in);
        const std::string once = plan_text(*first.model);
        EXPECT_EQ(once, built) << "read and written once";
        std::istringstream second_in(once);
        PlanRead second = read_plan_xml(second_in);
        EXPECT_EQ(plan_text(*second.model), once) << "read and written twice";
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
