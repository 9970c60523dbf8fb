// The built update library, loaded through the loader and driven through its
// exports against our update-service stand-in over HTTPS on 127.0.0.1. The
// test thread has a dispatcher of its own that it never pumps: the library
// must work on its own worker and its own copy of the shared code.
#include "update/update_library_loader.h"

#include "foundation/html.h"
#include "foundation/json.h"
#include "foundation/tests/support/gui_loop.h"
#include "platform/registry.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "update/changelog_formatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tev;
using Testing::UpdateServiceStandin;
namespace fs = std::filesystem;

namespace {

// These three codes are used by name; the tests write the others as plain numbers, with 1 for a
// request that ended well.
constexpr std::int32_t pending = UpdateLibrary::state_pending;
constexpr std::int32_t unknown = UpdateLibrary::state_unknown;
constexpr std::int32_t mismatch = UpdateLibrary::state_checksum_mismatch;

// The text is borrowed from the library and may be read only until its handle is closed. str()
// makes a copy that outlives the handle, and gives an empty string for a null text.
struct TextState {
    std::int32_t state = 0;
    const char* text = nullptr;
    std::int32_t length = 0;
    std::string str() const { return text ? std::string(text, std::size_t(length)) : std::string(); }
};

struct DownloadState {
    std::int32_t state = 0;
    std::int64_t file_size = 0;
    std::int64_t received = 0;
};

SharedPtr<Json::Object> parse(const std::string& text)
{
    SharedPtr<Json::Object> object(new Json::Object);
    std::istringstream in(text);
    object->parse(in);
    return object;
}

// Turns a record back into the text that update() takes, so a test can fetch a record, edit it and
// send it on.
std::string compact(const Json::ValueBase& value)
{
    OStrAscStream out;
    value.format(out);
    return out.str().to_string();
}

// Directory iteration has no fixed order, so the names are sorted to compare with a list.
// Subfolders are named but not entered.
std::vector<std::string> files_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Polls until the test holds; the update dialog polls the same way.
bool poll(const std::function<bool()>& done, int timeout_ms = 30000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is tested before the clock, so one that already holds returns without
    // sleeping, and it is tested at least once even with a time-out of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Each test gets its own service, folders and loader. The helpers below wrap one library call each
// or wait on top of such a call, and the tests close the handles they open.
class UpdateLibraryTest : public Testing::GuiLoop {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.running()) << service.failure();
        // Comes before the key is created, so that CommonDir is written to this test's temporary
        // folder. The loader is made last, when the registry and the environment are both in
        // place.
        Platform::Testing::set_registry_folder(registry.str());
        Platform::HKEY key = nullptr;
        ASSERT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel",
                                                Platform::KEY_WRITE, &key),
                  0);
        const std::string folder = TEV_UPDATE_LIBRARY_FOLDER;
        // The size counts the terminating null, which is part of a REG_SZ value.
        Platform::registry_set_value(key, "CommonDir", Platform::REG_SZ, folder.c_str(),
                                     std::uint32_t(folder.size() + 1));
        Platform::registry_close_key(key);
        service.set_environment(env, settings);
        loader = std::make_unique<UpdateLibraryLoader>();
    }

    void TearDown() override
    {
        // The loader goes first, while the registry folder, the service and the temporary folders
        // it may still use are there.
        loader.reset();
        Platform::Testing::set_registry_folder("");
    }

    // The model is lower case by default on purpose of coverage: the request checked in
    // ADownloadIsWrittenAndChecked carries "KV9". The serial number turns up there too, on its own
    // and within the machine id "KV9-1234".
    void* open(const char* model = "kv9", const char* version = "9.9", const char* serial = "1234")
    {
        return loader->initialise("Tunevo", model, version, serial, 0);
    }

    // Asks once and does not wait. The text in the result still belongs to the library.
    TextState versions_of(void* handle)
    {
        TextState now;
        loader->check_get_versions(handle, &now.state, &now.text, &now.length);
        return now;
    }

    TextState changelog_of(void* handle)
    {
        TextState now;
        loader->check_get_changelog(handle, &now.state, &now.text, &now.length);
        return now;
    }

    DownloadState download_of(void* handle)
    {
        DownloadState now;
        loader->check_update(handle, &now.state, &now.file_size, &now.received);
        return now;
    }

    // The state once it has left "pending" (as far as it got on time-out).
    template <typename State>
    static State finished(const std::function<State()>& check)
    {
        State now;
        // The assignment inside the condition keeps the result of the last check, so the state
        // that ended the wait is the one returned, with the text or counts that came with it.
        // After a time-out the caller sees "pending" and its own assertion fails.
        poll([&] { return (now = check()).state != pending; });
        return now;
    }
    TextState finished_versions(void* handle) { return finished<TextState>([&] { return versions_of(handle); }); }
    TextState finished_changelog(void* handle) { return finished<TextState>([&] { return changelog_of(handle); }); }
    DownloadState finished_download(void* handle)
    {
        return finished<DownloadState>([&] { return download_of(handle); });
    }

    // The record of a version as the versions list gives it.
    SharedPtr<Json::Object> record_of(void* product, const char* version)
    {
        void* handle = loader->get_versions(product);
        TextState list = finished_versions(handle);
        // The text is the library's until the handle is closed.
        const std::string text = list.str();
        loader->close_get_versions(handle);
        // The state is a copied number, so it can be read after the close, unlike the text pointer
        // beside it.
        if (list.state != 1)
            return SharedPtr<Json::Object>();
        SharedPtr<Json::Array> versions(parse(text)->find("versions")->second);
        for (const Json::ValueHandle& element : *versions) {
            SharedPtr<Json::Object> record(element);
            if (record->get_property_str("version") == version)
                return SharedPtr<Json::Object>(static_cast<Json::Object*>(record->clone()));
        }
        return SharedPtr<Json::Object>();
    }

    // A download of 10.1, which the service sends slowly, under way.
    void* slow_download(void* product, const char* file)
    {
        // EXPECT is used in this helper because ASSERT returns without a value and cannot stand in
        // a function that returns one. The null check below therefore has to stop the helper by
        // hand.
        SharedPtr<Json::Object> record = record_of(product, "10.1");
        EXPECT_TRUE(record);
        // The mode stays set after this helper returns; tests that go on using the product set it
        // back to "none".
        EXPECT_TRUE(service.fail("update", "slow 40"));
        if (!record)
            return nullptr;
        void* download = loader->update(product, (downloads / file).string().c_str(), compact(*record).c_str());
        // Returns only once some bytes have arrived, so the callers act in the middle of the
        // transfer and not before it began.
        EXPECT_TRUE(poll([&] { return download_of(download).received > 0; }));
        return download;
    }

    // Members are destroyed in reverse order, so the service, declared first, outlives the
    // folders, the environment and the loader.
    UpdateServiceStandin service;
    Testing::TempDir registry;
    Testing::TempDir settings;
    Testing::TempDir downloads;
    Testing::EnvGuard env;
    std::unique_ptr<UpdateLibraryLoader> loader;
};

} // namespace

