#include "apps/setwell/tests/support/setwell_fixture.h"

#include "apps/setwell/core/tests/support/station_fixture.h"
#include "foundation/registry_manager.h"
#include "gui/html_window.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"
#include "platform/registry.h"

#include <wx/app.h>

#include <chrono>

namespace Setwell::Testing {

SetwellTest::SetwellTest()
{
    // The registry and the guard's folder reach the programs a test starts too.
    env.set("TEV_REGISTRY_DIR", (dir / "registry").string());
    Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
    Tev::Win32::RegistryManager(AppConfig::product_name, AppConfig::product_version)
        .write_string(work_dir().string().c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
    Tev::Win32::write_registry_string(TEV_SOURCE_DIR "/standins/device_library/en", "TunevoLib",
                                      Tev::Win32::registry_root, Tev::HKEY_LOCAL_MACHINE);
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
    env.set("XDG_RUNTIME_DIR", (dir / "runtime").string());
    env.unset("ToolbarPort");
    app().end_loop = [this] { ++loop_ends; };
    app().guard_name = "setwell";
}

SetwellTest::~SetwellTest()
{
    app().session_limits = {};
    for (const auto& [key, session] : app().get_sessions().get_sessions())
        if (session->dialog != nullptr)
            session->dialog->Destroy();
    // The dialogs go at idle time.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    app().release_program();
    server.reset();
    Tev::Platform::Testing::set_registry_folder("");
}

MyApp& SetwellTest::app() const { return static_cast<MyApp&>(*wxTheApp); }

bool SetwellTest::start(const std::string& command_line)
{
    return app().start_program(command_line.c_str());
}

uint2 SetwellTest::start_server(const std::vector<std::string>& options)
{
    std::vector<std::string> command{TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0"};
    command.insert(command.end(), options.begin(), options.end());
    server = std::make_unique<Tev::Testing::PeerProcess>(command);
    std::string line = server->wait_for("port ");
    EXPECT_FALSE(line.empty()) << "harvex-standin did not start";
    if (line.empty())
        return 0;
    port = uint2(std::stoul(line.substr(5)));
    for (const std::string& script : station_lines())
        EXPECT_EQ(server_command(script).rfind("ok", 0), 0u) << script;
    return port;
}

std::string SetwellTest::server_command(const std::string& line)
{
    const std::size_t before = server->line_count();
    server->send(line);
    std::string reply;
    Tev::Testing::pump_until([&] {
        const std::vector<std::string> lines = server->lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("ok", 0) == 0 || lines[i].rfind("error", 0) == 0) {
                reply = lines[i];
                return true;
            }
        return false;
    });
    return reply;
}

DlgSession* SetwellTest::dialog_of(const std::string& station)
{
    DlgSession* found = nullptr;
    Tev::Testing::pump_until([&] {
        for (const auto& [key, session] : app().get_sessions().get_sessions())
            if (session->station.to_utf8_joined() == StrAsc(station.c_str()) && session->dialog != nullptr)
                found = session->dialog;
        return found != nullptr;
    });
    return found;
}

PanelSettingsEditor2::SettingsEditor* SetwellTest::editor_of(DlgSession& dialog)
{
    std::vector<wxWindow*> windows(dialog.GetChildren().begin(), dialog.GetChildren().end());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (auto* editor = dynamic_cast<PanelSettingsEditor2::SettingsEditor*>(windows[i]))
            return editor;
        windows.insert(windows.end(), windows[i]->GetChildren().begin(), windows[i]->GetChildren().end());
    }
    return nullptr;
}

std::string SetwellTest::message_of(DlgSession& dialog)
{
    return Tev::Gui::make_str_asc(editor_of(dialog)->get_help()->ToText()).c_str();
}

bool SetwellTest::await_rows(DlgSession& dialog)
{
    return Tev::Testing::pump_until([&] { return !editor_of(dialog)->get_editors().empty(); },
                                    std::chrono::seconds(30));
}

} // namespace Setwell::Testing
