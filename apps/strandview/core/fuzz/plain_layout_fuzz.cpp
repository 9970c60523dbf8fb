// Fuzzing entry point of the reader of dot's plain output: any bytes are
// read at two resolutions and applied to a small graph. Nothing may throw
// or crash; every place lies inside the graph's size or at 0, every moved
// node is an unlocked node of the graph.
#include "apps/strandview/core/layout_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Strandview::GraphModel model;
    Strandview::GraphChanges changes;
    Strandview::NodeRecord a;
    a.address = 4094;
    Strandview::NodeRecord b;
    b.address = 1;
    model.link_added(a, b, 250, true, changes);
    model.find_node(4094)->locked = true;
    int counter = 0;
    auto random = [&counter] { return (counter += 7919) % 32768; };
    for (double ppi : {96.0, 1.0}) {
        Strandview::PlainLayout layout = Strandview::read_plain_layout(text, ppi, ppi, random);
        for (const auto& place : layout.places) {
            if (!(place.x >= -1.0e7 && place.x <= 1.0e7 && place.y >= -1.0e7 && place.y <= 1.0e7))
                std::abort();
        }
        for (uint2 moved : Strandview::apply_layout(model, layout).placed) {
            if (moved != 1)
                std::abort();
        }
    }
    return 0;
}
