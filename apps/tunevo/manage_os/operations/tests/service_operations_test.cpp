// The update-service steps against our update-service stand-in over HTTPS,
// with this module's own fixture (records and change logs served as
// written) and the real tev-update loaded from the build's common folder:
// what each logs, what the page shows, what lands in the image cache, and
// how each failure ends the step.
#include "apps/tunevo/manage_os/operations/service_operations.h"
#include "apps/tunevo/manage_os/page_model.h"
#include "apps/tunevo/manage_os/tests/support.h"

#include "foundation/tests/support/gui_loop.h"
#include "platform/registry.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace DevKvu::ManageOsHelpers;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Json = Tev::Json;
namespace fs = std::filesystem;
namespace Platform = Tev::Platform;

namespace {

class ServiceSteps : public OperationFactory {
public:
    explicit ServiceSteps(const ServiceAccess& access) : access(access) {}
    SharedPtr<OperationBase> make_check(OperationHost& host, const OsRecord& record) override
    {
        return SharedPtr<OperationBase>(new OpCheckUpdates(&host, record, access));
    }
    SharedPtr<OperationBase> make_change_log(OperationHost& host, const SharedPtr<OsState>& state,
                                             const SharedPtr<Json::Object>& version) override
    {
        return SharedPtr<OperationBase>(new OpGetChangelog(&host, state, version, access));
    }
    SharedPtr<OperationBase> make_step(OperationHost&, const UpdateStep&) override { return {}; }

    ServiceAccess access;
};

class ShownPage : public PageView {
public:
    void show_page(const StrAsc& html) override { page = html.to_string(); }
    void append_log(const StrAsc&, const StrAsc&) override {}
    void clear_log() override {}
    void show_gauges(const Gauges& value) override { gauges.push_back(value.operation_value); }
    void enable_buttons(bool check_on, bool update_on) override
    {
        check = check_on;
        update = update_on;
    }
    void show_progress_area() override {}
    bool mark_tab(bool offered) override
    {
        marked = marked || offered;
        return offered;
    }
    void remove_other_pages() override {}
    void show_summary(const SharedPtr<Tev::Html::Document>&) override {}

    std::string page;
    std::vector<int> gauges;
    bool check = true;
    bool update = true;
    bool marked = false;
};

OsRecord kv9(const char* version = "3.0", bool beta = false, const char* name = "KV9")
{
    return ManageOsTest::os_record(name, version, "", beta);
}

class UpdateServiceSteps : public Tev::Testing::GuiLoop {
protected:
    UpdateServiceSteps()
        : service([wake = thread](const std::string&) {
              Platform::post_thread_message(wake, Platform::message_user + 77, 0, 0);
          },
                  TEV_TEST_DIR "/fixtures/products.json")
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(service.running()) << service.failure();
        Platform::Testing::set_registry_folder(registry.str());
        set_common_dir(TEV_UPDATE_LIBRARY_FOLDER);
        service.set_environment(env, settings);
        access.timer.bind(new OneShot);
        access.work_dir = StrAsc(work.str().c_str());
    }
    void TearDown() override { Platform::Testing::set_registry_folder(""); }

    static void set_common_dir(const std::string& folder)
    {
        Platform::HKEY key = nullptr;
        ASSERT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", Platform::KEY_WRITE,
                                                &key),
                  0);
        Platform::registry_set_value(key, "CommonDir", Platform::REG_SZ, folder.c_str(),
                                     std::uint32_t(folder.size() + 1));
        Platform::registry_close_key(key);
    }

    // Runs a check of the records until the queue is idle.
    bool check(const std::vector<OsRecord>& records)
    {
        model.start_check(records);
        return pump_until([&] { return !model.is_busy(); }, 30000);
    }

    // The state of KV9 3.0 as a check leaves it: 3.2, then 3.1.
    SharedPtr<OsState> checked_state()
    {
        EXPECT_TRUE(check({kv9()}));
        return model.get_states().empty() ? SharedPtr<OsState>() : model.get_states()[0];
    }

    SharedPtr<OpRetrieveOs> retrieval(const SharedPtr<OsState>& state, uint4 index = 0)
    {
        SharedPtr<OpRetrieveOs> step(
            new OpRetrieveOs(&model, state, SharedPtr<Json::Object>((*state->get_versions())[index]), access));
        step->poll_interval_ms = 50;
        return step;
    }

    // Runs one step on the page's queue until it ends; its success.
    bool run(const SharedPtr<OperationBase>& step)
    {
        int before = model.get_gauges().overall_value;
        model.add_operation(step);
        EXPECT_TRUE(pump_until([&] { return !model.is_busy(); }, 30000));
        return model.get_gauges().overall_value > before;
    }

    std::string log_since(std::size_t from) const { return model.get_log().to_string().substr(from); }

    Tev::Testing::UpdateServiceStandin service;
    Tev::Testing::TempDir registry;
    Tev::Testing::TempDir settings;
    Tev::Testing::TempDir work;
    Tev::Testing::EnvGuard env;
    ServiceAccess access;
    ServiceSteps steps{access};
    ShownPage view;
    PageModel model{view, steps};
};

} // namespace

