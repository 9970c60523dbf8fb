// The cellular models: the GX8xx module's two ports on one cell layer and
// the summary it takes from its joined datalogger, the other cellular
// modem's ports as its links leave them free, the traffic it passes and
// its link notes, and a plan of both with a kit datalogger written, read
// and written again unchanged.
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/models/cellular/cellular_models.h"
#include "rezevud/models/cellular/dev_cellular.h"
#include "rezevud/models/cellular/dev_gx8xx.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Html = Tev::Html;

class CellularModels : public ::testing::Test {
protected:
    // All types are registered before the first station is made, since the stations create their
    // devices from type codes.
    void SetUp() override
    {
        register_device_types();
        register_cellular_models();
        register_test_types();
        register_kit_probe();
        logger_station = add_test_station(model, {kit_probe_type});
        other_logger_station = add_test_station(model, {kit_probe_type});
        module_station = add_test_station(model, {gx8xx_type_code});
        // The order of the codes matters: modem() takes device 1 of this station, behind the kit
        // datalogger at 0.
        modem_station = add_test_station(model, {kit_probe_type, cellular_type_code});
    }
    DevKitProbe& logger(Station& station) { return dynamic_cast<DevKitProbe&>(*station.get_devices().at(0)); }
    DevGx8xx& module() { return dynamic_cast<DevGx8xx&>(*module_station->get_devices().at(0)); }
    DevCellular& modem() { return dynamic_cast<DevCellular&>(*modem_station->get_devices().at(1)); }
    // Lists names in the order offered. For the modem this is not a pure query, as listing may
    // create the dialled port.
    static std::vector<std::string> names(DeviceBase& device)
    {
        std::vector<SharedPtr<ProtocolStack>> stacks;
        device.list_free_stacks(stacks);
        std::vector<std::string> out;
        for (const auto& stack : stacks)
            out.push_back(stack->get_name().c_str());
        return out;
    }
    // Gives an empty pointer for a port the device does not have yet, such as the modem's dialled
    // port before it is made.
    static SharedPtr<ProtocolStack> stack_of(DeviceBase& device, int4 type)
    {
        for (const auto& stack : device.get_stacks())
            if (stack->get_type_id() == type)
                return stack;
        return {};
    }
    // Formats only the children of the div, so the expected strings hold the notes without the
    // outer tag.
    static std::string notes(const DeviceBase& device, const ProtocolStack& own, const ProtocolStack& partner)
    {
        Html::Tag tag("div");
        device.check_link(tag, own, partner);
        std::ostringstream out;
        tag.format_children(out);
        return out.str();
    }

    // Links a transmitter to the GOES port of the first datalogger, the one logger_station holds.
    void link_transmitter()
    {
        auto station = add_test_station(model, {kit_transmitter_type});
        model.add_link(station->get_devices().at(0)->get_stacks().at(0), logger(*logger_station).port(kit_goes_port));
    }

    // Declared before the model, so it is constructed first and destroyed after the model and its
    // devices.
    KitLibrary kit;
    Model model;
    SharedPtr<Station> logger_station;
    SharedPtr<Station> other_logger_station;
    SharedPtr<Station> module_station;
    SharedPtr<Station> modem_station;
};

TEST_F(CellularModels, ModuleOffersBothPortsUntilOneIsLinked)
{
    DevGx8xx& gx = module();
    EXPECT_FALSE(gx.is_pelgram_device());
    EXPECT_EQ(names(gx), (std::vector<std::string>{"QR I/O SDC8", "RS-232"}));
    ASSERT_EQ(gx.get_todo_items().size(), 1u);
    EXPECT_NE(dynamic_cast<TunevoTodoItem*>(gx.get_todo_items()[0].get_rep()), nullptr);
    EXPECT_FALSE(gx.make_config_summary());

    DevKitProbe& datalogger = logger(*logger_station);
    // Gives the datalogger's cell interface a value of its own before the module asks for the
    // summary.
    datalogger.cell_interface().set_apn("apn.example");
    SharedPtr<DeviceLink> link = model.add_link(stack_of(gx, DevGx8xx::rs232_port), datalogger.port(kit_gx_port));
    // Only the RS-232 port was linked, yet the QR I/O port is gone as well, because one cell layer
    // serves both.
    EXPECT_TRUE(names(gx).empty());
    SharedPtr<Tev::Tunevo::ConfigSummary> summary = gx.make_config_summary();
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->get_settings().size(), 2u);
    EXPECT_EQ(summary->get_settings()[0]->get_desc().get_identifier(), 340);
    EXPECT_EQ(summary->get_settings()[1]->get_desc().get_identifier(), 349);
    // The datalogger offers no PPP port while its modem is linked.
    EXPECT_TRUE(datalogger.ppp_link_in_use());
    // Looks for the text anywhere in the name, so a PPP port under a longer name would be found
    // too.
    for (const std::string& name : names(datalogger))
        EXPECT_EQ(name.find("PPP"), std::string::npos) << name;

    // Removing the link brings back both ports and empties the summary again, which shows that the
    // module keeps no copy of it.
    model.remove_link(*link);
    EXPECT_EQ(names(gx), (std::vector<std::string>{"QR I/O SDC8", "RS-232"}));
    EXPECT_FALSE(gx.make_config_summary());
}

