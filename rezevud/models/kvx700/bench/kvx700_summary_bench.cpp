// The configuration summaries and network-map elements of a plan of 500
// KVx700 dataloggers, made from the plan and written as text, beside
// Python's ElementTree building the same documents from a dump of their
// values and writing them, timed in turns in the same run. Each datalogger
// has a YV340 module on its expansion connector, every other one a PPP link
// to the next and those a Pelgram/TCP client link to the PPP server two
// stations on, at its PPP address; the map holds every datalogger below the
// server computer.
//   kvx700_summary_bench [--rounds=N] [--rows-only]
#include "foundation/xml.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/dev_modules.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/models/kvx700/tests/support/kvx700_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;
namespace P = Kvx700Port;

constexpr std::size_t logger_count = 500;

// The loggers are plain pointers to devices held through the model's stations, so they are good
// only while the model keeps those devices. They stay in creation order, and the link loops use
// that order as their index.
struct Kvx700Plan {
    Model model;
    SharedPtr<Station> server_station;
    std::vector<DevKvx700*> loggers;
};

// Works in three passes whose order counts: the devices, then the PPP links in pairs, then the TCP
// client links. DevKvx700::make_model_stack gives no client port while the PPP layer has no
// partner, so the last pass would have nothing to link if it ran before the second.
void make_plan(Kvx700Plan& plan)
{
    Model& model = plan.model;
    plan.server_station = Testing::add_test_station(model, {Testing::server_computer_type});
    for (std::size_t i = 0; i < logger_count; ++i) {
        auto station = SharedPtr<Station>::make(model.new_id());
        model.add_station(station);
        station->set_name(("Station " + std::to_string(i)).c_str());
        // Both type codes used here, 1 and 2, satisfy has_expansion(), so the peripheral_pelgram
        // port looked up below exists on each datalogger.
        SharedPtr<DeviceBase> logger = DeviceCreator::make_device(i % 2 == 0 ? 1 : 2, model.new_id());
        station->add_device(logger);
        SharedPtr<DeviceBase> module = DeviceCreator::make_device(yv340_type_code, model.new_id());
        station->add_device(module);
        auto& kvx = dynamic_cast<DevKvx700&>(*logger);
        kvx.set_security_codes(uint2(1000 + i), 2, 3);
        model.add_link(kvx.port(P::peripheral_pelgram), dynamic_cast<DevYv340&>(*module).get_peripheral());
        plan.loggers.push_back(&kvx);
    }
    // Steps by two, so the pairs are 0-1, 2-3 and so on up to 498-499, and each PPP layer gets one
    // partner. Testing i + 1 keeps the second index in range even for an odd count.
    for (std::size_t i = 0; i + 1 < logger_count; i += 2)
        model.add_link(plan.loggers[i]->port(P::ppp_rs232), plan.loggers[i + 1]->port(P::ppp_rs232));
    for (std::size_t i = 0; i < logger_count; i += 2) {
        // Only even dataloggers call and are called, in a ring: 0 calls 2, and 498 wraps round to
        // 0. The address is numbered after the caller, so i = 498 gives datalogger 0 a third octet
        // of 1 and a last octet of 249.
        DevKvx700& called = *plan.loggers[(i + 2) % logger_count];
        // The PPP address its client is given to call.
        dynamic_cast<TcpStackMember&>(*called.port(P::tcp_server_ppp)->get_members().front())
            .get_interface()
            ->set_address(("10.3." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1)).c_str());
        model.add_link(plan.loggers[i]->make_stack(P::tcp_client_ppp), called.port(P::tcp_server_ppp));
    }
}

// Every datalogger's summary, then the map: the documents as trees.
std::vector<SharedPtr<Xml::Element>> make_documents(Kvx700Plan& plan)
{
    // Each call builds new trees, one per datalogger in plan order with the map last, so the timed
    // runs cover the building as well as the writing.
    std::vector<SharedPtr<Xml::Element>> documents;
    documents.reserve(plan.loggers.size() + 1);
    for (DevKvx700* logger : plan.loggers) {
        SharedPtr<Xml::Element> element(new Xml::Element(u"device-config"));
        logger->make_config_summary()->write(*element);
        documents.push_back(element);
    }
    SharedPtr<Xml::Element> map(new Xml::Element(u"network-map"));
    DeviceBase& server = *plan.server_station->get_devices().at(0);
    for (DevKvx700* logger : plan.loggers) {
        ProtocolStack& own = *logger->port(P::rs232);
        // Pairs the server's first port with the datalogger's own RS232 port by plain pointers, so
        // both must outlive the call. The RS232 port can be dereferenced unchecked because the
        // constructor gives it to every model.
        PelgramLink hop({server.get_stacks().front().get_rep(), &own});
        logger->make_network_map(map, own, map, server, hop);
    }
    documents.push_back(map);
    return documents;
}

