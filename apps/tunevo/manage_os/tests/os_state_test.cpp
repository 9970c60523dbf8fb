/*
 * Builds OsState objects from short JSON version lists and checks what they keep: which versions,
 * in what order and under what joined version text. Most tests go the same way: record() makes the
 * installed system, version_list() parses the offers, and kept_versions() reads back the
 * "version_str" that the constructor has written into each object. Because the state shares those
 * objects with the parsed list, some tests look at the list again after construction. The rest
 * check how image files are named, which names may be used in the cache folder, and how a JSON
 * value is read as a flag.
 */
#include "apps/tunevo/manage_os/os_state.h"
#include "apps/tunevo/manage_os/tests/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DevKvu::ManageOsHelpers;
using ManageOsTest::offer;
using ManageOsTest::version_list;
namespace Json = Tev::Json;

namespace {

// The running version decides what counts as newer, beta lets undated versions through, and
// daughter changes the image file's extension. The note keeps its default, and a test that needs
// one sets it afterwards.
OsRecord record(const char* name, const char* running, bool beta = false, bool daughter = false)
{
    OsRecord made;
    made.name = name;
    made.version = running;
    made.beta = beta;
    made.daughter = daughter;
    return made;
}

// Keeps the order of the state, so callers can check sorting with it too. The cast is to a
// reference, so an element that is not an object throws std::bad_cast and is not skipped.
std::vector<std::string> kept_versions(const OsState& state)
{
    std::vector<std::string> kept;
    for (const auto& element : *state.get_versions())
        kept.push_back(dynamic_cast<const Json::Object&>(*element).get_property_str("version_str").to_string());
    return kept;
}

} // namespace

// Exactly one dot must stand between version and build, whichever side brings it, and an empty
// build adds none. The running version 1.0 is below all the rows, so none is filtered out before
// its text can be compared.
TEST(OsState, JoinsVersionAndBuildIntoOneVersionText)
{
    struct Case {
        const char* version;
        const char* build;
        const char* full;
    };
    const Case cases[] = {
        {"3.2", "5", "3.2.5"},
        {"3.2", ".5", "3.2.5"},
        {"3.2.", "5", "3.2.5"},
        {"3.2", "", "3.2"},
    };
    for (const auto& row : cases) {
        OsState state(record("KV9", "1.0"), version_list("[" + offer(row.version, row.build) + "]"));
        EXPECT_EQ(kept_versions(state), std::vector<std::string>{row.full}) << row.version << " + " << row.build;
    }
}

// A version must be strictly newer than the running one. Comparison goes part by part and a longer
// form wins over its own beginning, so 3.2 with build 0 becomes 3.2.0 and is offered to a system
// running 3.2. A text without digits is dropped quietly, in contrast to a malformed number such as
// "3..3", which is refused.
TEST(OsState, OffersOnlyNewerVersionsAndUndatedOnesOnlyToABeta)
{
    struct Case {
        const char* context;
        const char* running;
        bool beta;
        std::string offered;
        bool kept;
    };
    const Case cases[] = {
        {"newer, dated", "3.1", false, offer("3.2"), true},
        {"newer, undated, standard system", "3.1", false, offer("3.2", "", ""), false},
        {"newer, undated, beta system", "3.1", true, offer("3.2", "", ""), true},
        {"the running version", "3.2", false, offer("3.2"), false},
        {"the running version, beta", "3.2", true, offer("3.2"), false},
        {"a longer form of the running version", "3.2", false, offer("3.2", "0"), true},
        {"older", "3.2", true, offer("3.1", "9"), false},
        {"no digits at all", "3.2", true, offer("next", ""), false},
    };
    for (const auto& row : cases) {
        OsState state(record("KV9", row.running, row.beta), version_list("[" + row.offered + "]"));
        EXPECT_EQ(state.get_versions()->size(), row.kept ? 1u : 0u) << row.context;
    }
}