TEST_F(CellularModels, ModuleJoinedToADataloggerWithoutMakerHasNoSummary)
{
    DevGx8xx& gx = module();
    // A datalogger-side layer constructed with a null maker: the module counts as joined but finds
    // nobody to make its summary.
    Gx800StackMember makerless(&logger(*logger_station), Gx800StackMember::datalogger_side, nullptr);
    // Joined by hand on the module's side only, without a link in the model, because this layer
    // belongs to no port.
    gx.get_cell_member().on_join(&makerless);
    EXPECT_EQ(gx.get_cell_member().get_join_count(), 1u);
    EXPECT_FALSE(gx.make_config_summary());
    // The local layer is destroyed at the end of the test, before the fixture's model, so it is
    // taken off the module's layer first.
    gx.get_cell_member().on_unjoin(&makerless);
}

TEST_F(CellularModels, ModemOffersItsPortsAsItsLinksAllow)
{
    DevCellular& cell = modem();
    EXPECT_FALSE(cell.is_pelgram_device());
    EXPECT_FALSE(cell.is_ip_in_use());
    EXPECT_EQ(names(cell), (std::vector<std::string>{"PPP", "TCP Serial Server", "Circuit Switched (voice type account)"}));

    // The serial side linked: the network side is offered.
    DevKitProbe& datalogger = logger(*logger_station);
    SharedPtr<DeviceLink> serial =
        model.add_link(stack_of(cell, DevCellular::serial_server_port), datalogger.port(kit_rs232_port));
    // The remaining name is that of the network side. The serial side has the same name but went
    // with the RS-232 line, as did PPP and the circuit-switched port.
    EXPECT_EQ(names(cell), (std::vector<std::string>{"TCP Serial Server"}));
    SharedPtr<DeviceLink> network =
        model.add_link(stack_of(cell, DevCellular::network_server_port), logger(*other_logger_station).make_stack(kit_client_port));
    EXPECT_TRUE(cell.is_ip_in_use());
    // Taken apart in reverse order, the network side before the serial side that made it
    // available.
    model.remove_link(*network);
    model.remove_link(*serial);

    // Circuit switched: the dialled port, made once.
    SharedPtr<DeviceLink> circuit =
        model.add_link(stack_of(cell, DevCellular::circuit_port), datalogger.port(kit_rs232_port));
    std::vector<SharedPtr<ProtocolStack>> first;
    cell.list_free_stacks(first);
    std::vector<SharedPtr<ProtocolStack>> second;
    cell.list_free_stacks(second);
    // The circuit link uses up the RS-232 line, and the network side needs the serial server side
    // linked, so the dialled port is the only one left.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->get_name(), "Pelgram/Dialed");
    // Compares the objects, not the names: the second listing has to return the very port the
    // first one made.
    EXPECT_EQ(first[0].get_rep(), second.at(0).get_rep());
    EXPECT_TRUE(cell.relays_between(*first[0], *stack_of(cell, DevCellular::circuit_port)));
    // The serial server is not linked at this point; the answer depends on the two port types
    // alone.
    EXPECT_TRUE(cell.relays_between(*stack_of(cell, DevCellular::network_server_port),
                                    *stack_of(cell, DevCellular::serial_server_port)));
    EXPECT_FALSE(cell.relays_between(*stack_of(cell, DevCellular::ppp_port), *stack_of(cell, DevCellular::circuit_port)));
    model.remove_link(*circuit);

    // 5 is none of the modem's port types. make_model_stack() answers that with an empty pointer,
    // while make_stack() turns it into an exception.
    EXPECT_FALSE(cell.make_model_stack(5, 9));
    EXPECT_THROW(cell.make_stack(5), std::invalid_argument);
}