TEST_F(UpdateServiceSteps, ACheckListsTheNewerVersionsAndFetchesTheirChangeLogs)
{
    steps.access = access;
    ASSERT_TRUE(check({kv9()}));
    EXPECT_EQ(model.get_log().to_string(),
              "Checking for updates for KV9 ... done\n"
              "Retrieving change log for KV9 version 3.02 ... done\n"
              "Retrieving change log for KV9 version 3.01 ... done\n");
    ASSERT_EQ(model.get_states().size(), 1u);
    EXPECT_EQ(model.get_states()[0]->get_versions()->size(), 2u) << "the undated 3.3 is for betas only";
    EXPECT_NE(view.page.find("Critical!"), std::string::npos) << view.page;
    EXPECT_NE(view.page.find("<li>Back up &lt;the&gt; program first.</li>"), std::string::npos) << view.page;
    EXPECT_NE(view.page.find("(new-feature) Second port"), std::string::npos);
    EXPECT_EQ(view.page.find("Typing fixes"), std::string::npos) << "minor changes wait for Show All Changes";
    EXPECT_TRUE(view.marked);
    EXPECT_TRUE(view.check);
    EXPECT_TRUE(view.update);
    EXPECT_EQ(service.requests().size(), 3u);
}

TEST_F(UpdateServiceSteps, AFailedCheckShowsWhyAndEnablesCheckAgain)
{
    steps.access = access;
    struct Case {
        const char* context;
        const char* mode;        // how the check endpoint answers
        const char* log_start;   // what the log says after the checking line
    } cases[] = {
        {"the service fails", "status 500 broken", "The update service could not be reached"},
        // The client itself refuses elements that are not versions.
        {"versions that are not objects", R"(content {"versions": [1]})", "The update service could not be reached"},
        {"a build that is a number", R"(content {"versions": [{"version": "3.4", "build": 5, "release_date": "x"}]})",
         "the update service's reply cannot be used: version 1 of the update service's list has a \"build\" that is "
         "not a text"},
        {"a version without its build", R"(content {"versions": [{"version": "3.4", "release_date": "x"}]})",
         "the update service's reply cannot be used: version 1 of the update service's list has no \"build\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        ASSERT_TRUE(service.fail("check", row.mode));
        ASSERT_TRUE(check({kv9(), kv9("1.0", false, "KVX")}));
        const std::string log = model.get_log().to_string();
        const std::string checking = "Checking for updates for KV9 ...";
        ASSERT_EQ(log.rfind(checking, 0), 0u) << log;
        EXPECT_EQ(log.substr(checking.size()).rfind(row.log_start, 0), 0u) << log;
        EXPECT_EQ(log.find("KVX"), std::string::npos) << "the other check is dropped";
        EXPECT_EQ(view.page.rfind("<p>The attempt to get the updates list has failed: ", 0), 0u) << view.page;
        EXPECT_TRUE(model.get_states().empty());
        EXPECT_TRUE(view.check);
        EXPECT_FALSE(view.update);
    }
}

TEST_F(UpdateServiceSteps, AChangeLogThatCannotBeHadLeavesItsVersionWithoutOne)
{
    steps.access = access;
    // 3.3 is offered to a beta, but the service has no change log for it.
    ASSERT_TRUE(check({kv9("3.0", true)}));
    EXPECT_NE(model.get_log().to_string().find("Retrieving change log for KV9 version 3.03 ..."), std::string::npos);
    const SharedPtr<OsState>& state = model.get_states().at(0);
    EXPECT_EQ(SharedPtr<Json::Object>((*state->get_versions())[0])->find("change_log"),
              SharedPtr<Json::Object>((*state->get_versions())[0])->end());
    EXPECT_TRUE(view.check);

    // A change log with a warning that is not a text is refused.
    ASSERT_TRUE(check({kv9("2.0", false, "KVBAD")}));
    EXPECT_NE(model.get_log().to_string().find(
                  "the update service's reply cannot be used: the change log of version 2.1 has a warning that is not a "
                  "text"),
              std::string::npos)
        << model.get_log().to_string();
    const SharedPtr<OsState>& bad = model.get_states().at(0);
    SharedPtr<Json::Object> version((*bad->get_versions())[0]);
    EXPECT_EQ(version->find("change_log"), version->end());
}

TEST_F(UpdateServiceSteps, AnImageIsDownloadedIntoTheCacheAndTakenFromItWhenItsDigestIsRight)
{
    steps.access = access;
    SharedPtr<OsState> state = checked_state();
    ASSERT_TRUE(state);
    const std::size_t from = model.get_log().length();

    SharedPtr<OpRetrieveOs> first = retrieval(state);
    const std::string path = first->get_destination().to_string();
    EXPECT_EQ(path, work.str() + "/OperatingSystems/KV9.3.02.01.obj");
    EXPECT_TRUE(run(first));
    EXPECT_EQ(log_since(from),
              "Checking for KV9.3.02.01.obj ...No file cached\nRetrieving file KV9.3.02.01.obj ... done\n");
    std::string expected = SharedPtr<Json::Object>((*state->get_versions())[0])->get_property_str("checksum").to_string();
    EXPECT_EQ("sha256-" + Tev::Testing::UpdateServiceStandin::file_sha256(path), expected);
    EXPECT_EQ(fs::file_size(path), 40000u);
    EXPECT_EQ(view.gauges.back(), 100);

    // Again: the cached image is right, nothing is asked of the service.
    std::size_t requests = service.requests().size();
    std::size_t again = model.get_log().length();
    EXPECT_TRUE(run(retrieval(state)));
    EXPECT_EQ(log_since(again), "Checking for KV9.3.02.01.obj ... done\n");
    EXPECT_EQ(service.requests().size(), requests);

    // A damaged image is fetched again to the same place.
    {
        std::fstream damage(path, std::ios::in | std::ios::out | std::ios::binary);
        damage.seekp(10);
        damage.put('\x55');
    }
    std::size_t damaged = model.get_log().length();
    EXPECT_TRUE(run(retrieval(state)));
    EXPECT_EQ(log_since(damaged),
              "Checking for KV9.3.02.01.obj ...cached file has the wrong checksum.\n"
              "Retrieving file KV9.3.02.01.obj ... done\n");
    EXPECT_EQ("sha256-" + Tev::Testing::UpdateServiceStandin::file_sha256(path), expected);
}

TEST_F(UpdateServiceSteps, ADigestIsComparedExactly)
{
    steps.access = access;
    SharedPtr<OsState> state = checked_state();
    ASSERT_TRUE(state);
    SharedPtr<Json::Object> version((*state->get_versions())[1]);
    ASSERT_TRUE(run(retrieval(state, 1)));

    // The same digest in other letter case is another digest.
    std::string checksum = version->get_property_str("checksum").to_string();
    for (char& c : checksum.replace(0, 7, "")) {
        if (std::isalpha(static_cast<unsigned char>(c)))
            c = char(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
    }
    version->set_property("checksum", Json::ValueHandle(new Json::String(StrAsc(("sha256-" + checksum).c_str()))));
    SharedPtr<OpRetrieveOs> step = retrieval(state, 1);
    model.log("");
    EXPECT_FALSE(step->check_cached_file(false));
}

TEST_F(UpdateServiceSteps, FailedDownloadsEndTheStepWithTheirText)
{
    steps.access = access;
    SharedPtr<OsState> state = checked_state();
    ASSERT_TRUE(state);
    struct Case {
        const char* context;
        const char* mode;   // how the update endpoint answers
        const char* ending;
    } cases[] = {
        {"one byte differs", "corrupt", "downloaded checksum does not match the reported checksum"},
        {"the connection is cut", "cut 1000", nullptr},
        {"the service refuses", "status 403 {\"outcome\": 2}", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        ASSERT_TRUE(service.fail("update", row.mode));
        fs::remove(work.path() / "OperatingSystems" / "KV9.3.01.01.obj");
        std::size_t from = model.get_log().length();
        EXPECT_FALSE(run(retrieval(state, 1)));
        std::string log = log_since(from);
        const std::string head = "Checking for KV9.3.01.01.obj ...No file cached\nRetrieving file KV9.3.01.01.obj ...";
        ASSERT_EQ(log.rfind(head, 0), 0u) << log;
        std::string ending = log.substr(head.size());
        EXPECT_FALSE(ending.empty());
        EXPECT_EQ(ending.find(" done"), std::string::npos) << ending;
        if (row.ending) {
            EXPECT_EQ(ending, row.ending);
        }
    }
}

TEST_F(UpdateServiceSteps, ALibraryThatDoesNotLoadOrANameOutsideTheCacheEndsTheStep)
{
    steps.access = access;
    SharedPtr<OsState> state = checked_state();
    ASSERT_TRUE(state);

    Tev::Testing::TempDir empty;
    set_common_dir(empty.str());
    std::size_t from = model.get_log().length();
    EXPECT_FALSE(run(retrieval(state)));
    std::string log = log_since(from);
    EXPECT_NE(log.find("Retrieving file KV9.3.02.01.obj ...the update library could not be used: load library failed"),
              std::string::npos)
        << log;

    OsRecord outside = kv9();
    outside.name = "../../KV9";
    SharedPtr<OsState> escaping(new OsState(outside, state->get_versions()));
    from = model.get_log().length();
    EXPECT_FALSE(run(retrieval(escaping)));
    EXPECT_EQ(log_since(from), "the image cannot be stored: the image name \"../../KV9.3.02.01.obj\" holds a folder separator\n");
    EXPECT_FALSE(fs::exists(work.path() / ".." / ".." / "KV9.3.02.01.obj"));
}
