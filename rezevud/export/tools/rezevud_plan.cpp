// rezevud-plan: builds, prints and rewrites plan documents.
//   rezevud-plan new FILE [--models real|test] [--stations N] [--devices-per-station M] [--links K]
//     real (the default): a KV2700 a station, linked over the model's own
//     link candidates, a plan the planner opens; test: the test device types
//     of rezevud/tests/support, which only the tests register (the only
//     kind whose stations take --devices-per-station).
//   rezevud-plan dump FILE
//   rezevud-plan resave IN OUT
//   rezevud-plan analyse FILE   (the Pelgram facts after one change, as the
//                                checker rezevud/tests/peers/pelgram_checker.py
//                                prints them)
//   rezevud-plan export FILE --server HOST[:PORT] [--user U] [--device NAME] [--yes]
//     writes the branch of the plan's server computer (the one named NAME
//     when the plan holds several) into that Harvex server's network map,
//     as the planner's export does: the password is the first line of
//     standard input; the change description (HTML) goes to standard
//     output, and only with --yes are the changes made. The plan file is
//     left as it was. A failure's text goes to standard error, status 1.
// A plan file has the planner's own form: a zip archive whose entry
// "model.xml" holds the plan's XML (no background picture), so a plan made
// here opens in the planner and one the planner saved is read here.
// A plan that cannot be read or written ends the program with its reason
// on standard error and status 1; a usage error gives status 2.
#include "foundation/events.h"
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "platform/files.h"
#include "platform/message_queue.h"
#include "rezevud/export/harvex_export.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/models/model_families.h"
#include "rezevud/tests/support/pelgram_report.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
namespace Test = Tev::Rezevud::Testing;

int usage()
{
    std::cerr << "usage: rezevud-plan new FILE [--models real|test] [--stations N] [--devices-per-station M] "
                 "[--links K]\n"
                 "       rezevud-plan dump FILE\n"
                 "       rezevud-plan resave IN OUT\n"
                 "       rezevud-plan analyse FILE\n"
                 "       rezevud-plan export FILE --server HOST[:PORT] [--user U] [--device NAME] [--yes]\n"
                 "         (the password on standard input)\n";
    return 2;
}

// A whole number of at most 100000 from an option's value; false otherwise.
bool parse_count(const char* text, uint4& value)
{
    std::string digits(text);
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = uint4(std::stoul(digits));
    return value <= 100000;
}

// The entry of the plan's XML in a plan file, as the planner names it.
constexpr const char* model_entry = "model.xml";
// What a plan's XML may take in this program: the planner's cap for all of
// a file's entries.
constexpr std::size_t max_model_bytes = std::size_t(64) << 20;

void save(Model& model, const std::string& path)
{
    std::ostringstream text;
    write_plan_xml(text, model);
    const std::string xml = text.str();
    wxLogNull quiet;
    wxMemoryOutputStream bytes;
    {
        wxZipOutputStream zip(bytes);
        if (!zip.PutNextEntry(model_entry) || !zip.WriteAll(xml.data(), xml.size()) || !zip.Close())
            throw std::runtime_error("cannot make the plan archive for " + path);
    }
    std::string archive(bytes.GetLength(), '\0');
    bytes.CopyTo(archive.data(), archive.size());
    if (!Tev::Platform::replace_file(path, archive))
        throw std::runtime_error("cannot write " + path);
}

PlanRead load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string file = whole.str();
    wxLogNull quiet;
    wxMemoryInputStream bytes(file.data(), file.size());
    wxZipInputStream zip(bytes);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (entry->GetInternalName() != model_entry)
            continue;
        // Read to its end, never sized from the entry's header.
        std::string xml;
        char piece[65536];
        while (zip.Read(piece, sizeof piece).LastRead() > 0) {
            xml.append(piece, zip.LastRead());
            if (xml.size() > max_model_bytes)
                throw std::runtime_error(path + " holds a plan of more than 64 MiB");
        }
        std::istringstream text(xml);
        return read_plan_xml(text);
    }
    throw std::runtime_error(path + " is not a plan file (a zip archive holding \"model.xml\")");
}

// What the file held that the model does not carry as it was.
void report(const PlanRead& read)
{
    if (read.dropped_activities != 0)
        std::cerr << "rezevud-plan: " << read.dropped_activities
                  << " activities of the file could not be re-created and were left out\n";
    for (const StrAsc& device : read.left_out_devices)
        std::cerr << "rezevud-plan: " << device.c_str()
                  << " could not be read and was left out, with its links and activities\n";
    for (const StrAsc& device : read.unreadable_secrets)
        std::cerr << "rezevud-plan: the secrets of " << device.c_str()
                  << " cannot be read with this installation's key and are kept as they were\n";
}