TEST_F(UpdateLibraryTest, VersionsAndChangeLogsArePolledToCompletion)
{
    void* product = open();
    ASSERT_NE(product, nullptr);

    // Holds the answer back so that the first check below still finds the request pending.
    ASSERT_TRUE(service.fail("check", "delay 400"));
    void* versions = loader->get_versions(product);
    ASSERT_NE(versions, nullptr);
    TextState early = versions_of(versions);
    EXPECT_EQ(early.state, pending);
    ASSERT_NE(early.text, nullptr) << "an empty text while pending, never null";
    EXPECT_STREQ(early.text, "");
    EXPECT_EQ(early.length, 0);

    TextState done = finished_versions(versions);
    ASSERT_EQ(done.state, 1);
    // Measures the text up to its null and compares with the reported length, so the text must be
    // null-terminated exactly there and hold no null inside.
    EXPECT_EQ(std::string(done.text).size(), std::size_t(done.length));
    // rfind with position 0 can match only at the start, so this tests how the text begins, line
    // break and indent included.
    EXPECT_EQ(done.str().rfind("{\n  \"versions\": [", 0), 0u) << done.str();
    std::vector<std::string> order;
    SharedPtr<Json::Array> list(parse(done.str())->find("versions")->second);
    for (const Json::ValueHandle& element : *list)
        order.push_back(SharedPtr<Json::Object>(element)->get_property_str("version").to_string());
    // Versions are ordered part by part as numbers, newest first: 10 is above 9, and in 9.10 and
    // 9.9 the 10 is above the 9. Sorted as text in falling order, the list would be exactly the
    // other way round.
    EXPECT_EQ(order, (std::vector<std::string>{"10.1", "9.10", "9.9"})) << "10.1 comes before 9.9";
    TextState again = versions_of(versions);
    // Both sides are char pointers, so this compares addresses; the next line compares the
    // contents.
    EXPECT_EQ(again.text, done.text) << "the text stays where it is until the handle is closed";
    EXPECT_EQ(again.str(), done.str());
    loader->close_get_versions(versions);

    void* changelog = loader->get_changelog(product, "10.1");
    ASSERT_NE(changelog, nullptr);
    TextState log = finished_changelog(changelog);
    ASSERT_EQ(log.state, 1);
    Html::Document page("");
    SoftwareUpdate::format_changelog(page, *parse(log.str()), {"major", "new-feature"});
    std::ostringstream html;
    page.get_body()->format_children(html);
    // The page pads the later parts to two digits: version 10.1 reads "10.01" and build 10.1.2
    // reads "10.01.02".
    EXPECT_NE(html.str().find("Version 10.01"), std::string::npos) << html.str();
    EXPECT_NE(html.str().find("Build 10.01.02 ("), std::string::npos) << html.str();
    // Markup within a change's text must arrive escaped, so that it is shown as text and does not
    // become part of the page.
    EXPECT_NE(html.str().find("<li>(major) Faster &lt;b&gt;table&lt;/b&gt; collection &amp; fewer retries</li>"),
              std::string::npos)
        << html.str();
    EXPECT_NE(html.str().find("<li>(new-feature) Second serial port</li>"), std::string::npos);
    EXPECT_EQ(html.str().find("minor"), std::string::npos) << "only the chosen kinds of change";
    loader->close_get_changelog(changelog);

    void* missing = loader->get_changelog(product, "1.2");
    EXPECT_EQ(finished_changelog(missing).state, 2) << "the service knows no such version";
    loader->close_get_changelog(missing);
    loader->close(product);
}

