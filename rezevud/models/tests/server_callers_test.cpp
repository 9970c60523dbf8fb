// Every model that calls the server computer back over TCP/IP, as the
// planner builds it: the address its configuration summary gives it to
// call is the one the server's IP page says devices are given, and a
// caller given none is warned and gets no summary with an empty address.
#include "rezevud/models/tests/support/planned_types.h"

#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_link.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

class ServerCallers : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    void TearDown() override { set_summary_library({}); }
};

// A plan of the server computer "Office" (host name "vm", address
// 203.0.113.5) and the station "Hill" of one type, linked by the first link
// between the station's TCP client layers and the server's call-back port;
// no caller when the type offers none.
struct CallbackPlan {
    Model model;
    DevHarvex* server = nullptr;
    DeviceBase* caller = nullptr;
    SharedPtr<Station> hill;

    CallbackPlan(const std::vector<uint4>& types, uint4 type)
    {
        server = dynamic_cast<DevHarvex*>(add_named_station(model, harvex_type_code, "Office")->get_devices().at(0).get());
        server->get_computer_interface()->set_host_name("vm");
        server->get_computer_interface()->set_address("203.0.113.5");
        hill = add_planned_station(model, types, type, "Hill");
        if (!hill)
            return;
        caller = link_callback(*hill);
    }

    // Links a TCP client of the station to the call-back port: the device
    // that calls, or null.
    DeviceBase* link_callback(Station& station)
    {
        std::vector<SharedPtr<ProtocolStack>> mine;
        station.get_free_stacks(mine);
        std::vector<SharedPtr<ProtocolStack>> callback{server->make_stack(DevHarvex::tcp_callback_port)};
        std::vector<SharedPtr<DeviceLink>> candidates;
        find_possible_links(candidates, mine, callback);
        for (const auto& candidate : candidates) {
            ProtocolStack& own = candidate->get_first()->get_device() == server ? *candidate->get_second()
                                                                                  : *candidate->get_first();
            const auto* client = own.get_members().empty()
                                     ? nullptr
                                     : dynamic_cast<const TcpStackMember*>(own.get_members().front().get_rep());
            if (client == nullptr || client->is_server())
                continue;
            try {
                model.add_link(candidate->get_first(), candidate->get_second());
                return own.get_device();
            } catch (const std::exception&) {
            }
        }
        return nullptr;
    }

    // Every summary line the station's devices give, one text.
    std::string summaries(Station& station)
    {
        std::string text;
        for (const auto& device : station.get_devices())
            if (auto* tunevo = dynamic_cast<TunevoDevice*>(device.get()))
                if (SharedPtr<Tev::Tunevo::ConfigSummary> summary = tunevo->make_config_summary())
                    for (const std::string& line : summary_lines(*summary))
                        text += line + "\n";
        return text;
    }
};

bool names_address(const std::string& text, const char* address)
{
    return std::regex_search(text, std::regex(std::string("(^|[^\\w.])") + address + "($|[^\\w.])"));
}

TEST_F(ServerCallers, EachIsGivenTheAddressTheServersPageStates)
{
    const std::vector<uint4> types = made_types();
    std::vector<std::string> callers;
    for (uint4 type : types) {
        // The server computer's own client port calls devices, not itself.
        if (type == harvex_type_code)
            continue;
        const std::string model_name = DeviceCreator::find(type).get_model_name().c_str();
        SCOPED_TRACE(model_name);
        CallbackPlan plan(types, type);
        if (plan.caller == nullptr)
            continue;
        callers.push_back(model_name);
        const auto* host = dynamic_cast<const TcpIpHost*>(plan.caller);
        ASSERT_NE(host, nullptr);
        // Alone, the caller is given what the page says: the host name when
        // it looks names up.
        const bool resolves = host->can_resolve_host_names();
        const std::string alone = plan.summaries(*plan.hill);
        const bool writes_address = names_address(alone, "vm") || names_address(alone, "203\\.0\\.113\\.5");
        if (writes_address) {
            EXPECT_EQ(names_address(alone, "vm"), resolves) << alone;
            EXPECT_EQ(names_address(alone, "203\\.0\\.113\\.5"), !resolves) << alone;
        }
        // With a caller that cannot look names up beside it, every caller is
        // given the address, as the page then says.
        SharedPtr<Station> ridge = add_named_station(plan.model, yv310_type_code, "Ridge");
        ASSERT_NE(plan.link_callback(*ridge), nullptr);
        const std::string beside = plan.summaries(*plan.hill);
        if (writes_address) {
            EXPECT_FALSE(names_address(beside, "vm")) << beside;
            EXPECT_TRUE(names_address(beside, "203\\.0\\.113\\.5")) << beside;
        }
        EXPECT_TRUE(names_address(plan.summaries(*ridge), "203\\.0\\.113\\.5"));
        const std::string note = ip_connect_note(
                                     [&] {
                                         IpEntries entries;
                                         entries.host_name = "vm";
                                         entries.address = 0xCB007105;
                                         return entries;
                                     }(),
                                     host_answers(*plan.server))
                                     .c_str();
        EXPECT_NE(note.find("203.0.113.5"), std::string::npos) << note;
        // Without the address, no caller has one to be given: each says so,
        // and no summary writes an empty one.
        plan.server->get_computer_interface()->set_address("");
        for (DeviceBase* device : {plan.caller, ridge->get_devices().at(0).get()}) {
            std::vector<StrAsc> warnings;
            device->list_port_warnings(warnings);
            ASSERT_EQ(warnings.size(), 1u) << device->get_name().c_str();
            EXPECT_NE(std::string(warnings[0].c_str()).find("cannot look up its host name \"vm\""), std::string::npos)
                << warnings[0].c_str();
        }
        if (writes_address) {
            EXPECT_THROW(plan.summaries(*plan.hill), std::invalid_argument);
        }
        EXPECT_THROW(plan.summaries(*ridge), std::invalid_argument);
    }
    // The models the issue names are among them.
    for (const char* expected : {"YV310", "KV640-CELL Series", "YV580"})
        EXPECT_NE(std::find(callers.begin(), callers.end(), expected), callers.end()) << expected;
}

} // namespace
