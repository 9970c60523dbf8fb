// The frame's update check on a virtual clock, over a library of the test's
// own whose answers the test scripts: when it starts and polls, the silent
// retry of a library that does not load, the handles closed and the library
// released after every final status, and which version the list offers.
#include "apps/tunevo/shell/core/update_check.h"

#include "foundation/tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::UpdateLibraryLoader;
using Tev::VersionNumber;
using Tev::Tunevo::UpdateCheck;

// What the scripted library was asked and will answer. Its exports are
// plain functions, so the script is one object the functions share.
struct ScriptedUpdateService {
    int loads = 0;
    int releases = 0;
    // A failed load is counted down here and does not show in loads, because the loader throws
    // before the library object is made.
    int failed_loads_left = 0;
    std::vector<std::string> initialised;   // model, version, serial
    int products = 0;
    int requests = 0;
    int polls = 0;
    int closed_requests = 0;
    int closed_products = 0;
    int pending_polls = 0;                  // polls answered "pending" first
    // State 1 is the one whose reply is read; -1 means still pending, and the other states used
    // here end the check without an offer.
    std::int32_t final_state = 1;
    // The library hands out a pointer into this string, so it must not change while a poll is
    // reading its answer.
    std::string reply;
};
// The functions and the library class use this pointer without a check, so a library must be made
// and released between SetUp and TearDown.
ScriptedUpdateService* scripted_service = nullptr;

// Only the addresses of these two matter, as handles. They differ, so a handle given to the wrong
// close function is not counted and expect_closed fails.
int scripted_product_token = 0;
int scripted_request_token = 0;

void* scripted_initialise(const char*, const char* model, const char* version, const char* serial, std::int32_t)
{
    // Replaces the earlier record, so a test sees the arguments of the last call only.
    scripted_service->initialised = {model, version, serial};
    ++scripted_service->products;
    return &scripted_product_token;
}
void scripted_close(void* product)
{
    if (product == &scripted_product_token)
        ++scripted_service->closed_products;
}
void* scripted_get_versions(void* product)
{
    ++scripted_service->requests;
    return product == &scripted_product_token ? &scripted_request_token : nullptr;
}
void scripted_check_versions(void*, std::int32_t* state, const char** text, std::int32_t* length)
{
    ++scripted_service->polls;
    // Each pending answer uses up one, so a count of 6 makes the seventh poll the final one.
    if (scripted_service->pending_polls > 0) {
        --scripted_service->pending_polls;
        *state = -1;
        *text = "";
        *length = 0;
        return;
    }
    *state = scripted_service->final_state;
    *text = scripted_service->reply.c_str();
    *length = std::int32_t(scripted_service->reply.size());
}
void scripted_close_versions(void* request)
{
    if (request == &scripted_request_token)
        ++scripted_service->closed_requests;
}

class ScriptedUpdateLibrary : public UpdateLibraryLoader {
public:
    // The base is constructed unbound and its five function pointers are set by hand, so the check
    // runs its usual calls into the script.
    ScriptedUpdateLibrary() : UpdateLibraryLoader(unbound)
    {
        ++scripted_service->loads;
        initialise = scripted_initialise;
        close = scripted_close;
        get_versions = scripted_get_versions;
        check_get_versions = scripted_check_versions;
        close_get_versions = scripted_close_versions;
    }
    // Runs when the last shared pointer lets go, so releases equal to loads shows that nobody
    // still holds a library.
    ~ScriptedUpdateLibrary() override { ++scripted_service->releases; }
};

std::string versions_reply(const std::string& elements) { return "{\"versions\": [" + elements + "]}"; }

// An empty date makes the undated entry that the list must ignore.
std::string version_record(const std::string& version, const std::string& build, const std::string& date = "2026-11-02")
{
    return "{\"model\": \"TUNEVO\", \"version\": \"" + version + "\", \"build\": \"" + build +
           "\", \"release_date\": \"" + date + "\"}";
}

class UpdateCheckRun : public ::testing::Test {
protected:
    void SetUp() override { scripted_service = &service; }
    void TearDown() override { scripted_service = nullptr; }

    UpdateCheck::Loader loader()
    {
        return [this] {
            // The failure comes out of the loader as an exception, which the check has to catch
            // and answer with a retry.
            if (service.failed_loads_left > 0) {
                --service.failed_loads_left;
                throw std::runtime_error("load library failed");
            }
            return SharedPtr<UpdateLibraryLoader>(new ScriptedUpdateLibrary);
        };
    }

