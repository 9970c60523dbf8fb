// Finding a page's settings through a model's map, and the deployment
// notebook's pages for the settings a logger has.
#include "apps/tunevo/devices/kvu/core/kvu_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace DevKvu;

// The ids depend on all three inputs: KV690 with major 1 gives 700 for common 192, but 520 and 632
// for 187. KV2700X has candidates for 192 under major 5 and none under major 4.
TEST(KvuSettings, ModelsGiveTheirCandidates)
{
    // The order of the ids matters, because first_setting tries them from the left. A combination
    // without a mapping gives an empty list, not an error.
    struct Case {
        Model model;
        uint1 major;
        int4 common;
        std::vector<uint2> ids;
    } cases[] = {
        {Model::kv2700x, 5, 192, {386, 385}}, {Model::kv9, 5, 192, {386, 384}},
        {Model::torvex4, 5, 192, {386, 384}}, {Model::torvex12, 5, 192, {386, 387}},
        {Model::torvex7, 5, 192, {386}},      {Model::kv2700, 5, 192, {386}},
        {Model::kv2700x, 4, 192, {}},         {Model::kv690, 1, 192, {700}},
        {Model::kv690, 1, 187, {520, 632}},   {Model::kv640, 1, 187, {520, 632}},
        {Model::kv2700, 2, 111, {}},          {Model::kv2700, 3, 125, {}},
        {Model::kv2700, 4, 111, {51}},        {Model::kv4700, 3, 2, {2}},
        {Model::kv2700x, 9, 0, {}},           {Model::kv690, 5, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_setting_ids(c.model, c.common, c.major), c.ids)
            << model_facts(c.model).model_name << " major " << int(c.major) << " common " << c.common;
    }
}

TEST(KvuSettings, TheFirstCandidateFoundIsTaken)
{
    // A manager stand-in: the settings it has, and identifiers whose lookup
    // fails as a manager's does for a setting the logger lacks.
    const std::set<uint2> has{385, 632};
    // An id listed here throws and one in neither set gives a null pointer. Both must count as
    // "not found" and let the search go on to the next candidate.
    const std::set<uint2> throws_on{386, 520};
    // Records each lookup, which shows that nothing is asked after a hit: {385, 386} asks for 385
    // alone.
    std::vector<uint2> asked;
    auto lookup = [&](uint2 id) -> std::shared_ptr<uint2> {
        asked.push_back(id);
        if (throws_on.count(id))
            throw std::invalid_argument("no such setting");
        return has.count(id) ? std::make_shared<uint2>(id) : nullptr;
    };
    struct Case {
        std::vector<uint2> candidates;
        int found;   // -1 none
        std::vector<uint2> asked;
    } cases[] = {
        {{386, 385}, 385, {386, 385}},
        {{385, 386}, 385, {385}},
        {{520, 632}, 632, {520, 632}},
        {{700}, -1, {700}},
        {{386, 520}, -1, {386, 520}},
        {{}, -1, {}},
    };
    for (const Case& c : cases) {
        // The lookup holds this vector by reference, so the ids from the previous case have to be
        // removed first.
        asked.clear();
        std::shared_ptr<uint2> found;
        EXPECT_NO_THROW(found = first_setting<std::shared_ptr<uint2>>(c.candidates, lookup));
        EXPECT_EQ(found ? int(*found) : -1, c.found);
        EXPECT_EQ(asked, c.asked) << "tried in order, stopping at the first found";
    }
}

// The optional pages are fitted in between the fixed ones: TLS, for instance, goes between the
// network services and the advanced page, not at the end.
TEST(KvuSettings, PagesFollowTheSettingsPresent)
{
    using P = DeploymentPage;
    // These four pages appear even when the logger reports none of the optional settings.
    const std::vector<P> always{P::datalogger, P::ports, P::network_services, P::advanced};
    struct Case {
        const char* what;
        std::set<int4> present;
        std::vector<P> pages;
    } cases[] = {
        {"none of the optional settings", {}, always},
        {"every one",
         {111, 116, 125, 187, 155, 173, 192, 138, 152},
         {P::datalogger, P::ports, P::ethernet, P::qrio_ip, P::ppp, P::cellular, P::jx294, P::jx271, P::goes, P::wifi,
          P::network_services, P::tls, P::advanced}},
        {"Ethernet and TLS", {152, 111}, {P::datalogger, P::ports, P::ethernet, P::network_services, P::tls, P::advanced}},
        {"GOES and Wi-Fi, in the notebook's order", {138, 192},
         {P::datalogger, P::ports, P::goes, P::wifi, P::network_services, P::advanced}},
        {"settings no page asks for", {0, 2, 127, 128}, always},
    };
    // The set of present ids is sorted, with 138 before 192, so the order GOES then Wi-Fi can only
    // come from deployment_pages itself.
    for (const Case& c : cases) {
        std::vector<int4> asked;
        const auto pages = deployment_pages([&](int4 id) {
            asked.push_back(id);
            return c.present.count(id) != 0;
        });
        EXPECT_EQ(pages, c.pages) << c.what;
        // Every optional setting is asked for exactly once and in this order, whether or not it is
        // present. Adding an optional page changes this list too.
        EXPECT_EQ(asked, (std::vector<int4>{111, 116, 125, 187, 155, 173, 192, 138, 152})) << c.what;
    }
}