TEST_F(CellularModels, ASecondPppPartnerIsRefused)
{
    DevCellular& cell = modem();
    DevKitProbe& datalogger = logger(*logger_station);
    SharedPtr<ProtocolStack> ppp = stack_of(cell, DevCellular::ppp_port);
    model.add_link(ppp, datalogger.port(kit_ppp_port));
    // Member 1 is the PPP layer; the RS-232 layer lies below it at 0.
    const PPPStackMember& layer = dynamic_cast<const PPPStackMember&>(*ppp->get_members()[1]);
    EXPECT_EQ(layer.get_join_count(), 1u);
    // Asks the PPP layer first and then the whole port, so the refusal is seen in the layer and
    // not only in the occupied serial line.
    EXPECT_FALSE(layer.is_compatible(logger(*other_logger_station).ppp()));
    EXPECT_FALSE(ppp->can_join(*logger(*other_logger_station).port(kit_ppp_port)));
    // The rate is read from the modem's RS-232 layer when the note is made: 9600 here after the
    // link, not the 115200 given to its constructor.
    EXPECT_EQ(notes(cell, *ppp, *datalogger.port(kit_ppp_port)), "<p>PPP connection at 9600 baud (data type account).</p>");
}

TEST_F(CellularModels, LinkNotesEscapeTheDialledNumber)
{
    DevCellular& cell = modem();
    // Made directly, so the test needs no circuit-switched link to get the dialled port.
    SharedPtr<ProtocolStack> dialed = cell.make_stack(DevCellular::dialed_port);
    // A loose port that is never linked is enough, since check_link() reads only the partner's
    // first member, here the phone layer.
    ProtocolStack partner(9, 9, &logger(*logger_station), "Phone", 50, 1, 60000, 60000);
    SharedPtr<DialedPhoneStackMember> phone(new DialedPhoneStackMember(&logger(*logger_station)));
    phone->set_phone_number("<555> & 0100");
    partner.add_member(phone);
    EXPECT_EQ(notes(cell, *dialed, partner), "<p>Dialing &quot;&lt;555&gt; &amp; 0100&quot; (voice type account).</p>");
    // The same partner serves again because this note uses only the modem's own TCP port number.
    EXPECT_EQ(notes(cell, *stack_of(cell, DevCellular::network_server_port), partner),
              "<p>TCP serial server on port 3001 (data type account)</p>");
    EXPECT_NE(notes(cell, *stack_of(cell, DevCellular::circuit_port), *logger(*logger_station).port(kit_rs232_port))
                  .find("analog phone modem"),
              std::string::npos);
}

TEST_F(CellularModels, APlanOfBothGoesRoundUnchanged)
{
    DevKitProbe& datalogger = logger(*logger_station);
    GoesStackMember::Settings goes;
    goes.platform_id = "0A0B0C0D";
    goes.self_timed_channel = 151;
    goes.random_tx_rate = "00:05:00";
    datalogger.goes().set_settings(goes);
    // A finished to-do item is part of the state the plan has to carry.
    datalogger.get_todo_items().at(0)->set_done(true);
    model.add_link(stack_of(module(), DevGx8xx::rs232_port), datalogger.port(kit_gx_port));
    model.add_link(stack_of(modem(), DevCellular::circuit_port), logger(*other_logger_station).port(kit_rs232_port));
    link_transmitter();
    const std::string text = plan_text(model);
    // Makes sure the GOES settings were written at all; two texts that both left them out would
    // also be equal.
    EXPECT_NE(text.find("goes-member"), std::string::npos);
    PlanRead read = read_text(text);
    ASSERT_TRUE(read.model);
    EXPECT_EQ(plan_text(*read.model), text);
}

TEST_F(CellularModels, AGoesNumberThatDoesNotParseFailsThePlan)
{
    // The link brings the GOES layer into the plan, with the channel still at its initial 0.
    link_transmitter();
    std::string text = plan_text(model);
    const std::string attribute = "self-timed-channel=\"0\"";
    const std::size_t at = text.find(attribute);
    // Stops here if the attribute is missing, since replace() at npos would throw an unrelated
    // exception.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, attribute.size(), "self-timed-channel=\"zero\"");
    try {
        read_text(text);
        // FAIL() returns from the test instead of throwing, so the handler below cannot swallow
        // it.
        FAIL() << "read a plan with a channel that is no number";
    } catch (const std::exception& e) {
        // Any exception is not enough: its message has to name the attribute that did not parse.
        EXPECT_NE(std::string(e.what()).find("self-timed-channel"), std::string::npos) << e.what();
    }
}

} // namespace