    UpdateCheck& make_check()
    {
        // The new check is built before reset destroys the previous one, so for a moment both
        // exist on the same timers.
        check.reset(new UpdateCheck(timers.service, loader(), [this](const VersionNumber& v) {
            // Keeps the version as padded text: version 2.26 with build 1 is recorded as
            // "2.26.01".
            found.push_back(v.to_str(true).to_string());
        }));
        check->arm();
        return *check;
    }

    // Everything opened was closed and the library let go.
    void expect_closed()
    {
        // Comparing closed with opened holds for any number of runs, but also when nothing was
        // opened, so a test that needs an opening must check that itself.
        EXPECT_EQ(service.closed_requests, service.requests);
        EXPECT_EQ(service.closed_products, service.products);
        EXPECT_EQ(service.releases, service.loads);
        EXPECT_FALSE(check->holds_library());
        EXPECT_FALSE(check->start_armed());
        EXPECT_FALSE(check->poll_armed());
    }

    Tev::Testing::EventLoop loop{false};
    Tev::Testing::VirtualTimers timers;
    ScriptedUpdateService service;
    // Declared after the loop, the timers and the script, so it is destroyed before them; its
    // loader also points back into this fixture.
    std::unique_ptr<UpdateCheck> check;
    std::vector<std::string> found;
};

