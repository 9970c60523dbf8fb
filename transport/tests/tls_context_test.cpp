#include "transport/tls_context.h"

#include "foundation/tests/support/gui_loop.h"
#include "testsupport/env_guard.h"
#include "transport/tcp_socket.h"
#include "transport/tests/support/test_pki.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

using namespace Tev;
using namespace Tev::Win32;

namespace {

// A context that records its outcomes and counts its session events.
struct RecordingContext : TlsContext {
    using TlsContext::TlsContext;
    std::vector<std::pair<int, std::string>> outcomes;
    int data_events = 0;

    void on_context_initialised(int outcome, const StrAsc& text) override
    {
        outcomes.emplace_back(outcome, text.to_string());
    }
    void receive(SharedPtr<Event>& event) override
    {
        if (event->get_type() == event_socket_data::event_id)
            ++data_events;
        TlsContext::receive(event);
    }
};

// A client socket that starts TLS once connected and records what it sees.
struct TlsProbe : SocketTcpSock {
    int tls_connected = 0;
    std::string received;
    std::vector<uint4> errors;
    std::vector<uint4> sent_blocks;
    std::function<void()> after_read;

    void on_connected(const SocketAddress&) override
    {
        if (!is_tls_active())
            start_tls();
    }
    void on_tls_connected() override { ++tls_connected; }
    void on_read() override
    {
        StrAsc text;
        receive_queue.pop_to_str(text, receive_queue.size(), true);
        received.append(text.c_str(), text.length());
        if (after_read)
            after_read();
    }
    void on_bytes_sent(const void*, uint4 count) override { sent_blocks.push_back(count); }
    void on_socket_error(uint4 error) override
    {
        errors.push_back(error);
        SocketTcpSock::on_socket_error(error);
    }
    void write_text(const std::string& text) { write(text.data(), uint4(text.size())); }
};

// Delivered after every event posted before it: the queue has been worked through.
struct Sentinel : EventReceiver {
    bool arrived = false;
    void receive(SharedPtr<Event>&) override { arrived = true; }
    void post_and_wait()
    {
        arrived = false;
        (new Event(Event::register_type("TlsContextTest::Sentinel"), this))->post();
        ASSERT_TRUE(Testing::GuiLoop::pump_until([this] { return arrived; }));
    }
};

class TlsContextTest : public Testing::GuiLoop {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Testing::test_pki().error, "");
        TlsContext::set_ca_bundle(Testing::test_pki().ca.c_str());
        context = new RecordingContext;
        SocketTcpSock::set_tls_context(context);
    }
    ~TlsContextTest() override
    {
        SocketTcpSock::set_tls_context(nullptr);
        TlsContext::set_ca_bundle("");
    }

    // Starts `openssl s_server -tls1_2` with the pair; returns its port.
    uint2 start_server(const Testing::TestPki::Pair& pair, const std::vector<std::string>& extra = {})
    {
        start_program(Testing::tls_server_command(pair, extra));
        std::string line = await_peer("ACCEPT");
        EXPECT_NE(line, "") << "the TLS server did not start";
        return Testing::accept_port(line);
    }

    // Opens the probe to the server and waits for the handshake.
    void connect(TlsProbe& probe, uint2 port)
    {
        probe.open("localhost", port);
        ASSERT_TRUE(pump_until([&] { return probe.tls_connected > 0 || !probe.errors.empty(); }));
        ASSERT_EQ(probe.tls_connected, 1);
        ASSERT_TRUE(probe.errors.empty());
    }

    RecordingContext* context = nullptr;
};

TEST_F(TlsContextTest, TrustedServerExchangesData)
{
    uint2 port = start_server(Testing::test_pki().localhost);
    TlsProbe probe;
    connect(probe, port);
    EXPECT_TRUE(probe.is_tls_active());
    probe.write_text("hello from client\n");
    EXPECT_NE(await_peer("hello from client"), "");
    peer->send("hello from server");
    EXPECT_TRUE(pump_until([&] { return probe.received.find("hello from server\n") != std::string::npos; }));
    EXPECT_TRUE(probe.errors.empty());
    EXPECT_EQ(context->session_count(), 1u);
    probe.close();
    EXPECT_EQ(context->session_count(), 0u);
}