TEST_F(UpdateLibraryTest, ADownloadIsWrittenAndChecked)
{
    void* product = open();
    SharedPtr<Json::Object> record = record_of(product, "10.1");
    ASSERT_TRUE(record);
    const fs::path destination = downloads / "kv9-10.1.bin";
    void* download = loader->update(product, destination.string().c_str(), compact(*record).c_str());
    ASSERT_NE(download, nullptr);
    DownloadState done = finished_download(download);
    EXPECT_EQ(done.state, 1);
    EXPECT_EQ(done.file_size, 150000);
    EXPECT_EQ(done.received, 150000);
    // Comparing the whole listing checks two things at once: the file has its final name, and
    // nothing else lies beside it.
    EXPECT_EQ(files_in(downloads.path()), std::vector<std::string>{"kv9-10.1.bin"}) << "no temporary file is left";
    EXPECT_EQ("sha256-" + UpdateServiceStandin::file_sha256(destination.string()),
              record->get_property_str("checksum").to_string());
    // Waits until the service has noted the request, so that the last entry read next is the
    // download's.
    ASSERT_TRUE(service.wait_for_request("update "));
    const std::string sent = service.requests().back();
    // Cuts the entry after its first space and compares the rest, so member order and spelling of
    // the request body are fixed by this test.
    EXPECT_EQ(sent.substr(sent.find(' ') + 1),
              "update {\"model\":\"KV9\",\"version\":\"10.1\",\"build\":\"10.1.2\",\"serial_no\":\"1234\","
              "\"machine_id\":\"KV9-1234\"}");
    loader->close_update(download);
    EXPECT_TRUE(fs::exists(destination)) << "closing a finished download keeps its file";
    loader->close(product);
}

// The command-line tool's progress, written to a pipe: a line for each
// report, each ended by a line end, the last one the whole file.
TEST_F(UpdateLibraryTest, TheCommandLineToolWritesItsProgressALineAReport)
{
    // The tool is a process of its own, so it gets the registry folder through its environment.
    env.set("TEV_REGISTRY_DIR", registry.str());
    const fs::path destination = downloads / "cli.bin";
    Testing::ProcessResult result =
        Testing::run_process({TEV_UPDATE_CLI, "download", "kv9", "9.9", "10.1", destination.string()});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // A carriage return would mean that a line is redrawn in place, which suits a terminal but not
    // a pipe.
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.back(), '\n') << result.err;
    std::vector<std::string> lines = Testing::lines_of(result.err);
    ASSERT_FALSE(lines.empty());
    // The total may read 0 or the full size in any report; only the last line, checked below, must
    // have both numbers complete.
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, std::regex("received [0-9]+ of (0|150000) bytes"))) << line;
    EXPECT_EQ(lines.back(), "received 150000 of 150000 bytes");
    EXPECT_TRUE(fs::exists(destination));
}

