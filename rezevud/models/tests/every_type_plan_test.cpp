// One device of every registered type, with every model family bound as
// the program binds them: what each must do whatever its type.
#include "rezevud/models/model_families.h"

#include "foundation/html.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"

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

SharedPtr<Station> add_named_station(Model& model, uint4 type, const char* name)
{
    SharedPtr<Station> station = add_station_of(model, type);
    station->set_name(name);
    return station;
}

// The first link the free stacks offer that the model takes; false when
// none is offered or every one is refused.
bool link_first_offered(const std::vector<SharedPtr<ProtocolStack>>& mine,
                        const std::vector<SharedPtr<ProtocolStack>>& theirs,
                        const std::function<void(const DeviceLink&)>& add)
{
    std::vector<SharedPtr<DeviceLink>> candidates;
    find_possible_links(candidates, mine, theirs);
    for (const auto& candidate : candidates) {
        try {
            add(*candidate);
            return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

// A station for a device of the type as the planner makes one: its own, or
// for a peripheral the first station type that takes it, the peripheral
// added and linked as the station menu adds it. Null when none takes it.
SharedPtr<Station> add_planned_station(Model& model, const std::vector<uint4>& types, uint4 type, const char* name)
{
    if (DeviceCreator::find(type).can_be_station())
        return add_named_station(model, type, name);
    for (uint4 main : types) {
        if (!DeviceCreator::find(main).can_be_station())
            continue;
        SharedPtr<Station> station = add_named_station(model, main, name);
        if (!station->can_add_peripheral(type)) {
            model.remove_station(*station);
            continue;
        }
        std::vector<SharedPtr<ProtocolStack>> mine;
        station->get_free_stacks(mine);
        SharedPtr<DeviceBase> peripheral = DeviceCreator::make_device(type, model.new_id());
        std::vector<SharedPtr<ProtocolStack>> theirs;
        peripheral->list_free_stacks(theirs);
        station->add_device(peripheral);
        link_first_offered(mine, theirs,
                           [&](const DeviceLink& link) { station->add_link(link.get_first(), link.get_second()); });
        return station;
    }
    return {};
}

bool link_stations(Model& model, Station& a, Station& b)
{
    std::vector<SharedPtr<ProtocolStack>> mine;
    std::vector<SharedPtr<ProtocolStack>> theirs;
    a.get_free_stacks(mine);
    b.get_free_stacks(theirs);
    return link_first_offered(mine, theirs,
                              [&](const DeviceLink& link) { model.add_link(link.get_first(), link.get_second()); });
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