// Verification is on without being asked for: an unknown authority, a
// certificate for another name, and our own test authority while only the
// system's bundle is trusted all fail the handshake with socket error 0 and
// deliver nothing.
TEST_F(TlsContextTest, UntrustedServersFailTheHandshake)
{
    struct Row {
        const char* what;
        const Testing::TestPki::Pair* pair;
        bool system_bundle;
    } rows[] = {
        {"certificate of an untrusted authority", &Testing::test_pki().rogue_localhost, false},
        {"certificate for another host name", &Testing::test_pki().wrong_name, false},
        {"test authority while only the system's authorities are trusted", &Testing::test_pki().localhost, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Testing::EnvGuard env;
        if (row.system_bundle) {
            env.unset(TlsContext::ca_bundle_variable);
            TlsContext::set_ca_bundle("");
            context = new RecordingContext;
            SocketTcpSock::set_tls_context(context);
        }
        uint2 port = start_server(*row.pair);
        TlsProbe probe;
        probe.open("localhost", port);
        ASSERT_TRUE(pump_until([&] { return !probe.errors.empty() || probe.tls_connected > 0; }));
        EXPECT_EQ(probe.tls_connected, 0);
        EXPECT_EQ(probe.errors, std::vector<uint4>{0});
        EXPECT_EQ(probe.received, "");
        EXPECT_FALSE(probe.is_connected());
        EXPECT_EQ(context->session_count(), 0u);
        peer.reset();
    }
}

TEST_F(TlsContextTest, PlaintextIsEncryptedInBlocksOf1024)
{
    uint2 port = start_server(Testing::test_pki().localhost);
    TlsProbe probe;
    connect(probe, port);
    std::string line(2999, 'x');
    probe.write_text(line + "\n");
    EXPECT_NE(await_peer(line), "");
    EXPECT_EQ(probe.sent_blocks, (std::vector<uint4>{1024, 1024, 952}));
}

// The server closing (close_notify) ends the session; what it sent before stays delivered.
TEST_F(TlsContextTest, ServerClosingEndsTheSessionWithError0)
{
    uint2 port = start_server(Testing::test_pki().localhost);
    TlsProbe probe;
    connect(probe, port);
    peer->send("last words");
    ASSERT_TRUE(pump_until([&] { return !probe.received.empty(); }));
    peer->send("Q");   // s_server: close the connection and stop
    ASSERT_TRUE(pump_until([&] { return !probe.errors.empty(); }));
    EXPECT_EQ(probe.received, "last words\n");
    EXPECT_EQ(probe.errors, std::vector<uint4>{0});
    EXPECT_EQ(context->session_count(), 0u);
}

TEST_F(TlsContextTest, ClosingInsideACallbackRemovesTheSessionAfterTheHandler)
{
    uint2 port = start_server(Testing::test_pki().localhost);
    TlsProbe probe;
    connect(probe, port);
    uint4 sessions_during_close = 99;
    bool closed = false;
    probe.after_read = [&] {
        probe.close();
        sessions_during_close = context->session_count();
        closed = true;
    };
    peer->send("bye");
    ASSERT_TRUE(pump_until([&] { return closed; }));
    EXPECT_EQ(sessions_during_close, 1u) << "removed while the handler still worked on it";
    EXPECT_EQ(context->session_count(), 0u);
    EXPECT_TRUE(probe.errors.empty());
}

// What the session hands on reaches the socket's owner without the context's
// lock held: another thread can use the context meanwhile (an owner that
// waits for such a thread while the lock is held would deadlock).
TEST_F(TlsContextTest, ReceivedDataIsHandedOnWithoutTheContextsLock)
{
    uint2 port = start_server(Testing::test_pki().localhost);
    TlsProbe probe;
    connect(probe, port);
    bool other_thread_got_in = false;
    auto answered = std::make_shared<std::promise<void>>();
    std::future<void> answer = answered->get_future();
    std::thread other;
    probe.after_read = [&] {
        other = std::thread([context = context, answered] {
            context->session_count();
            answered->set_value();
        });
        other_thread_got_in = answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    };
    peer->send("data");
    ASSERT_TRUE(pump_until([&] { return !probe.received.empty(); }));
    other.join();
    EXPECT_TRUE(other_thread_got_in);
}

TEST_F(TlsContextTest, SessionEventsAreCoalescedAndSessionsKept)
{
    TlsProbe probe;   // never connected: the handshake only queues its first flight
    Sentinel sentinel;
    context->start_connection(&probe, true);
    ByteQueue* queue = context->get_send_queue(&probe);
    ASSERT_NE(queue, nullptr);
    sentinel.post_and_wait();
    EXPECT_EQ(context->data_events, 1);
    EXPECT_FALSE(queue->is_empty()) << "the client's hello waits for the socket";

    context->on_socket_data(&probe, nullptr, 0);
    context->on_socket_data(&probe, nullptr, 0);
    sentinel.post_and_wait();
    EXPECT_EQ(context->data_events, 2) << "two notices, one event";

    context->start_connection(&probe, true);
    EXPECT_EQ(context->get_send_queue(&probe), queue) << "a second start keeps the session";
    EXPECT_EQ(context->session_count(), 1u);

    TlsProbe stranger;
    EXPECT_EQ(context->get_send_queue(&stranger), nullptr);
    context->on_socket_data(&stranger, "x", 1);   // ignored
    context->end_connection(&probe);
    EXPECT_EQ(context->session_count(), 0u);
}

TEST_F(TlsContextTest, StartTlsNeedsAContext)
{
    SocketTcpSock::set_tls_context(nullptr);
    TlsProbe probe;
    try {
        probe.start_tls();
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot start TLS without a valid TLS context");
    }
}

TEST_F(TlsContextTest, ContextOutcomes)
{
    const auto& pki = Testing::test_pki();
    std::string missing = (pki.dir / "missing.pem").string();
    struct Row {
        const char* what;
        std::string certificate, key, password, bundle;
        int outcome;
        std::string text_prefix;
    } rows[] = {
        {"client role only", "", "", "", pki.ca, 1, ""},
        {"server role", pki.localhost.certificate, pki.localhost.key, "", pki.ca, 2, ""},
        {"certificate without a key file", pki.localhost.certificate, "", "", pki.ca, 1, ""},
        {"key file missing", pki.localhost.certificate, missing, "", pki.ca, 1, "parse key file failed: "},
        {"certificate file missing", missing, pki.localhost.key, "", pki.ca, 1, "parse certificate file failed: "},
        {"authority bundle missing", "", "", "", missing, 0, "parse cacerts: "},
        {"authority bundle not PEM", "", "", "", pki.localhost.key, 0, "parse cacerts: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TlsContext::set_ca_bundle(row.bundle.c_str());
        RecordingContext built(row.certificate.c_str(), row.key.c_str(), row.password.c_str());
        ASSERT_TRUE(pump_until([&] { return !built.outcomes.empty(); }));
        EXPECT_EQ(built.outcomes[0].first, row.outcome);
        if (row.text_prefix.empty()) {
            EXPECT_EQ(built.outcomes[0].second, "");
        } else {
            EXPECT_EQ(built.outcomes[0].second.rfind(row.text_prefix, 0), 0u) << built.outcomes[0].second;
            EXPECT_GT(built.outcomes[0].second.size(), row.text_prefix.size()) << "with the library's description";
        }
        EXPECT_EQ(built.is_initialised(), row.outcome == 2);
        if (row.outcome == 0) {
            // The next session start tries again, and fails while the bundle is still missing.
            TlsProbe probe;
            try {
                built.start_connection(&probe, true);
                ADD_FAILURE() << "no exception";
            } catch (const TlsContextHelpers::TlsException& e) {
                EXPECT_STREQ(e.what(), "TLS context initialisation failed");
            }
            ASSERT_TRUE(pump_until([&] { return built.outcomes.size() == 2; }));
            EXPECT_EQ(built.outcomes[1].first, 0);
        }
    }
}

TEST(TlsContextCaBundle, SystemBundleByDefaultAndSettingsNameAnother)
{
    Testing::EnvGuard env;
    env.unset(TlsContext::ca_bundle_variable);
    TlsContext::set_ca_bundle("");
    EXPECT_EQ(TlsContext::get_ca_bundle().to_string(), "/etc/ssl/certs/ca-certificates.crt");
    env.set(TlsContext::ca_bundle_variable, "/srv/bundle.pem");
    EXPECT_EQ(TlsContext::get_ca_bundle().to_string(), "/srv/bundle.pem");
    TlsContext::set_ca_bundle("/opt/other.pem");
    EXPECT_EQ(TlsContext::get_ca_bundle().to_string(), "/opt/other.pem");
    TlsContext::set_ca_bundle("");
    EXPECT_EQ(TlsContext::get_ca_bundle().to_string(), "/srv/bundle.pem");
}

TEST(TlsException, TextCarriesTheLibraryDescription)
{
    TlsContextHelpers::TlsException plain("set host name extension", 0);
    EXPECT_STREQ(plain.what(), "set host name extension");
    EXPECT_EQ(plain.get_code(), 0);
    TlsContextHelpers::TlsException coded("parse cacerts", -0x3E00);   // a PEM/X.509 failure code
    std::string text = coded.what();
    EXPECT_EQ(text.rfind("parse cacerts: ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("parse cacerts: ").size());
    EXPECT_EQ(coded.get_code(), -0x3E00);
}

} // namespace
