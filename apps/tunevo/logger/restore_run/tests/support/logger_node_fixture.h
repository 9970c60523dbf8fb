// The logger of the logger run tests over the in-process server on the
// stand-in engine: a Pelgram node that answers configuration requests
// itself (its settings manager reached through the server's router) and a
// map device "logger" under the link's Pelgram port that stores files and
// takes file commands.
#pragma once

#include "apps/tunevo/logger/restore_run/tests/support/restore_models.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "foundation/one_shot.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/sessions/pelgram_session.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace Tev::Tunevo::Testing {

using Tev::SharedPtr;
using Tev::Tunevo::SettingsManager;

// Waits for the manager's loading.
struct LoadWatch : Tev::Tunevo::SettingsManagerClient {
    bool started = false;
    int4 failure = -1;
    void on_started(SettingsManager*) override { started = true; }
    void on_failure(SettingsManager*, int4 code) override { failure = code; }
};

class LoggerNodeFixture : public ::Tunevo::Testing::ServerFixture {
protected:
    static constexpr uint2 node_address = 5;

    void SetUp() override
    {
        write_restore_models(dir, "library");
        library.bind(new Tev::Tunevo::LibraryManager((dir.str() + "/library").c_str()));
        timer.bind(new OneShot);
        start_server();
        // The link's path as Connect builds it for a Pelgram logger, and the
        // logger under its Pelgram port as the find page adds it.
        ASSERT_TRUE(run_path({Server::serial_port_code, Server::pelgram_port_code}));
        ASSERT_EQ(engine.command("map add logger 43 link_end").substr(0, 2), "ok");
        const std::string at = router() + " " + std::to_string(node_address);
        ASSERT_EQ(engine.command("pelgram node " + at + " 5 100 node5"), "ok");
        const std::string codes = "1 15 16";
        ASSERT_EQ(engine.command("pelgram setting-hex " + at + " PelCtrlCodes " +
                                 Tev::hex_text(codes.data(), codes.size())),
                  "ok");
        ASSERT_EQ(engine.command("pelgram tunevo " + at + " " + dir.write("node.json", restore_node_json).string()),
                  "ok");
        connect_manager();
    }

    void TearDown() override
    {
        manager.clear();
        session.clear();
        timer.clear();
    }

    std::string router() const { return std::to_string(config->own_pelgram_address); }

    // A new connection's settings manager; false while the node reboots.
    bool connect_attempt()
    {
        load_watch = LoadWatch();
        session.bind(new Tev::Tunevo::VeyraPelgramSession(library, server->new_router(),
                                                         StrUni(router().c_str(), true), node_address));
        session->get_comm_manager()->set_application_name(StrUni(Server::application_name, true));
        manager.bind(new SettingsManager(library, false));
        manager->add_client(&load_watch);
        manager->start(SharedPtr<Tev::Tunevo::SessionBase>(session), 0);
        pump_until([&] { return load_watch.started || load_watch.failure >= 0; }, 30000);
        return load_watch.started;
    }

    // The connection's settings manager, loaded from the node.
    void connect_manager()
    {
        ASSERT_TRUE(connect_attempt()) << SettingsManager::describe_failure(load_watch.failure).to_string();
    }

    std::string stored(const std::string& name) { return engine.command("digest logger " + name); }
    static std::string digest_of(const std::string& bytes)
    {
        Tev::Sha256Digest digest;
        digest.reset();
        digest.update(bytes.data(), uint4(bytes.size()));
        return "ok " + std::to_string(bytes.size()) + " " +
               Tev::hex_text(digest.final(), Tev::Sha256Digest::digest_size);
    }

    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<OneShot> timer;
    SharedPtr<Tev::Tunevo::VeyraPelgramSession> session;
    SharedPtr<SettingsManager> manager;
    LoadWatch load_watch;
};

} // namespace Tev::Tunevo::Testing
