// The loader against our stand-in engine (standins/engine) and against
// engine libraries that lack exports.
#include "transport/veyralib_loader.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/gui_loop.h"
#include "platform/socket.h"
#include "standins/engine/standin_controls.h"
#include "standins/engine/tests/support/engine_files.h"
#include "testsupport/temp_dir.h"
#include "transport/tests/support/messaging_probes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using Tev::Testing::thrown_by;
using Veyra::Win32::VeyralibLoader;

namespace {

const StrAsc engine_file = Testing::engine_library();

template <typename F>
F control(VeyralibLoader& loader, const char* name)
{
    auto function = reinterpret_cast<F>(Platform::library_symbol(loader.get_module(), name));
    EXPECT_NE(function, nullptr) << name;
    return function;
}

// A loader that notes the engine's stop reports and the thread they come on.
struct Server : VeyralibLoader {
    using VeyralibLoader::VeyralibLoader;
    std::vector<std::string> stops;
    std::vector<uint4> threads;
    void on_server_stopped(const StrAsc& text) override
    {
        stops.push_back(text.to_string());
        threads.push_back(Platform::current_thread_id());
    }
};


using LoaderTest = Testing::GuiLoop;

} // namespace

TEST_F(LoaderTest, OneLoaderAtATime)
{
    auto first = std::make_unique<VeyralibLoader>(engine_file);
    EXPECT_EQ(VeyralibLoader::get_instance(), first.get());
    EXPECT_EQ(thrown_by([] { VeyralibLoader second(engine_file); }), "VeyralibLoader should be a singleton");
    EXPECT_EQ(VeyralibLoader::get_instance(), first.get()) << "the refused one took nothing over";
    first.reset();
    EXPECT_EQ(VeyralibLoader::get_instance(), nullptr);
    VeyralibLoader again(engine_file);
    EXPECT_EQ(VeyralibLoader::get_instance(), &again);
}

TEST_F(LoaderTest, AMissingLibraryIsNamed)
{
    const StrAsc missing((Testing::engine_folder + "no_such_engine.dll").c_str());
    try {
        VeyralibLoader loader(missing);
        FAIL() << "loaded";
    } catch (const Win32::OsException& e) {
        std::string expected = "VeyralibLoader: LoadLibrary failed to load DLL " + missing.to_string() + "\",\"";
        EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        EXPECT_EQ(e.os_error(), uint4(ENOENT));
    }
    EXPECT_EQ(VeyralibLoader::get_instance(), nullptr);
}

