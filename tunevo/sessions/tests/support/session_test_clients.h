// What the tests of the sessions that answer by themselves share: a
// transaction client and a settings-manager client that record what they
// hear as text lines, requests as a settings manager builds them, and a
// setting's plain text.
#pragma once

#include "foundation/shared_ptr.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <functional>
#include <string>
#include <vector>

namespace Tev::Testing {

// One line a result: "complete HEX" (the response, header included) or
// "failure CODE"; then calls `then` when set.
class SessionAnswerRecorder : public Tunevo::TransactionClient {
public:
    void on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response) override;
    void on_failure(SharedPtr<Tunevo::Message>& request, int4 failure) override;
    std::vector<std::string> events;
    std::function<void()> then;
};

// "started", "failure N", "commit failure N", "committed", "cancelled", "reverted".
class SessionManagerRecorder : public Tunevo::SettingsManagerClient {
public:
    void on_failure(Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tunevo::SettingsManager* manager) override;
    void on_commit_failure(Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_complete(Tunevo::SettingsManager* manager, bool cancelled) override;
    void on_reverted(Tunevo::SettingsManager* manager) override;
    std::vector<std::string> events;
};

// A request of that type with security code 0, then the body's bytes.
SharedPtr<Tunevo::Message> session_request(uint1 type, const std::string& body_hex = "");

// A held setting's plain text without the line feeds that end it.
std::string session_setting_text(Tunevo::SettingsManager& manager, uint2 id);

} // namespace Tev::Testing