// A download that does not end complete and verified leaves no file that
// looks complete; a file already at the destination stays as it was.
TEST_F(UpdateLibraryTest, EveryDownloadOutcome)
{
    void* product = open();
    SharedPtr<Json::Object> original = record_of(product, "9.9");
    ASSERT_TRUE(original);
    const std::string checksum = original->get_property_str("checksum").to_string();
    // Base64 tells upper from lower case, so the lowered text stands for another digest and must
    // count as a mismatch.
    std::string lower = checksum;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));

    using Edit = std::function<void(Json::Object&)>;
    // The name and value are captured by copy, as the edit runs later, in the loop over the rows.
    auto set_text = [](const char* name, std::string value) {
        return Edit([=](Json::Object& r) { r.set_property(name, Json::ValueHandle(new Json::String(value.c_str()))); });
    };
    // Builds a new object from all members but the named one and assigns it back, so nothing is
    // removed from the object while it is being walked.
    auto drop = [](const char* name) {
        return Edit([=](Json::Object& r) {
            Json::Object kept;
            for (auto& member : r) {
                if (!(member.first == name))
                    kept.set_property(member.first, member.second, false);
            }
            r = kept;
        });
    };
    // Each row pairs a service mode and a record edit with the expected end. Refusal outcomes 2 to
    // 5 come back as states 3 to 6, one higher each, while outcome 9 ends in the general 8. The
    // expected size follows the record and not the bytes sent: without file_size it is 0 although
    // 20000 bytes are received, and a refused download still gives 20000.
    struct Row {
        const char* what;
        const char* mode;
        Edit edit;
        std::int32_t state;
        std::int64_t file_size;
    } rows[] = {
        {"verified", "none", Edit(), 1, 20000},
        {"no file size", "none", drop("file_size"), 1, 0},
        {"bytes differ", "corrupt", Edit(), mismatch, 20000},
        {"checksum in another case", "none", set_text("checksum", lower), mismatch, 20000},
        {"checksum without padding", "none", set_text("checksum", checksum.substr(0, checksum.size() - 1)),
         mismatch, 20000},
        {"no checksum", "none", drop("checksum"), mismatch, 20000},
        {"no build", "none", drop("build"), 8, 20000},
        {"unknown build", "none", set_text("build", "9.9.77"), 2, 20000},
        {"refused 2", "status 403 {\"outcome\": 2}", Edit(), 3, 20000},
        {"refused 3", "status 403 {\"outcome\": 3}", Edit(), 4, 20000},
        {"refused 4", "status 403 {\"outcome\": 4}", Edit(), 5, 20000},
        {"refused 5", "status 403 {\"outcome\": 5}", Edit(), 6, 20000},
        {"refused 9", "status 403 {\"outcome\": 9}", Edit(), 8, 20000},
        {"refusal not json", "status 403 nothing here", Edit(), 8, 20000},
        {"no content", "status 204", Edit(), 0, 20000},
        {"server error", "status 500", Edit(), 8, 20000},
        {"body cut short", "cut 1000", Edit(), 8, 20000},
        {"connection dropped", "drop", Edit(), 8, 20000},
    };
    int number = 0;
    for (const Row& row : rows) {
        // Set for each row, "none" included, because the mode of the row before would otherwise
        // still hold.
        ASSERT_TRUE(service.fail("update", row.mode)) << row.what;
        // Each row edits its own clone, so a member dropped in one row is back in the next.
        SharedPtr<Json::Object> record(static_cast<Json::Object*>(original->clone()));
        // An empty Edit tests false; calling it would throw std::bad_function_call.
        if (row.edit)
            row.edit(*record);
        const fs::path destination = downloads / ("install-" + std::to_string(++number) + ".bin");
        // Old contents are put at the destination first. A verified download must replace them,
        // and any other end must leave them as they are.
        downloads.write(destination.filename().string(), "the install file of before");
        void* download = loader->update(product, destination.string().c_str(), compact(*record).c_str());
        ASSERT_NE(download, nullptr) << row.what;
        DownloadState done = finished_download(download);
        EXPECT_EQ(done.state, row.state) << row.what;
        EXPECT_EQ(done.file_size, row.file_size) << row.what;
        if (row.state == 1) {
            EXPECT_EQ(done.received, 20000) << row.what;
            EXPECT_EQ("sha256-" + UpdateServiceStandin::file_sha256(destination.string()), checksum) << row.what;
        } else {
            EXPECT_EQ(Testing::read_file(destination), "the install file of before") << row.what;
        }
        loader->close_update(download);
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= number; ++i)
        expected.push_back("install-" + std::to_string(i) + ".bin");
    // Sorted as text to match files_in: "install-10.bin" comes before "install-2.bin", unlike the
    // order in which the names were made.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(downloads.path()), expected) << "no temporary file is left";
    loader->close(product);
}