TEST(OsState, SortsNewestFirstByNumberAndSharesTheServiceObjects)
{
    // Compared as text, 9.9 would come before 10.1; compared as numbers the order is 10.1, 10.0,
    // 9.9. The offered 2.0 equals the running version and drops out.
    auto offered = version_list("[" + offer("9.9") + "," + offer("10.1") + "," + offer("2.0") + "," +
                                offer("10", "0") + "]");
    OsState state(record("KV9", "2.0"), offered);
    EXPECT_EQ(kept_versions(state), (std::vector<std::string>{"10.1", "10.0", "9.9"}));
    // The state keeps the reply's objects, so the change logs added to them
    // later are seen through both.
    EXPECT_EQ((*state.get_versions())[0].get(), (*offered)[1].get());
    // The comparison reads "version_str", which the service did not send. It works on the reply's
    // own objects because building the state above has written that property into them.
    EXPECT_TRUE(version_str_greater(dynamic_cast<Json::Object&>(*(*offered)[1]),
                                    dynamic_cast<Json::Object&>(*(*offered)[0])));
}

// The joined text must overwrite a "version_str" that came with the reply: 4.1 and 2 give 4.1.2,
// not 99. The release date "x" also shows that any text but an empty one counts as dated for a
// system that is not a beta.
TEST(OsState, ReplacesAVersionTextTheServiceAlreadySent)
{
    auto offered = version_list(R"([{"version": "4.1", "build": "2", "release_date": "x", "version_str": "99"}])");
    OsState state(record("KV9", "4.0"), offered);
    EXPECT_EQ(kept_versions(state), std::vector<std::string>{"4.1.2"});
    auto& object = dynamic_cast<Json::Object&>(*(*offered)[0]);
    // Three properties came from the service besides "version_str", so four means that it was
    // replaced and not added a second time.
    EXPECT_EQ(object.size(), 4u) << "no second version_str";
}

// An empty list is valid and means that nothing is offered, whereas a null list pointer is a
// caller's error and throws. The empty running version of a system with only a note must not be
// refused either.
TEST(OsState, CopiesTheRecordAndTakesAnEmptyListForANote)
{
    OsRecord wifi = record("KV6XX-WIFI", "");
    wifi.note = "needs power";
    OsState state(wifi, Tev::SharedPtr<Json::Array>(new Json::Array));
    OsRecord back = state.get_record();
    EXPECT_EQ(back.name.to_string(), "KV6XX-WIFI");
    EXPECT_EQ(back.note.to_string(), "needs power");
    EXPECT_FALSE(back.beta || back.daughter);
    EXPECT_TRUE(state.get_versions()->empty());
    EXPECT_THROW(OsState(wifi, Tev::SharedPtr<Json::Array>()), Tev::SharedPtrException<Json::Array>);
}

// One bad element refuses the whole list, even after good ones, and the message counts elements
// from one: in "[offer, 7]" the 7 is version 2. All three members must be present and be texts,
// though a release date may be empty.
TEST(OsState, RefusesAMalformedVersionListWithTheElementNamed)
{
    struct Case {
        std::string list;
        const char* said;
    };
    const Case cases[] = {
        {"[" + offer("3.2") + ", 7]", "version 2 of the update service's list is not an object"},
        {"[\"3.3\"]", "version 1 of the update service's list is not an object"},
        {"[null]", "is not an object"},
        {"[[]]", "is not an object"},
        {R"([{"build": "1", "release_date": ""}])", "has no \"version\""},
        {R"([{"version": "3.3", "release_date": ""}])", "has no \"build\""},
        {R"([{"version": "3.3", "build": "1"}])", "has no \"release_date\""},
        {R"([{"version": 3.3, "build": "1", "release_date": ""}])", "\"version\" that is not a text"},
        {R"([{"version": "3.3", "build": {}, "release_date": ""}])", "\"build\" that is not a text"},
        {R"([{"version": "3.3", "build": "1", "release_date": null}])", "\"release_date\" that is not a text"},
        {"[" + offer("3..3") + "]", "gives \"3..3\", which is not a version number"},
        {"[" + offer("3.3", "/../../x") + "]", "is not a version number"},
    };
    for (const auto& row : cases) {
        try {
            OsState state(record("KV9", "3.0", true), version_list(row.list));
            ADD_FAILURE() << "accepted " << row.list;
        } catch (const MalformedReply& error) {
            // Only a part of the message is looked for, since the rows leave out the words around
            // it.
            EXPECT_NE(std::string(error.what()).find(row.said), std::string::npos) << error.what();
        }
    }
}