TEST_F(UpdateCheckRun, StartsAfterThreeSecondsAndPollsEveryQuarterSecondWhilePending)
{
    service.pending_polls = 6;
    service.reply = versions_reply(version_record("2.26", "1"));
    make_check();
    // Stopping just short of the delay and then stepping onto it pins the moment from both sides;
    // the polls below are timed the same way.
    timers.advance(UpdateCheck::start_delay - 20);
    EXPECT_EQ(service.loads, 0);
    timers.advance(20);
    ASSERT_EQ(service.loads, 1);
    // The product code is the name in capitals; the version has no padding.
    EXPECT_EQ(service.initialised, (std::vector<std::string>{"TUNEVO", "2.25.0.20", "0"}));
    EXPECT_EQ(service.requests, 1);
    // The request itself does not poll: the first poll comes a full interval later, and each
    // pending answer waits one interval more.
    for (int poll = 1; poll <= 6; ++poll) {
        timers.advance(UpdateCheck::poll_interval - 20);
        EXPECT_EQ(service.polls, poll - 1);
        timers.advance(20);
        EXPECT_EQ(service.polls, poll);
        EXPECT_TRUE(found.empty());
    }
    timers.advance(UpdateCheck::poll_interval);
    EXPECT_EQ(service.polls, 7);
    EXPECT_EQ(found, (std::vector<std::string>{"2.26.01"}));
    EXPECT_TRUE(check->is_finished());
    expect_closed();
    // Once per run: nothing more is asked.
    timers.advance(UpdateCheck::retry_delay * 2);
    EXPECT_EQ(service.loads, 1);
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(UpdateCheckRun, ALibraryThatDoesNotLoadIsTriedAgainAfterFiveSeconds)
{
    // The first try fails after the start delay and the second one retry delay later; the third,
    // after another retry delay, loads. That is why loads ends at 1.
    service.failed_loads_left = 2;
    service.reply = versions_reply(version_record("2.20", "1"));
    make_check();
    timers.advance(UpdateCheck::start_delay);
    EXPECT_EQ(service.loads, 0);
    EXPECT_TRUE(check->start_armed());
    timers.advance(UpdateCheck::retry_delay - 20);
    EXPECT_EQ(service.requests, 0);
    timers.advance(20);
    EXPECT_TRUE(check->start_armed()) << "the second failure arms it again";
    timers.advance(UpdateCheck::retry_delay);
    EXPECT_EQ(service.loads, 1);
    timers.advance(UpdateCheck::poll_interval);
    EXPECT_TRUE(check->is_finished());
    EXPECT_TRUE(found.empty()) << "2.20.1 is older than the program";
    expect_closed();
}

TEST_F(UpdateCheckRun, EveryFinalStatusClosesBothHandlesAndReleasesTheLibrary)
{
    struct FinalCase {
        const char* name;
        std::int32_t state;
        std::string reply;
    };
    // The service failure row carries a valid and much higher version, so an empty result there
    // shows that the state is judged before the reply is read. The remaining replies break the
    // expected JSON one level deeper at a time, from the whole text down to a single member.
    const std::vector<FinalCase> cases = {
        {"unknown handle", -2, ""},
        {"checksum", -3, ""},
        {"service failure", 3, versions_reply(version_record("9.0", "1"))},
        {"not JSON", 1, "<html>busy</html>"},
        {"an array", 1, "[]"},
        {"no versions", 1, "{\"list\": []}"},
        {"versions not an array", 1, "{\"versions\": {}}"},
        {"an element not an object", 1, versions_reply("\"2.26\"")},
        {"a member not text", 1,
         versions_reply("{\"model\": \"TUNEVO\", \"version\": 2.26, \"build\": \"1\", \"release_date\": \"x\"}")},
        {"a member missing", 1, versions_reply("{\"model\": \"TUNEVO\", \"version\": \"2.26\", \"build\": \"1\"}")},
        {"a version that does not read", 1, versions_reply(version_record("..", "1"))},
        {"an empty text", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check of the previous round still exists here. It has closed everything already, so
        // its destruction in make_check does not disturb the fresh counters.
        service = ScriptedUpdateService();
        service.final_state = c.state;
        service.reply = c.reply;
        found.clear();
        make_check();
        timers.advance(UpdateCheck::start_delay);
        timers.advance(UpdateCheck::poll_interval);
        EXPECT_TRUE(check->is_finished());
        EXPECT_TRUE(found.empty());
        EXPECT_EQ(service.polls, 1);
        expect_closed();
        // The comparisons in expect_closed would also hold at zero; this shows that a product
        // really was opened and closed.
        EXPECT_EQ(service.closed_products, 1);
    }
}

TEST_F(UpdateCheckRun, TheListOffersItsHighestNewerDatedVersion)
{
    struct ChoiceCase {
        const char* name;
        std::string elements;
        std::vector<std::string> found;
    };
    const std::vector<ChoiceCase> cases = {
        {"newer by its build", version_record("2.26", "1"), {"2.26.01"}},
        {"only older or equal",
         version_record("2.25", "0") + "," + version_record("2.25.00", "20") + "," + version_record("1.99", "99"),
         {}},
        {"an undated entry ignored even when higher",
         version_record("3.0", "0", "") + "," + version_record("2.26", "1"),
         {"2.26.01"}},
        {"components compared as numbers",
         version_record("2.3", "0") + "," + version_record("2.100", "2"),
         {"2.100.02"}},
        {"two equal: one menu for that version",
         version_record("2.26", "1") + "," + version_record("2.26", "1") + "," + version_record("2.25.1", "0"),
         {"2.26.01"}},
        {"an empty list", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service = ScriptedUpdateService();
        service.reply = versions_reply(c.elements);
        found.clear();
        make_check();
        timers.advance(UpdateCheck::start_delay);
        timers.advance(UpdateCheck::poll_interval);
        // Comparing the whole list also shows that the callback ran at most once, even with two
        // equal entries.
        EXPECT_EQ(found, c.found);
        expect_closed();
    }
}

// The frame's poll_versions: before a request it does nothing; while the
// poll timer waits it polls at once and takes that wait's place.
TEST_F(UpdateCheckRun, APollFromOutsideReplacesTheWaitingPoll)
{
    service.pending_polls = 2;
    service.reply = versions_reply(version_record("2.26", "1"));
    make_check();
    // Armed but not started, there is no request to ask about, so this call must do nothing.
    check->poll_versions();
    EXPECT_EQ(service.polls, 0);
    timers.advance(UpdateCheck::start_delay);
    ASSERT_TRUE(check->poll_armed());
    timers.advance(100);
    check->poll_versions();
    EXPECT_EQ(service.polls, 1);
    // One armed timer, not two: the outside poll drops the old wait before arming its own.
    EXPECT_EQ(timers.service->armed_count(), 1u);
    // This reaches the moment when the replaced wait would have fired; the new one, armed 100
    // later, is due only after the next step.
    timers.advance(UpdateCheck::poll_interval - 100);
    EXPECT_EQ(service.polls, 1) << "the replaced wait does not poll";
    timers.advance(100);
    EXPECT_EQ(service.polls, 2);
    timers.advance(UpdateCheck::poll_interval);
    EXPECT_EQ(service.polls, 3);
    EXPECT_EQ(found, (std::vector<std::string>{"2.26.01"}));
    expect_closed();
}

TEST_F(UpdateCheckRun, GoingWhilePendingClosesWhatIsOpen)
{
    // Far more pending answers than the test uses up, so the request is still open when the check
    // goes.
    service.pending_polls = 1000;
    make_check();
    timers.advance(UpdateCheck::start_delay);
    timers.advance(UpdateCheck::poll_interval);
    EXPECT_TRUE(check->poll_armed());
    // Destroying the check has to close the request and the product and release the library, with
    // no final status to prompt it.
    check.reset();
    EXPECT_EQ(service.closed_requests, 1);
    EXPECT_EQ(service.closed_products, 1);
    EXPECT_EQ(service.releases, 1);
    // Time runs on past several intervals, since a timer left armed would poll through a check
    // that no longer exists.
    timers.advance(UpdateCheck::poll_interval * 4);
    EXPECT_EQ(service.polls, 1) << "a disarmed poll does not come";
}

} // namespace