TEST_F(UpdateLibraryTest, ADownloadNeedsAPlaceForItsFile)
{
    void* product = open();
    const std::string record = R"({"model": "KV9", "version": "9.9", "build": "9.9.4"})";
    // One destination lies in a folder that does not exist, the other is itself a folder. Both are
    // refused at the call with a null handle, so there is nothing to poll or close.
    for (const fs::path& destination : {downloads / "no-such-folder" / "x.bin", downloads.path()}) {
        EXPECT_EQ(loader->update(product, destination.string().c_str(), record.c_str()), nullptr)
            << destination;
    }
    // The first text is no JSON at all; the second is valid JSON but an array, where a record has
    // to be an object.
    EXPECT_EQ(loader->update(product, (downloads / "x.bin").string().c_str(), "not a record"), nullptr);
    EXPECT_EQ(loader->update(product, (downloads / "x.bin").string().c_str(), "[1]"), nullptr);
    // The refused calls must not have left even a temporary file.
    EXPECT_TRUE(files_in(downloads.path()).empty());
    loader->close(product);
}

TEST_F(UpdateLibraryTest, ASlowDownloadReportsItsProgress)
{
    void* product = open();
    void* download = slow_download(product, "slow.bin");
    // slow_download has already seen bytes arrive, so this check falls between the first byte and
    // the last.
    DownloadState part = download_of(download);
    EXPECT_EQ(part.state, pending);
    EXPECT_EQ(part.file_size, 150000);
    EXPECT_LT(part.received, 150000);
    EXPECT_FALSE(fs::exists(downloads / "slow.bin")) << "nothing under the destination's name before the end";
    DownloadState done = finished_download(download);
    EXPECT_EQ(done.state, 1);
    EXPECT_EQ(done.received, 150000);
    loader->close_update(download);
    loader->close(product);
}

TEST_F(UpdateLibraryTest, ClosingADownloadWhileDataArrivesLeavesNoFile)
{
    void* product = open();
    void* download = slow_download(product, "closed.bin");
    loader->close_update(download);
    EXPECT_EQ(download_of(download).state, unknown);
    // Looked at right after the close with no polling, so close_update must have removed the
    // partial file by the time it returns.
    EXPECT_TRUE(files_in(downloads.path()).empty());
    // The product's client finishes that response and goes on.
    ASSERT_TRUE(service.fail("update", "none"));
    void* versions = loader->get_versions(product);
    EXPECT_EQ(finished_versions(versions).state, 1);
    loader->close_get_versions(versions);
    loader->close(product);
}

