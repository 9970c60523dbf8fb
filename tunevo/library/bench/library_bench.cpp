// The device library's two costs: opening a library, which must read only the
// headers (so its time must not grow with the catalogues), and loading one
// large catalogue with its include files. The peer reads the same files whole
// into element trees, the work a header-only open saves and the floor under a
// catalogue load. The files are generated into a temporary folder.
#include "tunevo/library/library_manager.h"

#include "foundation/xml.h"
#include "platform/files.h"
#include "testsupport/bench_rates.h"
#include "testsupport/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using Tev::StrAsc;

// Sets both the number of files written and the items counted per iteration, so the rates follow a
// change here. The labels printed in main spell out 300 and have to be changed by hand.
constexpr int description_count = 300;

// A setting of three components, as large catalogues hold them.
std::string setting_xml(int id)
{
    std::string n = std::to_string(id);
    // The default holds one line per component, in the order of the three elements below. The line
    // ends are written as character references because an XML parser turns a raw newline inside an
    // attribute into a space.
    return "    <setting id=\"" + n + "\" name=\"Setting " + n + "\" default=\"1&#10;2&#10;x&#10;\" tab-name=\"Tab\">"
           "<uint2 name=\"First\" max=\"1000\"/><uint4 name=\"Second\"/>"
           "<string name=\"Third\" length=\"32\"><description>Help for setting " + n + ".</description></string>"
           "</setting>\n";
}

// Leaves the root element open: the caller appends the catalogues and then the closing tag. The
// index serves as model number and device type, so 7 gives "M7" and "7", and descriptions with
// different indexes differ in both.
std::string header_xml(int index)
{
    std::string n = std::to_string(index);
    return "<?xml version=\"1.0\"?>\n<device-description model-no=\"M" + n + "\" device-type=\"" + n +
           "\" description=\"Model " + n + "\" config-baud-rate=\"115200\">\n"
           "  <os-config protocol=\"tunevo\" baud-rate=\"115200\"><os-admonition>Keep it powered.</os-admonition></os-config>\n"
           "  <usb-driver inf=\"drivers/a.inf\"/>\n";
}

// A library of 300 descriptions, each with two catalogues of that many settings.
std::unique_ptr<Tev::Testing::TempDir> make_library(int settings_per_catalogue)
{
    auto dir = std::make_unique<Tev::Testing::TempDir>();
    for (int i = 0; i < description_count; ++i) {
        std::string xml = header_xml(i);
        for (int major = 1; major <= 2; ++major) {
            xml += "  <setting-catalog major-version=\"" + std::to_string(major) + "\">\n";
            // Setting ids restart at 0 in each catalogue, so both majors hold the same ids. With
            // 500 per catalogue the library has 300 x 2 x 500 = 300,000 settings.
            for (int s = 0; s < settings_per_catalogue; ++s)
                xml += setting_xml(s);
            xml += "  </setting-catalog>\n";
        }
        xml += "</device-description>\n";
        // Adding 1000 keeps the names at four digits, m1000.dd to m1299.dd, so name order is also
        // index order.
        dir->write("m" + std::to_string(1000 + i) + ".dd", xml);
    }
    return dir;
}

// One description whose catalogue has 1,000 settings of its own and 2,000 in
// a chain of two include files.
std::unique_ptr<Tev::Testing::TempDir> make_large_catalogue()
{
    auto dir = std::make_unique<Tev::Testing::TempDir>();
    std::string xml = header_xml(1) + "  <setting-catalog major-version=\"1\">\n    <include href=\"inc/a.xml\"/>\n";
    for (int s = 0; s < 1000; ++s)
        xml += setting_xml(s);
    xml += "  </setting-catalog>\n</device-description>\n";
    dir->write("large.dd", xml);
    // The href is written from the library folder even inside inc/a.xml, hence "inc/b.xml" and not
    // "b.xml". Ids run 0 to 999 in the description, 1000 to 1999 here and 2000 to 2999 in the
    // second include, so none collide and the total is 3000.
    std::string a = "<settings-include>\n  <include href=\"inc/b.xml\"/>\n", b = "<settings-include>\n";
    for (int s = 1000; s < 2000; ++s)
        a += setting_xml(s);
    for (int s = 2000; s < 3000; ++s)
        b += setting_xml(s);
    dir->write("inc/a.xml", a + "</settings-include>\n");
    dir->write("inc/b.xml", b + "</settings-include>\n");
    return dir;
}

