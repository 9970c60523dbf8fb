/*
 * Turns what sessions and settings managers report into text lines, so that a test can compare a
 * whole course of events in order. Two helpers complete this: one builds requests from hex text,
 * the other reads a setting back as text.
 */
#include "tunevo/sessions/tests/support/session_test_clients.h"

#include "foundation/hex_text.h"

#include <sstream>

namespace Tev::Testing {

void SessionAnswerRecorder::on_complete(SharedPtr<Tunevo::Message>&, SharedPtr<Tunevo::Message>& response)
{
    events.push_back("complete " + hex_text(response->get_storage(), response->length()));
    // Called after the line is stored, so the callback already finds this result in events.
    if (then)
        then();
}

void SessionAnswerRecorder::on_failure(SharedPtr<Tunevo::Message>&, int4 failure)
{
    events.push_back("failure " + std::to_string(failure));
    if (then)
        then();
}

void SessionManagerRecorder::on_failure(Tunevo::SettingsManager*, int4 failure)
{
    events.push_back("failure " + std::to_string(failure));
}

void SessionManagerRecorder::on_started(Tunevo::SettingsManager*)
{
    events.push_back("started");
}

void SessionManagerRecorder::on_commit_failure(Tunevo::SettingsManager*, int4 outcome)
{
    events.push_back("commit failure " + std::to_string(outcome));
}

void SessionManagerRecorder::on_complete(Tunevo::SettingsManager*, bool cancelled)
{
    events.push_back(cancelled ? "cancelled" : "committed");
}

void SessionManagerRecorder::on_reverted(Tunevo::SettingsManager*)
{
    events.push_back("reverted");
}

SharedPtr<Tunevo::Message> session_request(uint1 type, const std::string& body_hex)
{
    SharedPtr<Tunevo::Message> request(new Tunevo::Message(type, 0));
    request->add_uint2(0);
    // An empty text adds nothing, which leaves a request of just the security code.
    std::string bytes = bytes_from_hex_text(body_hex);
    request->add_bytes(bytes.data(), uint4(bytes.size()));
    return request;
}

std::string session_setting_text(Tunevo::SettingsManager& manager, uint2 id)
{
    std::ostringstream out;
    // The result is used unchecked, so the id must be one the manager holds.
    manager.get_setting(id)->format(out, false);
    std::string text = out.str();
    // Only line feeds at the end go; those between lines stay.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace Tev::Testing
