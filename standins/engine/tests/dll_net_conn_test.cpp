// The in-process connection against our stand-in engine (standins/engine),
// whose answers come on its own thread, and against engine libraries that
// lack exports.
#include "transport/dll_net_conn.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/gui_loop.h"
#include "standins/engine/standin_controls.h"
#include "standins/engine/tests/support/engine_files.h"
#include "transport/tests/support/messaging_probes.h"
#include "transport/veyralib_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using Tev::Testing::thrown_by;
using Tev::Testing::Closed;
using Tev::Testing::RecordingNode;
using Tev::Testing::RecordingServer;
using Veyra::Win32::DllNetConn;
using Veyra::Win32::DllNetConnManager;
using Veyra::Win32::VeyralibLoader;
namespace Api = Veyra::Engine;

namespace {

std::vector<unsigned char> bytes_of(Messaging::Message message)
{
    return std::vector<unsigned char>(message.get_storage(), message.get_storage() + message.length());
}

// An engine library loaded for one test.
struct Library {
    Platform::LibraryHandle handle;
    explicit Library(const StrAsc& name) : handle(Platform::load_library(name.view()))
    {
        EXPECT_NE(handle, nullptr) << Platform::last_library_error_text();
    }
    ~Library() { Platform::free_library(handle); }
};


// A started stand-in engine and a router over an in-process connection.
class InProcess : public Testing::GuiLoop {
protected:
    InProcess() : loader(Testing::engine_library())
    {
        loader.start_server();
        connection = new DllNetConn(loader.get_module());
        router = SharedPtr<Messaging::Router>(new Messaging::Router(connection));
        call_back = control<Standin::Controls::call_back_function>("standin_engine_call_back");
        cancel = control<Standin::Controls::cancel_connection_function>("standin_engine_cancel_connection");
        outstanding = control<Standin::Controls::outstanding_buffers_function>("standin_engine_outstanding_buffers");
        forward = control<Api::call_forward_function>("veyra_messaging_call_forward");
    }
    ~InProcess() override { router = SharedPtr<Messaging::Router>(); }