// The first number is written as it is and later ones get at least two digits: 12.1 with build 3
// gives 12.01.03, a lone 7 stays 7, and 123 keeps its three digits. A running version of 0 keeps
// each offer in the list, so element 0 exists.
TEST(OsState, NamesTheImageFileAfterTheSystemAndVersion)
{
    struct Case {
        const char* name;
        bool daughter;
        const char* version;
        const char* build;
        const char* file;
    };
    const Case cases[] = {
        {"KV9", false, "12.1", "3", "KV9.12.01.03.obj"},
        {"KV9", true, "12.1", "3", "KV9.12.01.03.iobj"},
        {"KV9", false, "7", "", "KV9.7.obj"},
        {"KV2700X", false, "3.10", "123", "KV2700X.3.10.123.obj"},
    };
    for (const auto& row : cases) {
        OsState state(record(row.name, "0", false, row.daughter), version_list("[" + offer(row.version, row.build) + "]"));
        auto& version = dynamic_cast<Json::Object&>(*(*state.get_versions())[0]);
        EXPECT_EQ(state.os_file_name(version).to_string(), row.file);
    }
}

// Numbers are true unless zero, so -0.5 counts. Of the texts only "true" and "1" count, in exactly
// that spelling; a missing member, null, an object or an array is false and raises no error.
TEST(OsState, ReadsAFlagByItsJsonKind)
{
    struct Case {
        const char* member;   // the JSON value, or nullptr for no member
        bool flag;
    };
    const Case cases[] = {
        {nullptr, false}, {"true", true},   {"false", false}, {"2", true},       {"0", false},
        {"-0.5", true},   {"\"true\"", true}, {"\"1\"", true}, {"\"TRUE\"", false}, {"\"yes\"", false},
        {"\"\"", false},  {"null", false},  {"{}", false},    {"[1]", false},
    };
    for (const auto& row : cases) {
        Json::Object log;
        std::istringstream in(row.member ? std::string("{\"bridge\": ") + row.member + "}" : "{}");
        log.parse(in);
        EXPECT_EQ(json_flag(log, "bridge"), row.flag) << (row.member ? row.member : "(absent)");
    }
}

// An empty result means that the name is accepted; otherwise the text says why not. Separators of
// either kind, two dots in a row, control characters such as a line feed and an empty name are
// refused, while the "CPU:" prefix of a device path is allowed.
TEST(OsState, KeepsImageNamesInsideTheCacheFolder)
{
    struct Case {
        const char* name;
        bool allowed;
    };
    const Case cases[] = {
        {"KV9.12.01.03.obj", true},  {"KV6XX-WIFI.1.02.obj", true}, {"CPU:KV9.3.01.obj", true},
        {"../KV9.3.01.obj", false},  {"KV9/../../x.obj", false},    {"sub/KV9.3.01.obj", false},
        {"/etc/KV9.3.obj", false},   {"..\\KV9.3.obj", false},      {"KV9..obj", false},
        {"", false},                 {"KV9\n.3.obj", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(refuse_cache_file_name(row.name).empty(), row.allowed) << row.name;

    // The device's name is where a hostile one would come from.
    OsState state(record("../../home/KV9", "1.0"), version_list("[" + offer("2.0") + "]"));
    auto& version = dynamic_cast<Json::Object&>(*(*state.get_versions())[0]);
    // Runs the built file name through the check, because os_file_name takes over the system's
    // name with its path parts still in it.
    EXPECT_FALSE(refuse_cache_file_name(state.os_file_name(version)).empty());
}
