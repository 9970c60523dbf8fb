// The export of a planned map over the stand-in server, as the planner's
// export runs it without its window: lock, read, compare, confirm, apply,
// let go; the server's map is then the plan, a second export has nothing to
// do, and the server saw one change at a time. Cancelling ends the lock.
#include "veyra/harvex/map_export.h"

#include "veyra/harvex/network_map_xml.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

namespace {

ElementHandle export_document(const std::string& text)
{
    std::istringstream in(text);
    return MapXml::read_document(in);
}

std::string export_text(const ElementHandle& element)
{
    std::ostringstream out;
    element->output(out, false);
    return out.str();
}

class ExportClient : public MapExportClient, public Heard {
public:
    void on_changes(MapExport* flow, const ElementHandle&, const ElementHandle& changes) override
    {
        add("changes " + std::to_string(changes->child_count()));
        list = changes;
        if (confirm)
            flow->confirm();
    }
    void on_change_applied(MapExport*, const ElementHandle& change) override
    {
        add("applied " + std::string(change->get_name().to_utf8().c_str()));
    }
    void on_finished(MapExport* flow, bool applied, const std::string& text) override
    {
        add(std::string(applied ? "finished" : "failed") + (text.empty() ? "" : " " + text));
        state_in_callback = flow->get_state();
    }
    bool confirm = true;
    ElementHandle list;
    int state_in_callback = -1;
};

const char* const export_plan =
    "<network-map>"
    "<custom-modem-types><custom-modem name='Dialer' reset='ATZ' init='ATX'/>"
    "<custom-modem name='Fresh' reset='AT' init=''/></custom-modem-types>"
    "<settings><setting id='10'>12</setting></settings>"
    "<device name='north' type='1'>"
    "  <device name='mast' type='5'><device name='logger' type='6'><settings><setting id='11'>7</setting></settings>"
    "  </device><settings/></device><settings/></device>"
    "<device name='south' type='2'><device name='radio' type='3'><settings/></device><settings/></device>"
    "<device name='east' type='4'><settings><setting id='2'>9</setting></settings></device>"
    "</network-map>";

class Export : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        script({"map add north 1", "map add radio 3 north", "map add south 2", "modem add Dialer AT ATZ",
                "server-setting 10 0000000a"});
    }

    std::vector<std::string> run(ExportClient& client, MapExport& flow)
    {
        flow.set_logon(u"planner", u"", u"Plotwise");
        flow.set_planned_map(export_document(export_plan));
        flow.start(&client, new_router());
        EXPECT_TRUE(poll_until(
            [&] {
                return !client.events.empty() && (client.events.back().rfind("finished", 0) == 0 ||
                                                  client.events.back().rfind("failed", 0) == 0 ||
                                                  (!client.confirm && client.list != nullptr));
            },
            30000));
        return client.events;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Export, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(Export, ThePlanReachesTheServerOneChangeAtATime)
{
    std::size_t before = log_mark();
    ExportClient client;
    MapExport flow;
    std::vector<std::string> heard = run(client, flow);
    // The server's settings are set without a report of their own.
    EXPECT_EQ(heard, (std::vector<std::string>{"changes 9", "applied change-modem-type", "applied add-modem-type",
                                               "applied add-device", "applied set-device-settings",
                                               "applied add-device", "applied move-branch", "applied add-device",
                                               "applied set-device-settings", "finished"}));
    EXPECT_EQ(client.state_in_callback, MapExport::state_standby);
    EXPECT_EQ(front->command("map show"),
              "ok 8 north/1/0 mast/5/1 logger/6/2 south/2/0 radio/3/1 east/4/0");
    EXPECT_EQ(front->command("modem show"), "ok Dialer/ATZ/ATX/custom Fresh/AT//custom");
    EXPECT_EQ(front->command("get-server-setting 10"), "ok 0000000c");
    EXPECT_EQ(front->command("get-setting logger 11"), "ok 00000007");
    EXPECT_EQ(front->command("get-setting east 2"), "ok 00000009");

    // The server saw each change answered before the next, and no delete.
    std::map<std::string, std::string> answer_of = {{"103", "123"}, {"106", "107"}, {"119", "120"},
                                                    {"132", "134"}, {"135", "136"}, {"203", "231"},
                                                    {"112", "113"}};
    std::string waiting;
    std::size_t commands = 0;
    for (const std::string& line : log_lines("", before)) {
        std::istringstream words(line);
        std::string direction, session, type;
        words >> direction >> session >> type;
        if (direction == "in" && answer_of.count(type) != 0) {
            EXPECT_NE(type, "112");
            EXPECT_TRUE(waiting.empty()) << "command " << type << " while " << waiting << " is unanswered";
            waiting = answer_of[type];
            ++commands;
        } else if (direction == "out" && type == waiting) {
            waiting.clear();
        }
    }
    EXPECT_EQ(commands, 9u);
    // The lock has gone with the export.
    std::vector<std::string> again_heard;
    ExportClient again;
    again.confirm = false;
    MapExport second;
    again_heard = run(again, second);
    EXPECT_EQ(again_heard, std::vector<std::string>{"changes 0"});
    EXPECT_EQ(export_text(again.list), "<network-map-changes />");
    second.cancel();
}

TEST_P(Export, CancelEndsTheLockAndAHeldLockIsNamed)
{
    // Cancelled while the changes wait for confirmation: the lock goes.
    ExportClient waiting;
    waiting.confirm = false;
    MapExport first;
    run(waiting, first);
    ASSERT_EQ(first.get_state(), MapExport::state_confirming);
    ExportClient refused;
    MapExport second;
    EXPECT_EQ(run(refused, second),
              std::vector<std::string>{
                  "failed The Harvex server has already been locked by 'planner' under the 'Plotwise' application."});
    first.cancel();
    EXPECT_EQ(first.get_state(), MapExport::state_standby);
    ExportClient later;
    MapExport third;
    std::vector<std::string> heard = run(later, third);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "finished");
    // Nothing is said after a cancel.
    EXPECT_EQ(waiting.events, std::vector<std::string>{"changes 9"});

    // Starts.
    MapExport idle;
    EXPECT_THROW(idle.start(nullptr, new_router()), std::invalid_argument);
    EXPECT_THROW(idle.start(&later, new_router()), std::invalid_argument);
    EXPECT_THROW(idle.confirm(), ClientBase::exc_invalid_state);
}
