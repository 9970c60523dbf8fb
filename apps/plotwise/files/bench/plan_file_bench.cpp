// Opening a plan file without a window (the archive, the plan's XML into a
// model; the background picture is kept as its bytes) beside Python's
// zipfile and ElementTree reading the same file, timed in turns in one run.
// The plan: 1,000 stations with 3,000 test devices and 1,000 links, and a
// 4000 x 3000 JPEG background. The same plan without the picture, and the
// plan's document parsed alone beside ElementTree, are rows as well. What a
// window adds (decoding the picture on its first drawing) and saving are
// timed beside them without a peer. The plan has no activities: each one
// added while it is built makes the agents' full pass (minutes for the
// lot), and reading a plan runs that pass once whatever it holds.
//   plan_file_bench [--rounds=N]
#include "apps/plotwise/files/plan_archive.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <wx/init.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using Tev::Testing::time_call;

wxImage background()
{
    wxImage image(4000, 3000);
    unsigned char* data = image.GetData();
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x) {
            unsigned char* p = data + (y * 4000 + x) * 3;
            p[0] = static_cast<unsigned char>(x / 16);
            p[1] = static_cast<unsigned char>(y / 12);
            p[2] = static_cast<unsigned char>((x ^ y) & 0x3f);
        }
    return image;
}

// Times `work` untimed once, then `rounds` times, and prints its median
// with the range: for what has no peer.
void print_alone(const std::string& label, int rounds, const std::function<void()>& work)
{
    work();
    std::vector<double> seconds;
    for (int i = 0; i < rounds; ++i)
        seconds.push_back(time_call(work));
    auto [low, high] = std::minmax_element(seconds.begin(), seconds.end());
    std::cout << label << ": " << Tev::Testing::median_of(seconds) * 1e3 << " ms (" << *low * 1e3 << "-"
              << *high * 1e3 << ", " << rounds << " rounds), load " << Tev::Testing::load_average() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    wxInitializer toolkit;
    Testing::register_test_types();

    Tev::Testing::TempDir dir;
    const std::string plan = (dir / "plan.plw").string();
    const std::string bare = (dir / "bare.plw").string();
    const std::string saved = (dir / "saved.plw").string();
    const std::string document_file = (dir / "model.xml").string();
    std::string document;
    {
        Model model;
        Testing::build_test_plan(model, 1000, 3, 1000, false);
        Plotwise::write_plan_file(StrAsc(plan.c_str()), model, Plotwise::ViewState{10, 20, 1.5},
                                  Plotwise::BackgroundPicture(background()));
        Plotwise::write_plan_file(StrAsc(bare.c_str()), model, Plotwise::ViewState{10, 20, 1.5},
                                  Plotwise::BackgroundPicture());
        document = Testing::plan_text(model);
        std::ofstream(document_file, std::ios::binary) << document;
    }
    std::cout.precision(4);
    std::cout << "plan file of " << std::filesystem::file_size(plan) << " bytes, " << std::filesystem::file_size(bare)
              << " without the picture; load " << Tev::Testing::load_average() << "\n";

    Tev::Testing::PeerProcess peer(
        {Tev::Testing::python_program(), TEV_BENCH_DIR "/plan_file_zip.py"});
    // One piece of the peer's work; its seconds, 0 when it did not answer.
    auto peer_seconds = [&](const std::string& kind, const std::string& path) {
        std::size_t before = peer.line_count();
        peer.send(kind + " " + path);
        std::string line = peer.wait_for(kind + " ", before, 60000);
        std::istringstream in(line.substr(line.find(' ') + 1));
        in.imbue(std::locale::classic());
        double seconds = 0;
        in >> seconds;
        return seconds;
    };

    struct Row {
        const char* path;
        const char* peer;
        const char* kind;
        const std::string& file;
        std::function<void()> ours;
    };
    const Row rows[] = {
        {"plan open, 3,000 devices, 4000 x 3000 JPEG background, no window", "Python zipfile + ElementTree, same file",
         "open", plan,
         [&] { Plotwise::read_plan_file(StrAsc(plan.c_str())); }},
        {"plan open, the same plan without the picture", "Python zipfile + ElementTree, same file", "open", bare,
         [&] { Plotwise::read_plan_file(StrAsc(bare.c_str())); }},
        {"plan document parsed alone, no model", "Python ElementTree, same document", "parse", document_file,
         [&] {
             std::istringstream in(document);
             auto root = Tev::SharedPtr<Tev::Xml::Element>::make(StrUni(plan_root_name));
             root->input(in);
         }},
    };
    for (const Row& row : rows) {
        auto times = Tev::Testing::time_pair(
            options.rounds, [&] { return time_call(row.ours); }, [&] { return peer_seconds(row.kind, row.file); });
        std::cout << "load " << Tev::Testing::load_average() << "\n";
        Tev::Testing::print_row(std::cout, row.path, row.peer, times, Tev::Testing::Goal{1.0});
    }

    print_alone("open, then the picture decoded as a window's first drawing does", options.rounds, [&] {
        Plotwise::read_plan_file(StrAsc(plan.c_str())).background.image();
    });
    Plotwise::PlanFileContent content = Plotwise::read_plan_file(StrAsc(plan.c_str()));
    content.background.image();
    print_alone("save, the JPEG read stored as it came", options.rounds, [&] {
        Plotwise::write_plan_file(StrAsc(saved.c_str()), *content.model, Plotwise::ViewState{}, content.background);
    });
    Plotwise::BackgroundPicture in_memory(content.background.image());
    print_alone("save, a picture in memory encoded as JPEG", options.rounds, [&] {
        Plotwise::write_plan_file(StrAsc(saved.c_str()), *content.model, Plotwise::ViewState{}, in_memory);
    });
    return 0;
}