    template <typename F>
    F control(const char* name)
    {
        auto function = reinterpret_cast<F>(Platform::library_symbol(loader.get_module(), name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // Sends a stub query on the session and waits for the node to have n messages.
    bool query(RecordingNode& node, uint4 session, std::size_t n)
    {
        Messaging::Message message(session, 5);
        router->send_message(message);
        return pump_until([&] { return node.messages.size() >= n; });
    }

    // Calls the connection's callback on the engine's thread.
    uint4 engine_calls(uint4 id, uint4 kind, const std::vector<unsigned char>& bytes)
    {
        return call_back(connection->get_connection_id(), id, kind, uint4(bytes.size()),
                         bytes.empty() ? nullptr : bytes.data());
    }

    VeyralibLoader loader;
    DllNetConn* connection;
    SharedPtr<Messaging::Router> router;
    Standin::Controls::call_back_function call_back;
    Standin::Controls::cancel_connection_function cancel;
    Standin::Controls::outstanding_buffers_function outstanding;
    Api::call_forward_function forward;
};

// How a node records a stub answer on the session.
std::string stub_answer(uint4 session, const char16_t* name, const char16_t* version)
{
    Messaging::Message answer(session, 6);
    answer.add_wstr(name);
    answer.add_wstr(version);
    return Testing::describe(answer);
}

} // namespace

TEST_F(InProcess, MessagesGoToTheEngineAndAnswersComeBackThroughTheCallback)
{
    RecordingNode node;
    uint4 session = router->open_session(&node);
    ASSERT_EQ(session, 1u);
    EXPECT_NE(connection->get_connection_id(), 0u);
    EXPECT_EQ(DllNetConnManager::connection_count(), 1u);
    ASSERT_TRUE(query(node, session, 1));
    EXPECT_EQ(node.messages[0], stub_answer(session, u"harvex-standin", u"1.3.14.2"));

    Messaging::Message logon(session, 124);
    logon.add_uint4(9);
    logon.add_wstr(u"user");
    logon.add_wstr(u"");
    logon.add_wstr(u"tests");
    router->send_message(logon);
    ASSERT_TRUE(pump_until([&] { return node.messages.size() == 2; }));
    EXPECT_EQ(node.messages[1], "1 125 0000000901");
    // The engine's thread frees its buffer after it has posted the bytes, so
    // the answer can arrive here first.
    EXPECT_TRUE(pump_until([&] { return outstanding() == 0u; }, 5000)) << "every buffer of the engine was freed";
    EXPECT_FALSE(connection->is_remote());
    EXPECT_EQ(connection->get_remote_address().to_string(), "");
}

TEST_F(InProcess, CallbackOutcomes)
{
    RecordingNode node;
    uint4 session = router->open_session(&node);
    uint4 id = connection->get_connection_id();
    std::vector<unsigned char> message = bytes_of(Messaging::Message(session, 5));
    struct Row {
        const char* what;
        std::function<uint4()> call;
        uint4 expected;
    } rows[] = {
        {"unknown connection, from the engine's thread", [&] { return engine_calls(id + 1000, 1, message); },
         Api::callback_unknown_connection},
        {"unknown connection, called here",
         [&] { return DllNetConnManager::on_callback(id + 1000, 1, uint4(message.size()), message.data()); },
         Api::callback_unknown_connection},
        {"unknown kind", [&] { return engine_calls(id, 5, message); }, Api::callback_unknown_kind},
        {"unknown kind without bytes", [&] { return engine_calls(id, 9, {}); }, Api::callback_unknown_kind},
        {"a message shorter than its header is dropped", [&] { return engine_calls(id, 1, {0, 0, 0}); },
         Api::callback_handled},
        {"a message without bytes is dropped",
         [&] { return DllNetConnManager::on_callback(id, 1, 8, nullptr); }, Api::callback_handled},
        {"a heart beat on the session is never routed",
         [&] { return engine_calls(id, 1, bytes_of(Messaging::Message(session, 1))); }, Api::callback_handled},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.what;
    // Nothing of the above reached the node: only the answer to this query.
    ASSERT_TRUE(query(node, session, 1));
    // A check that nothing more reaches the node from the engine's threads:
    // some time goes by.
    pump_for(100);
    EXPECT_EQ(node.messages.size(), 1u);
    EXPECT_TRUE(node.closed.empty());
    EXPECT_TRUE(pump_until([&] { return outstanding() == 0u; }, 5000)) << "buffers freed by whichever side kept them";

    SharedPtr<Event> none;
    EXPECT_THROW(connection->receive(none), SharedPtrException<Event>);
}

TEST_F(InProcess, AForwardTheEngineRefusesEndsTheSessions)
{
    std::vector<Closed> log;
    RecordingNode first, second;
    first.shared_log = second.shared_log = &log;
    uint4 a = router->open_session(&first);
    uint4 b = router->open_session(&second);
    ASSERT_TRUE(cancel(connection->get_connection_id(), 0)) << "the engine forgets it without a word";
    Messaging::Message message(a, 5);
    router->send_message(message);
    EXPECT_FALSE(connection->is_open());
    EXPECT_EQ(DllNetConnManager::connection_count(), 0u);
    ASSERT_TRUE(pump_until([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<Closed>{{a, 4, "remote disconnect"}, {b, 4, "remote disconnect"}}));
}

TEST_F(InProcess, ACancelledConnectionEndsTheSessions)
{
    RecordingNode node;
    uint4 session = router->open_session(&node);
    ASSERT_TRUE(cancel(connection->get_connection_id(), 1));
    ASSERT_TRUE(pump_until([&] { return !node.closed.empty(); }));
    EXPECT_EQ(node.closed, (std::vector<Closed>{{session, 4, "remote disconnect"}}));
    EXPECT_FALSE(connection->is_open());
    EXPECT_EQ(DllNetConnManager::connection_count(), 0u);

    // The next session registers afresh.
    RecordingNode next;
    uint4 again = router->open_session(&next);
    EXPECT_TRUE(connection->is_open());
    ASSERT_TRUE(query(next, again, 1));
}

TEST_F(InProcess, TheLastSessionClosesTheEnginesConnection)
{
    RecordingNode node;
    uint4 session = router->open_session(&node);
    uint4 first_id = connection->get_connection_id();
    router->close_session(session);
    EXPECT_FALSE(connection->is_open());
    EXPECT_EQ(DllNetConnManager::connection_count(), 0u);
    std::vector<unsigned char> query_bytes = bytes_of(Messaging::Message(1, 5));
    EXPECT_EQ(forward(first_id, Api::forward_message, uint4(query_bytes.size()), query_bytes.data()), 0u)
        << "the engine closed it (command 2)";

    session = router->open_session(&node);
    EXPECT_NE(connection->get_connection_id(), first_id);
    ASSERT_TRUE(query(node, session, 1));
}

TEST_F(InProcess, SessionsLostWithoutClosingLeaveNoConnectionBehind)
{
    RecordingNode failing;
    failing.throw_on_message = true;
    uint4 session = router->open_session(&failing);
    uint4 first_id = connection->get_connection_id();
    Messaging::Message message(session, 5);
    router->send_message(message);
    ASSERT_TRUE(pump_until([&] { return !failing.closed.empty(); }));
    EXPECT_EQ(failing.closed[0].text, "unrecognised failure");

    // The router lost its sessions but never detached: attaching again closes
    // the engine's connection of before.
    RecordingNode node;
    session = router->open_session(&node);
    EXPECT_NE(connection->get_connection_id(), first_id);
    EXPECT_EQ(DllNetConnManager::connection_count(), 1u);
    std::vector<unsigned char> query_bytes = bytes_of(Messaging::Message(1, 5));
    EXPECT_EQ(forward(first_id, Api::forward_message, uint4(query_bytes.size()), query_bytes.data()), 0u);
    ASSERT_TRUE(query(node, session, 1));
    router = SharedPtr<Messaging::Router>();
    EXPECT_EQ(DllNetConnManager::connection_count(), 0u) << "the destroyed connection left the manager";
}

TEST_F(InProcess, AStoppedEngineRefusesNewConnections)
{
    loader.stop_server();
    RecordingNode node;
    EXPECT_EQ(thrown_by([&] { router->open_session(&node); }), "DllNetConn::attach -- veyra_start_connection failed");
    EXPECT_EQ(DllNetConnManager::connection_count(), 0u);
}

using LackingEngine = Testing::GuiLoop;

TEST_F(LackingEngine, MissingExportsFailWithTheirTexts)
{
    struct Row {
        const char* variant;
        const char* text;
    } rows[] = {
        {"none", "Messaging function lookup failed"},
        {"forward", "Failed to lookup veyra_start_connection"},
        {"connect", "Function call lookup failed"},
    };
    for (const Row& row : rows) {
        Library library(Testing::partial_engine_library(row.variant));
        RecordingNode node;
        std::string text = thrown_by([&] {
            Messaging::Router router(new DllNetConn(library.handle));
            router.open_session(&node);
        });
        EXPECT_EQ(text, std::string(row.text) + "\",\"38\",\"Function not implemented") << row.variant;
        EXPECT_EQ(DllNetConnManager::connection_count(), 0u) << row.variant;
    }
}

TEST_F(LackingEngine, ServerSideConnectionsKeepTheirBytesAndAStub)
{
    Library library(Testing::partial_engine_library("accept"));
    auto deleted = reinterpret_cast<uint4 (*)()>(Platform::library_symbol(library.handle, "partial_engine_deleted_buffers"));
    ASSERT_NE(deleted, nullptr);
    RecordingServer server;
    auto* connection = new DllNetConn(library.handle, 77);
    EXPECT_TRUE(connection->is_server_side());
    EXPECT_EQ(thrown_by([&] { DllNetConn twin(library.handle, 77); }),
              "DllNetConnManager::add_connection -- redundant connection identifier");
    (new DllNetConn::event_server_created(connection, &server))->post();

    std::vector<unsigned char> first = bytes_of(Messaging::Message(5, 20));
    EXPECT_EQ(DllNetConnManager::on_callback(77, 1, uint4(first.size()), first.data()), Api::callback_handled);
    ASSERT_TRUE(pump_until([&] { return !server.messages.empty(); }));
    ASSERT_EQ(server.sessions.size(), 1u);
    EXPECT_EQ(server.sessions[0].second, 5u);
    EXPECT_EQ(server.messages[0], "5 20 ");
    EXPECT_EQ(deleted(), 0u) << "the engine's buffers on its own connections stay its own";

    Messaging::Message answer(5, 21);
    server.sessions[0].first->send_message(answer);
    EXPECT_EQ(DllNetConn::pending_copy_count(), 1u) << "kept while the engine holds the bytes";

    EXPECT_EQ(DllNetConnManager::on_callback(77, 2, 0, nullptr), Api::callback_handled);
    ASSERT_TRUE(pump_until([&] { return DllNetConnManager::connection_count() == 0; }))
        << "the stub and its connection went with the cancellation";
    ASSERT_EQ(server.closed.size(), 1u);
    EXPECT_EQ(server.closed[0], (Closed{5, 4, "remote disconnect"}));
}