void read_tree(const std::string& path)
{
    std::string bytes;
    Tev::Platform::read_file(path, bytes);
    Tev::Xml::Element root(u"device-description");
    Tev::IBuffStream in(bytes.data(), uint4(bytes.size()));
    root.input(in);
    // Using the result keeps the compiler from discarding the parse as dead work.
    benchmark::DoNotOptimize(root.child_count());
}

void open_library(benchmark::State& state)
{
    // Generating the files stays outside the loop and so is not timed.
    auto dir = make_library(int(state.range(0)));
    for (auto _ : state) {
        // Built anew in each iteration, so every pass opens the folder from scratch; its
        // destruction is timed too.
        LibraryManager library(StrAsc(dir->str().c_str()));
        if (library.get_devices().size() != std::size_t(description_count))
            state.SkipWithError("descriptions missing");
    }
    // Counts descriptions, not settings, so the rates for 10 and 500 settings can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * description_count);
}

void read_library_whole(benchmark::State& state)
{
    auto dir = make_library(int(state.range(0)));
    std::vector<std::string> files;
    // The paths are gathered before timing starts, so the loop measures reading and parsing
    // without the directory walk.
    for (const auto& entry : std::filesystem::directory_iterator(dir->path()))
        files.push_back(entry.path().string());
    for (auto _ : state)
        for (const std::string& file : files)
            read_tree(file);
    state.SetItemsProcessed(state.iterations() * description_count);
}

void load_catalogue(benchmark::State& state)
{
    auto dir = make_large_catalogue();
    StrAsc file((dir->path() / "large.dd").string().c_str());
    for (auto _ : state) {
        DeviceDesc desc(file, StrAsc(dir->str().c_str()));
        auto catalog = desc.find_catalog(1);
        // The end test comes first because the end iterator must not be dereferenced. The size
        // shows that both includes were followed: without them it would be 1000.
        if (catalog == desc.catalogs_end() || (*catalog)->size() != 3000)
            state.SkipWithError("settings missing");
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}

void read_catalogue_whole(benchmark::State& state)
{
    auto dir = make_large_catalogue();
    // read_tree does not follow includes, so the three files are named here to cover the same 3000
    // settings.
    for (auto _ : state)
        for (const char* file : {"large.dd", "inc/a.xml", "inc/b.xml"})
            read_tree((dir->path() / file).string());
    state.SetItemsProcessed(state.iterations() * 3000);
}

// The argument becomes part of the benchmark's name, as in "open_library/10", and main looks the
// rates up by these names, so a rename here must be made there too.
BENCHMARK(open_library)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(read_library_whole)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(load_catalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(read_catalogue_whole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Tev::Testing::RateReporter reporter("items_per_second");
    // The reporter receives the rates during this run, so the comparisons below can only come
    // after it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_beside(std::cout, "open 300 descriptions, 2 x 10 settings", "open_library/10", "whole trees",
                          "read_library_whole/10", "M descriptions/s");
    reporter.print_beside(std::cout, "open 300 descriptions, 2 x 500 settings", "open_library/500", "whole trees",
                          "read_library_whole/500", "M descriptions/s");
    // Sets the same benchmark against itself: near-equal rates mean that 50 times as many settings
    // add almost nothing to opening.
    reporter.print_beside(std::cout, "open, 2 x 500 settings against 2 x 10", "open_library/500", "with 2 x 10",
                          "open_library/10", "M descriptions/s");
    reporter.print_beside(std::cout, "load a catalogue of 3,000 settings with includes", "load_catalogue",
                          "whole trees only", "read_catalogue_whole", "M settings/s");
    benchmark::Shutdown();
    return 0;
}
