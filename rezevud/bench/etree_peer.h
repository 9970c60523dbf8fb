// The ElementTree peer of the plan benchmarks (plan_xml_etree.py), up for
// the whole run, and the rows that time a plan's reading and writing beside
// it in turns (testsupport/bench_pairs.h). Ours are timed as the peer's
// are: a read from the file, the model freed untimed; a write of a model
// read before.
#pragma once

#include "rezevud/model/plan_xml.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

namespace Tev::Rezevud::Testing {

class EtreePeer {
public:
    explicit EtreePeer(const std::string& script) : peer({Tev::Testing::python_program(), script}) {}

    // The seconds of one piece of the peer's work ("parse PLAN" or "write
    // PLAN OUT"); 0 when it did not answer.
    double seconds(const std::string& kind, const std::string& arguments)
    {
        std::size_t before = peer.line_count();
        peer.send(kind + " " + arguments);
        std::string line = peer.wait_for(kind + " ", before, 120000);
        std::istringstream in(line.substr(line.find(' ') + 1));
        in.imbue(std::locale::classic());
        double value = 0;
        in >> value;
        return value;
    }

private:
    Tev::Testing::PeerProcess peer;
};

// The two rows of a plan file: read into a model, and the model written,
// each beside ElementTree on the same file, goal at most the peer's time.
inline void print_plan_rows(EtreePeer& peer, int rounds, const std::string& what, const std::string& plan,
                            const std::string& written)
{
    auto read_seconds = [&] {
        std::ifstream in(plan, std::ios::binary);
        auto start = std::chrono::steady_clock::now();
        PlanRead read = read_plan_xml(in);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto times = Tev::Testing::time_pair(rounds, read_seconds, [&] { return peer.seconds("parse", plan); });
    Tev::Testing::print_row(std::cout, what + " read into a model", "Python ElementTree.parse, same file", times,
                            Tev::Testing::Goal{1.0});
    std::ifstream in(plan, std::ios::binary);
    PlanRead read = read_plan_xml(in);
    auto write_seconds = [&] {
        return Tev::Testing::time_call([&] {
            std::ofstream out(written, std::ios::binary);
            write_plan_xml(out, *read.model);
        });
    };
    times = Tev::Testing::time_pair(rounds, write_seconds,
                                    [&] { return peer.seconds("write", plan + " " + written + ".etree"); });
    Tev::Testing::print_row(std::cout, what + " model written", "Python ElementTree.write, same tree", times,
                            Tev::Testing::Goal{1.0});
}

} // namespace Tev::Rezevud::Testing