TEST_F(UpdateLibraryTest, UnknownHandlesAreNeverFollowed)
{
    void* product = open();
    void* other = open("KV9", "10.1", "");
    ASSERT_NE(product, nullptr);
    void* closed = loader->get_versions(product);
    loader->close_get_versions(closed);
    // Requested straight after a close, when a handle made from a freed address would be most
    // likely to come up again.
    void* live_versions = loader->get_versions(product);
    ASSERT_NE(live_versions, nullptr);
    EXPECT_NE(live_versions, closed) << "handles are not used twice";

    int local = 0;
    // A valid address that the library did not hand out as a handle.
    void* made_up = &local;
    // Four kinds of wrong handle: null, made up, already closed, and a live one of another kind.
    // The product is still used after the loop, so none of the close calls in it may have closed
    // it.
    for (void* handle : {(void*)nullptr, made_up, closed, product}) {
        // The 7s show whether the call writes its results: all three must be overwritten, the
        // counts with 0.
        DownloadState download{7, 7, 7};
        loader->check_update(handle, &download.state, &download.file_size, &download.received);
        EXPECT_EQ(download.state, unknown);
        EXPECT_EQ(download.file_size, 0);
        EXPECT_EQ(download.received, 0);

        // Here the text must be set to null and the length to 0, in contrast to the change-log
        // check that follows.
        TextState list{7, "untouched", 7};
        loader->check_get_versions(handle, &list.state, &list.text, &list.length);
        EXPECT_EQ(list.state, unknown);
        EXPECT_EQ(list.text, nullptr);
        EXPECT_EQ(list.length, 0);

        const char* sentinel = "untouched";
        TextState log{7, sentinel, 7};
        loader->check_get_changelog(handle, &log.state, &log.text, &log.length);
        EXPECT_EQ(log.state, unknown);
        // Compares the pointer itself, so the library must not have stored anything there.
        EXPECT_EQ(log.text, sentinel) << "an unknown change-log handle leaves text and length alone";
        EXPECT_EQ(log.length, 7);

        loader->close_update(handle);
        loader->close_get_versions(handle);
        loader->close_get_changelog(handle);
    }
    // The same idea for calls that need a product: live_versions is a live handle but not a
    // product's.
    for (void* handle : {(void*)nullptr, made_up, closed, live_versions}) {
        EXPECT_EQ(loader->get_versions(handle), nullptr);
        EXPECT_EQ(loader->get_changelog(handle, "10.1"), nullptr);
        EXPECT_EQ(loader->update(handle, (downloads / "x.bin").string().c_str(), "{}"), nullptr);
    }
    // The product is live here, so the null can only come from the version text.
    EXPECT_EQ(loader->get_changelog(product, "1..2"), nullptr) << "a version that cannot be read";
    EXPECT_EQ(loader->initialise("Tunevo", "KV9", "1..2", "", 0), nullptr);

    // Out-pointers may be null.
    std::int64_t received = 7;
    // State and size are passed as null, yet the third result must still be written: 7 becomes 0.
    loader->check_update(nullptr, nullptr, nullptr, &received);
    EXPECT_EQ(received, 0);
    std::int32_t state = 7;
    loader->check_get_versions(live_versions, &state, nullptr, nullptr);
    loader->check_get_changelog(live_versions, nullptr, nullptr, nullptr);
    // The answer may or may not have arrived by now, so both states are right; "unknown" would not
    // be.
    EXPECT_TRUE(state == pending || state == 1);

    EXPECT_EQ(finished_versions(live_versions).state, 1) << "the live handle went through all that unharmed";
    loader->close_get_versions(live_versions);
    loader->close(product);
    loader->close(other);
}

TEST_F(UpdateLibraryTest, ClosingAProductKeepsItsRequestsWorking)
{
    void* first = open();
    // A second product stays open so that closing the first is not the last close, which would
    // stop the worker and take the requests with it.
    void* second = open("KV9", "10.1", "99");
    // Delays both answers, so that the requests are still open when their product is closed.
    ASSERT_TRUE(service.fail("all", "delay 300"));
    void* versions = loader->get_versions(first);
    void* changelog = loader->get_changelog(first, "9.9");
    loader->close(first);
    EXPECT_EQ(loader->get_versions(first), nullptr) << "the product handle is gone";
    EXPECT_EQ(finished_versions(versions).state, 1);
    TextState log = finished_changelog(changelog);
    EXPECT_EQ(log.state, 1);
    EXPECT_EQ(parse(log.str())->get_property_str("version"), "9.9");
    loader->close_get_versions(versions);
    loader->close_get_changelog(changelog);
    loader->close(second);
}

TEST_F(UpdateLibraryTest, TheLastCloseStopsTheWorkerAndANewStartWorks)
{
    void* product = open();
    void* download = slow_download(product, "cut.bin");
    void* versions = loader->get_versions(product);

    // This is the only product, so its close stops the worker although a download and a versions
    // request are still open. The checks below do not wait: it must all be done when close
    // returns.
    loader->close(product);
    EXPECT_EQ(download_of(download).state, unknown) << "every handle went with the worker";
    EXPECT_EQ(versions_of(versions).state, unknown);
    EXPECT_TRUE(files_in(downloads.path()).empty()) << "the download's file went with it";
    loader->close(product);   // returns at once: there is no worker

    ASSERT_TRUE(service.fail("update", "none"));
    void* again = open();
    ASSERT_NE(again, nullptr);
    void* fresh = loader->get_versions(again);
    EXPECT_EQ(finished_versions(fresh).state, 1);
    // Asked while the new worker has handles of its own, so an old handle must not match one of
    // those either.
    EXPECT_EQ(versions_of(versions).state, unknown) << "handles of the worker before stay unknown";
    loader->close_get_versions(fresh);
    loader->close(again);
}