std::string stack_text(const ProtocolStack& stack)
{
    std::ostringstream out;
    out << stack.get_device()->get_id() << ':' << stack.get_type_id() << '/' << stack.get_id() << " \""
        << stack.get_name().c_str() << "\" joins " << stack.get_join_count();
    return out.str();
}

void dump(const Model& model, std::ostream& out)
{
    out << "plan last-id " << model.get_last_id() << " last-pelgram-address " << model.get_last_pelgram_address()
        << " last-bmp1-address " << model.get_last_bmp1_address() << "\n";
    for (const auto& station : model.get_stations()) {
        out << "station " << station->get_id() << " \"" << station->get_name().c_str() << "\" at "
            << station->get_x() << ' ' << station->get_y() << "\n";
        for (const auto& device : station->get_devices()) {
            out << "device " << station->get_id() << '/' << device->get_id() << " type " << device->get_type_code()
                << " \"" << device->get_name().c_str() << "\"";
            if (device->is_pelgram_device())
                out << " pelgram " << device->get_pelgram_address();
            if (device->has_bmp1_address())
                out << " bmp1 " << device->get_bmp1_address();
            out << "\n";
        }
        for (const auto& link : station->get_links())
            out << "station-link " << station->get_id() << ' ' << stack_text(*link->get_first()) << " -- "
                << stack_text(*link->get_second()) << "\n";
    }
    for (const auto& link : model.get_links())
        out << "link " << link->get_first_station()->get_id() << '/' << stack_text(*link->get_first()) << " -- "
            << link->get_second_station()->get_id() << '/' << stack_text(*link->get_second()) << "\n";
    for (const auto& activity : model.get_activities())
        out << "activity " << activity->get_source()->get_id() << " -> " << activity->get_target()->get_id()
            << " kind " << activity->get_kind() << " interval " << activity->get_interval() << "\n";
}

// The datalogger each station of a real-model plan holds.
constexpr uint4 kv2700_type = 1;

// A plan of real models: a KV2700 a station, stations linked over the
// first of their loggers' link candidates.
void build_real_plan(Model& model, uint4 station_count, uint4 link_count)
{
    // The model's clients (its agents) sit the building out as they do a
    // plan being read, and make one pass at the end.
    const Test::QuietClients quiet(model);
    std::vector<SharedPtr<Station>> made;
    for (uint4 i = 0; i < station_count; ++i) {
        auto station = SharedPtr<Station>::make(model.new_id());
        station->set_name(model.make_unique_station_name("Station"));
        station->set_position(100.0 * (i % 40), 75.5 * (i / 40));
        model.add_station(station);
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(kv2700_type, model.new_id());
        if (!device)
            throw std::runtime_error("the KV2700 model is not registered");
        device->set_name(station->make_unique_device_name(DeviceCreator::find(kv2700_type).get_model_name()));
        station->add_device(device);
        made.push_back(station);
    }
    for (uint4 i = 0; i < link_count && station_count > 1; ++i) {
        Station& a = *made[i % station_count];
        Station& b = *made[(i + 1 + i / station_count) % station_count];
        if (&a == &b || model.find_link(a, b) != model.get_links().end())
            continue;
        std::vector<SharedPtr<ProtocolStack>> mine;
        std::vector<SharedPtr<ProtocolStack>> theirs;
        a.get_main_device()->list_free_stacks(mine);
        b.get_main_device()->list_free_stacks(theirs);
        std::vector<SharedPtr<DeviceLink>> candidates;
        find_possible_links(candidates, mine, theirs);
        if (!candidates.empty())
            model.add_link(candidates.front()->get_first(), candidates.front()->get_second());
    }
}

// What the planner's export dialog shows, on the console: progress on
// standard error, the change description on standard output.
class ConsoleExportView : public HarvexExportView {
public:
    explicit ConsoleExportView(bool apply) : apply(apply) {}

    void show_progress(const StrAsc& html) override { std::cerr << "rezevud-plan: " << html.c_str() << "\n"; }
    bool confirm_changes(const StrAsc& html) override
    {
        std::cout << html.c_str() << "\n";
        return apply;
    }
    void show_failure(const StrAsc& text) override
    {
        failure = text.c_str();
        ended = true;
    }
    void on_exported() override
    {
        exported = true;
        ended = true;
    }
    void on_stopped() override { ended = true; }

    const bool apply;
    bool ended = false;
    bool exported = false;
    std::string failure;
};

// The plan's server computer: the one named so, or the only one.
DevHarvex& find_server(const Model& model, const std::string& wanted)
{
    std::vector<DevHarvex*> found;
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            if (auto* server = dynamic_cast<DevHarvex*>(device.get_rep()))
                if (wanted.empty() || wanted == server->get_name().c_str())
                    found.push_back(server);
    if (found.size() == 1)
        return *found.front();
    if (found.empty())
        throw std::runtime_error(wanted.empty() ? "the plan holds no server computer"
                                                : "the plan holds no server computer named \"" + wanted + "\"");
    throw std::runtime_error("the plan holds several server computers: name one with --device");
}

