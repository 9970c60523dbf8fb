// The engine stand-in's logger scenario (standins/engine/scenarios/
// pelgram_loggers.txt) offers a current-series logger, a KV9 Series node,
// whose model file must hold the settings the shipped KV9 description
// lists, or the program would not read it: made again from the
// description here and compared with the file the scenario names.
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(ScenarioNodes, TheLoggerScenariosKv9NodeHoldsTheShippedDescriptionsSettings)
{
    Tev::Tunevo::Testing::NodeModelChoices choices;
    // The operating system, serial number, station name and Pelgram
    // address the scenario's lines give the node.
    choices.values = {{0, "KV9.Std.3.0"}, {1, "2001"}, {2, "Summit"}, {3, "20"}};
    const std::string made =
        Tev::Tunevo::Testing::node_model_json(TEV_SOURCE_DIR "/standins/device_library/en/v2/kv9.dd", 5, choices);
    std::ifstream in(TEV_SOURCE_DIR "/standins/engine/scenarios/kv9_node.json", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(shipped, made + "\n") << "the description changed: write this into the scenario's kv9_node.json:\n"
                                    << made;
}

} // namespace