TEST_F(UpdateLibraryTest, ClosingAProductTwiceChangesNothingTheSecondTime)
{
    void* first = open();
    void* second = open();
    loader->close(first);
    // The second close must not count as the close of another product; if it did, the worker would
    // stop while the second product still needs it.
    loader->close(first);
    void* versions = loader->get_versions(second);
    EXPECT_EQ(finished_versions(versions).state, 1) << "the other product still works";
    loader->close_get_versions(versions);
    loader->close(second);
}

TEST_F(UpdateLibraryTest, EachRequestTakesItsOwnResult)
{
    void* product = open();
    // Keeps all four requests open together, so results could be mixed up if they were not kept by
    // handle.
    ASSERT_TRUE(service.fail("all", "delay 200"));
    void* first = loader->get_versions(product);
    void* second = loader->get_versions(product);
    void* newer = loader->get_changelog(product, "10.1");
    void* older = loader->get_changelog(product, "9.9");
    TextState a = finished_versions(first);
    TextState b = finished_versions(second);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(b.state, 1);
    // Both handles are still open, so both texts may be read. They are equal in content, as the
    // two requests ask for the same list.
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(parse(finished_changelog(newer).str())->get_property_str("version"), "10.1");
    EXPECT_EQ(parse(finished_changelog(older).str())->get_property_str("version"), "9.9")
        << "a change log is never another version's";
    for (void* handle : {first, second})
        loader->close_get_versions(handle);
    for (void* handle : {newer, older})
        loader->close_get_changelog(handle);
    loader->close(product);
}

TEST_F(UpdateLibraryTest, TwoCallerThreadsAtOnce)
{
    // Atomic because both threads add to it. The threads only count failures, and the test's own
    // thread judges the total after joining them.
    std::atomic<int> failures{0};
    auto caller = [&](const char* version) {
        for (int round = 0; round < 4; ++round) {
            // Each round opens and closes a product, so one thread's close can be the last one
            // just as the other thread opens, and the worker may stop and start in between.
            void* product = open("KV9", "9.9", "");
            if (product == nullptr) {
                ++failures;
                continue;
            }
            void* versions = loader->get_versions(product);
            void* changelog = loader->get_changelog(product, version);
            if (finished_versions(versions).state != 1)
                ++failures;
            TextState log = finished_changelog(changelog);
            // Each thread asks for a different version, so a log that went to the wrong caller
            // shows up here.
            if (log.state != 1 || parse(log.str())->get_property_str("version") != version)
                ++failures;
            loader->close_get_versions(versions);
            loader->close_get_changelog(changelog);
            loader->close(product);
        }
    };
    std::thread one(caller, "10.1");
    std::thread two(caller, "9.9");
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    void* product = open();
    void* versions = loader->get_versions(product);
    EXPECT_EQ(finished_versions(versions).state, 1) << "and the library works on afterwards";
    // Closes the last product with the versions handle still open; the next line checks that the
    // handle went with it.
    loader->close(product);
    EXPECT_EQ(versions_of(versions).state, unknown);
}

// A program's end stops a worker that is still running; loading alone
// starts no thread.
TEST(UpdateLibraryLifetime, LoadingStartsNoThreadAndTheEndStopsTheWorker)
{
    Testing::TempDir settings;
    Testing::EnvGuard env;
    env.set("TEV_UPDATE_SERVICE_FILE", settings.write("update-service", "production https://localhost:9\n").string());
    Testing::ProcessResult run = Testing::run_process({TEV_UPDATE_EXIT_PROBE});
    // The probe returns 3 if it could not open the product, and a crash while the process ends
    // would also give a code other than 0.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    int before = 0, loaded = 0, opened = 0;
    // All three numbers must be read, or the comparisons below would work on the zeros set above.
    ASSERT_EQ(std::sscanf(run.out.c_str(), "threads %d %d %d", &before, &loaded, &opened), 3) << run.out;
    EXPECT_EQ(loaded, before) << "no thread starts when the library is loaded";
    EXPECT_GT(opened, loaded) << "the first product starts the worker";
}