// How long the whole export may take before the program gives up.
constexpr uint4 export_timeout_ms = 300000;

int export_plan(int argc, char** argv)
{
    std::string address;
    std::string user;
    std::string device;
    bool apply = false;
    for (int i = 3; i < argc; ++i) {
        std::string* target = std::strcmp(argv[i], "--server") == 0   ? &address
                              : std::strcmp(argv[i], "--user") == 0   ? &user
                              : std::strcmp(argv[i], "--device") == 0 ? &device
                                                                      : nullptr;
        if (std::strcmp(argv[i], "--yes") == 0) {
            apply = true;
            continue;
        }
        if (target == nullptr || i + 1 >= argc)
            return usage();
        *target = argv[++i];
    }
    if (address.empty())
        return usage();
    PlanRead read = load(argv[2]);
    report(read);
    DevHarvex& server = find_server(*read.model, device);
    if (server.get_todo_items().empty())
        throw std::runtime_error("the server computer has no to-do item");
    // The password never goes on the command line, where others see it.
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();

    Tev::MessageWindow::initialise("Tunevo::MessageWindow");
    Tev::Platform::ensure_message_queue();
    Tev::EventDispatcher::set_dispatcher(new Tev::Win32Dispatch(true));
    ConsoleExportView view(apply);
    int status = 1;
    {
        HarvexExport run(server, *server.get_todo_items().front(), view);
        HarvexExportForm form;
        form.address = address.c_str();
        form.user = user.c_str();
        form.password = password.c_str();
        try {
            run.connect(form);
            if (!Tev::Platform::pump_messages_until([&] { return view.ended; }, export_timeout_ms)) {
                run.cancel();
                view.failure = "the server did not finish the export in time";
            }
        } catch (const std::exception& e) {
            view.failure = e.what();
        }
        if (!view.failure.empty())
            std::cerr << "rezevud-plan: " << view.failure << "\n";
        else
            status = 0;
        if (view.exported)
            std::cerr << "rezevud-plan: the changes are made\n";
        else if (status == 0)
            std::cerr << "rezevud-plan: nothing changed on the server (--yes makes the changes)\n";
    }
    Tev::EventDispatcher::set_dispatcher(nullptr);
    return status;
}

int run(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    // Both kinds are known, so a plan of either is read; their type codes
    // differ.
    Test::register_test_types();
    // The model families as the planner registers them (its text shape, a
    // drawing of the window, is not a model).
    register_model_families();
    std::string command = argv[1];
    if (command == "new") {
        uint4 stations = 3;
        uint4 devices = 2;
        uint4 links = 2;
        bool real = true;
        bool devices_given = false;
        for (int i = 3; i < argc; i += 2) {
            if (std::strcmp(argv[i], "--models") == 0 && i + 1 < argc) {
                if (std::strcmp(argv[i + 1], "real") != 0 && std::strcmp(argv[i + 1], "test") != 0)
                    return usage();
                real = std::strcmp(argv[i + 1], "real") == 0;
                continue;
            }
            devices_given = devices_given || std::strcmp(argv[i], "--devices-per-station") == 0;
            uint4* target = std::strcmp(argv[i], "--stations") == 0              ? &stations
                            : std::strcmp(argv[i], "--devices-per-station") == 0 ? &devices
                            : std::strcmp(argv[i], "--links") == 0               ? &links
                                                                                 : nullptr;
            if (target == nullptr || i + 1 >= argc || !parse_count(argv[i + 1], *target))
                return usage();
        }
        // A real-model station holds its one logger.
        if (real && devices_given)
            return usage();
        Model model;
        if (real)
            build_real_plan(model, stations, links);
        else
            Test::build_test_plan(model, stations, devices, links);
        save(model, argv[2]);
        return 0;
    }
    if (command == "dump" && argc == 3) {
        PlanRead read = load(argv[2]);
        dump(*read.model, std::cout);
        report(read);
        return 0;
    }
    if (command == "resave" && argc == 4) {
        PlanRead read = load(argv[2]);
        report(read);
        save(*read.model, argv[3]);
        return 0;
    }
    if (command == "analyse" && argc == 3) {
        PlanRead read = load(argv[2]);
        // Discovery waits for the first change after a read.
        read.model->notify_changed();
        Test::write_pelgram_report(std::cout, *read.model);
        return 0;
    }
    if (command == "export")
        return export_plan(argc, argv);
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "rezevud-plan: " << e.what() << "\n";
        return 1;
    }
}