TEST_F(LoaderTest, SetsUpAndStartsTheEngine)
{
    VeyralibLoader loader(engine_file);
    loader.set_working_directory("/tmp/work/");
    loader.set_app_directory("/tmp/app/");
    loader.use_default_creation_map();
    loader.set_should_support_ip(true);
    loader.set_ip_port(0);
    loader.start_server();
    EXPECT_TRUE(loader.is_started());
    EXPECT_NE(control<Standin::Controls::tcp_port_function>(loader, "standin_engine_tcp_port")(), 0u)
        << "the engine listens as it was told";
    EXPECT_EQ(thrown_by([&] { loader.start_server(); }), "server already started");

    // The engine refuses set-up while it runs; each refusal has its text.
    struct Row {
        std::function<void()> call;
        const char* text;
    } rows[] = {
        {[&] { loader.set_working_directory("/tmp/other/"); }, "Invalid server state"},
        {[&] { loader.set_app_directory("/tmp/other/"); }, "set_app_directory failure"},
        {[&] { loader.set_should_support_ip(false); }, "set_should_support_tcp failure"},
        {[&] { loader.set_ip_port(6789); }, "set_tcp_port failure"},
        {[&] { loader.use_default_creation_map(); }, "use_default_creation_map failure"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(thrown_by(row.call), row.text);

    loader.stop_server();
    EXPECT_FALSE(loader.is_started());
    EXPECT_EQ(thrown_by([&] { loader.set_ip_port(70000); }), "set_tcp_port failure");
    loader.start_server();
    EXPECT_TRUE(loader.is_started()) << "started again after a stop";
}

TEST_F(LoaderTest, AStartFailureCarriesTheEnginesText)
{
    // A port that another socket holds.
    Platform::SocketHandle holder = Platform::create_socket(Platform::family_ipv4, Platform::SocketType::stream);
    uint2 busy = Testing::bind_loopback(holder, true);

    VeyralibLoader loader(engine_file);
    loader.set_should_support_ip(true);
    loader.set_ip_port(busy);
    std::string text = thrown_by([&] { loader.start_server(); });
    EXPECT_EQ(text.rfind("Unable to listen on TCP port " + std::to_string(busy) + ": bind failure", 0), 0u) << text;
    EXPECT_FALSE(loader.is_started());
    Platform::close_socket(holder);
}

TEST_F(LoaderTest, MissingExportsFailWithTheirNames)
{
    struct Row {
        const char* variant;
        std::function<void(VeyralibLoader&)> call;
        const char* message;
    } rows[] = {
        {"none", [](VeyralibLoader& l) { l.set_working_directory("/tmp/"); }, "set_working_directory"},
        {"none", [](VeyralibLoader& l) { l.set_app_directory("/tmp/"); }, "set_app_directory failure"},
        {"none", [](VeyralibLoader& l) { l.set_should_support_ip(true); }, "set_should_support_tcp failure"},
        {"none", [](VeyralibLoader& l) { l.set_ip_port(6789); }, "set_tcp_port failure"},
        {"none", [](VeyralibLoader& l) { l.use_default_creation_map(); }, "use_default_creation_map failure"},
        {"none", [](VeyralibLoader& l) { l.start_server(); }, "start_server"},
        {"forward", [](VeyralibLoader& l) { l.start_server(); }, "start_server"},
    };
    for (const Row& row : rows) {
        VeyralibLoader loader(Testing::partial_engine_library(row.variant));
        try {
            row.call(loader);
            ADD_FAILURE() << row.message << ": nothing thrown";
        } catch (const Win32::OsException& e) {
            EXPECT_EQ(std::string(e.what()), std::string(row.message) + "\",\"38\",\"Function not implemented")
                << row.variant;
            EXPECT_EQ(e.os_error(), uint4(ENOSYS)) << row.message;
        }
        EXPECT_FALSE(loader.is_started());
    }
}

TEST_F(LoaderTest, TheEngineStoppingByItselfIsReportedOnTheOwnerThread)
{
    Server server(engine_file);
    server.start_server();
    auto shut_down = control<Standin::Controls::shut_down_function>(server, "standin_engine_shut_down");
    shut_down("The engine gave up");
    ASSERT_TRUE(pump_until([&] { return !server.stops.empty(); }));
    EXPECT_EQ(server.stops, std::vector<std::string>{"The engine gave up"});
    EXPECT_EQ(server.threads, std::vector<uint4>{thread});
    EXPECT_FALSE(server.is_started());

    // A stop the program asks for is not reported back to it.
    server.start_server();
    server.stop_server();
    // A check that the stop is not reported again from the engine's thread:
    // some time goes by.
    pump_for(200);
    EXPECT_EQ(server.stops.size(), 1u);
}

TEST_F(LoaderTest, DeviceChangesReachTheEngine)
{
    VeyralibLoader loader(engine_file);
    auto changes = control<Standin::Controls::device_changes_function>(loader, "standin_engine_device_changes");
    uint4 before = changes();
    loader.post_message(VeyralibLoader::device_change_message);
    loader.post_message(VeyralibLoader::device_change_message);
    EXPECT_TRUE(pump_until([&] { return changes() == before + 2; }));
}

TEST(LoaderFile, TheDebugVariantBesideTheProgramComesFirst)
{
    Testing::TempDir dir;
    const StrAsc folder(dir.str().c_str());
    EXPECT_EQ(VeyralibLoader::choose_library_file(folder).to_string(), "ruzarovo3.dll");
    std::filesystem::create_directory(dir / "libruzarovo3d.so");
    EXPECT_EQ(VeyralibLoader::choose_library_file(folder).to_string(), "ruzarovo3.dll") << "a folder is no library";
    std::filesystem::remove(dir / "libruzarovo3d.so");
    dir.write("libruzarovo3d.so", "");
    EXPECT_EQ(VeyralibLoader::choose_library_file(folder).to_string(), dir.str() + "/ruzarovo3d.dll");
    EXPECT_EQ(VeyralibLoader::default_library_file().to_string(), "ruzarovo3.dll");
}