// Ours: the documents made from the plan and written as text; the bytes.
std::size_t make_and_write(Kvx700Plan& plan)
{
    std::ostringstream out;
    for (const auto& document : make_documents(plan))
        document->output(out);
    return out.str().size();
}

// Writes an element as a JSON array of four items: name, attributes, character data and children,
// the children in the same form by recursion. An element a with attribute x = 1 and text hi
// becomes ["a",{"x":"1"},"hi",[]]. Empty parts are still written, so a reader can go by position.
void dump_element(std::ostream& out, const Xml::Element& element)
{
    auto text = [&out](const Tev::StrUni& value) {
        out << '"';
        for (char c : std::string(value.to_utf8().c_str())) {
            // The cast to unsigned char matters where char is signed: UTF-8 bytes from 0x80 up
            // would be negative, compare below 0x20 and be escaped as control characters. They
            // pass through unchanged instead, as JSON allows.
            if (c == '"' || c == '\\')
                out << '\\' << c;
            else if (static_cast<unsigned char>(c) < 0x20)
                out << "\\u00" << "0123456789abcdef"[(c >> 4) & 15] << "0123456789abcdef"[c & 15];
            else
                out << c;
        }
        out << '"';
    };
    out << '[';
    text(element.get_name());
    out << ",{";
    bool first = true;
    for (auto attribute = element.attr_begin(); attribute != element.attr_end(); ++attribute) {
        if (!first)
            out << ',';
        first = false;
        text(attribute->first);
        out << ':';
        text(attribute->second);
    }
    out << "},";
    text(element.get_cdata());
    out << ",[";
    first = true;
    for (const auto& child : element) {
        if (!first)
            out << ',';
        first = false;
        dump_element(out, *child);
    }
    out << "]]";
}

} // namespace

int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    register_device_types();
    register_kvx700_models();
    Testing::register_test_types();
    Testing::Kvx700SummaryLibrary library;
    Tev::Testing::TempDir dir;
    Kvx700Plan plan;
    make_plan(plan);

    const std::string dump = (dir / "documents.json").string();
    {
        // The enclosing block closes the file, and so flushes it, before the peer is told to load
        // it.
        std::ofstream out(dump, std::ios::binary);
        out << '[';
        bool first = true;
        for (const auto& document : make_documents(plan)) {
            if (!first)
                out << ",\n";
            first = false;
            dump_element(out, *document);
        }
        out << "]\n";
    }
    const std::size_t bytes = make_and_write(plan);
    std::cout << "plan of " << logger_count << " KVx700 dataloggers: " << logger_count
              << " summaries and the map, " << bytes << " bytes written\n";

    Tev::Testing::PeerProcess peer({Tev::Testing::python_program(), TEV_SUMMARY_PEER});
    peer.send("load " + dump);
    // Waiting for this answer keeps the loading of the dump out of the peer's build times. An
    // empty answer ends the program with status 1 before anything is timed.
    if (peer.wait_for("load ", 0, 120000).empty()) {
        std::cerr << "the ElementTree peer did not load the dump\n";
        return 1;
    }
    auto ours = [&] { return Tev::Testing::time_call([&] { make_and_write(plan); }); };
    auto theirs = [&] {
        // Counted before the request is sent, so that the wait looks past the "build " answers of
        // earlier rounds.
        std::size_t before = peer.line_count();
        peer.send("build");
        std::string line = peer.wait_for("build ", before, 120000);
        // Takes the text after the first blank: "build 0.25" gives 0.25. The classic locale keeps
        // the point as decimal sign whatever the global locale is.
        std::istringstream in(line.substr(line.find(' ') + 1));
        in.imbue(std::locale::classic());
        double seconds = 0;
        in >> seconds;
        return seconds;
    };
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    auto times = Tev::Testing::time_pair(options.rounds, ours, theirs);
    Tev::Testing::print_row(std::cout,
                            "500 KVx700 dataloggers' summaries and map elements made from the plan and written",
                            "Python ElementTree building and writing the same documents from a dump", times,
                            Tev::Testing::Goal{1.0});
    return 0;
}
