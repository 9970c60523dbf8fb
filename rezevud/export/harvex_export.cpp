/*
 * Runs one export of a server's network-map branch: connect() builds the branch from the plan and
 * starts a MapExport flow, which calls back through on_step, on_changes and on_finished. These
 * callbacks turn each event into a text for the view and, on success, store the log-on and mark
 * the to-do item done. The callbacks share the form, the router and the furthest step reached, and
 * connect() sets all three before it starts the flow. The step reached decides whether a failure
 * text says that the map may be part-changed.
 */
#include "rezevud/export/harvex_export.h"

#include "foundation/html.h"
#include "foundation/text_helpers.h"
#include "platform/socket_errors.h"
#include "rezevud/export/network_map_branch.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/todo_item.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "transport/messaging_router.h"
#include "transport/socket_connection.h"
#include "veyra/harvex/network_locker.h"
#include "veyra/harvex/network_map_changer.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Tev::Rezevud {

namespace {

const LocalStringLoader& export_texts()
{
    return *find_device_text_section("Harvex");
}

} // namespace

HarvexAddress split_harvex_address(const StrAsc& text)
{
    HarvexAddress address;
    parse_host_and_port(address.host, address.port, text);
    if (address.host.empty())
        throw std::invalid_argument("No server address given");
    // A text without a port and one with ":0" both arrive here as 0, so they cannot be told apart
    // and share the default.
    if (address.port == 0)
        address.port = HarvexExport::default_port;
    return address;
}

StrAsc harvex_dialog_address(const StrAsc& typed)
{
    const std::string text(typed.c_str());
    // An IPv6 address such as "[::1]:7000" begins with a bracket, not a colon, so it passes
    // unchanged.
    if (text.empty() || text.front() == ':')
        return StrAsc(("localhost" + text).c_str());
    return typed;
}

HarvexExport::HarvexExport(DevHarvex& server, TodoItemBase& item, HarvexExportView& view, uint4 silence_limit_ms)
    : server(server), item(item), view(view),
      silence_limit_ms(silence_limit_ms != 0 ? silence_limit_ms : Win32::SocketConnection::default_silence_limit)
{
}

HarvexExport::~HarvexExport() = default;

void HarvexExport::connect(const HarvexExportForm& new_form, const SharedPtr<Messaging::Router>& given)
{
    if (flow && flow->get_state() != Veyra::Harvex::MapExport::state_standby)
        flow->cancel();
    // Kept until the next connect: this may run inside the old flow's report.
    spent = std::move(flow);
    // The address, the plan and the branch are checked before any connection is made. If one of
    // them throws, the old run has ended, no flow is held and is_running() gives false.
    const HarvexAddress address = split_harvex_address(new_form.address);
    Model* plan = server.get_model();
    if (plan == nullptr)
        throw std::logic_error("attempt to reference null pointer of type Tev::Rezevud::Model");
    SharedPtr<Xml::Element> branch = build_branch(*plan, server);
    router = given;
    if (router == nullptr) {
        auto* link = new Win32::SocketConnection(address.host, address.port);
        // A server that stops answering ends the run rather than holding it.
        link->set_silence_limit(silence_limit_ms);
        router = SharedPtr<Messaging::Router>(new Messaging::Router(link));
    }
    form = new_form;
    // Without this reset, a run that fails early after one that failed while saving would still be
    // told as part-changed.
    reached = Veyra::Harvex::MapExport::state_standby;
    auto next = std::make_unique<Veyra::Harvex::MapExport>();
    next->set_logon(StrUni(form.user, true), StrUni(form.password, true), u"Plotwise");
    next->set_planned_map(branch);
    flow = std::move(next);
    flow->start(this, router);
}

void HarvexExport::cancel()
{
    if (flow)
        flow->cancel();
}

bool HarvexExport::is_running() const
{
    return flow && flow->get_state() != Veyra::Harvex::MapExport::state_standby;
}

void HarvexExport::on_step(Veyra::Harvex::MapExport*, int step)
{
    uint4 id = 0;
    switch (step) {
    case Veyra::Harvex::MapExport::state_locking:
        id = 31;
        break;
    case Veyra::Harvex::MapExport::state_reading:
        id = 33;
        break;
    case Veyra::Harvex::MapExport::state_applying:
        id = 35;
        break;
    default:
        // Other steps leave the reached step alone, so it still names the last of these three when
        // the run ends.
        return;
    }
    reached = step;
    // Progress texts are HTML and the address is typed by the user, so it is escaped here; the
    // failure texts are plain and take it as it stands.
    const StrAsc address = Html::escape(form.address, true);
    view.show_progress(export_texts().format(id, {address.c_str()}));
}

void HarvexExport::on_changes(Veyra::Harvex::MapExport* from, const SharedPtr<Xml::Element>&,
                              const SharedPtr<Xml::Element>& changes)
{
    Html::Tag page;
    // Even with nothing to change the user is asked and the flow confirmed, so that a repeated
    // export still stores the log-on and dates the item.
    if (changes == nullptr || !changes->has_children()) {
        // An export again: the map is the plan's already.
        const StrAsc address = Html::escape(form.address, true);
        page.add_tag(SharedPtr<Html::Tag>(new Html::Text(export_texts().format(60, {address.c_str()}), StrAsc(), true)));
    } else {
        page.add_tag(SharedPtr<Html::Tag>(new Html::Text(export_texts().format(34), StrAsc(), true)));
        Veyra::Harvex::XmlNetworkMapChanger::describe_changes(page, changes);
    }
    std::ostringstream body;
    page.format_children(body);
    if (!view.confirm_changes(StrAsc(body.str().c_str()))) {
        // Let go of the lock at once: a dialog left open must not keep
        // other editors out.
        from->cancel();
        view.show_progress(export_texts().format(47));
        view.on_stopped();
        return;
    }
    try {
        from->confirm();
    } catch (const std::exception& e) {
        // The exception stops here instead of passing into the flow that made this call. The text
        // depends on whether the saving step had been reported before the throw.
        from->cancel();
        view.show_failure(with_map_state(e.what()));
    }
}

StrAsc HarvexExport::with_map_state(const std::string& text) const
{
    // Nothing is sent to change the map before the changes are saved; once
    // they are, a failure may come after some of them were made.
    const bool saving = reached == Veyra::Harvex::MapExport::state_applying;
    std::string whole = text;
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (!whole.empty() && std::isspace(static_cast<unsigned char>(whole.back())))
        whole.pop_back();
    // The clients' texts are sentences without a stop as often as with one.
    if (!whole.empty() && std::string_view(".!?").find(whole.back()) == std::string_view::npos)
        whole += '.';
    whole += ' ';
    whole += export_texts().format(saving ? 55 : 54).c_str();
    return StrAsc(whole.c_str());
}

StrAsc HarvexExport::lost_connection_text(const std::string& text) const
{
    // A router passed to connect() may run over another kind of connection, which cannot tell how
    // it ended; the empty result then leaves the caller with the flow's own text.
    const auto* link =
        router != nullptr ? dynamic_cast<const Win32::SocketConnection*>(router->get_connection()) : nullptr;
    if (link == nullptr)
        return StrAsc();
    const bool saving = reached == Veyra::Harvex::MapExport::state_applying;
    if (link->went_silent()) {
        // Rounded up to whole seconds: 1500 ms gives 2499 / 1000 = 2, and 1000 ms gives 1.
        const std::string seconds = std::to_string((link->get_silence_limit() + 999) / 1000);
        return export_texts().format(saving ? 51 : 50, {form.address.c_str(), seconds.c_str()});
    }
    std::ostringstream session_failed;
    // on_finished gets only a text and no outcome code, so a lost session is recognised by
    // formatting that outcome again and comparing.
    Veyra::Harvex::NetworkLocker::format_outcome(session_failed,
                                                 Veyra::Harvex::NetworkLockerClient::outcome_session_failed, {}, {});
    if (text != session_failed.str())
        return StrAsc();
    if (reached == Veyra::Harvex::MapExport::state_locking) {
        // Refused or never reached: nothing answers there. Taken and then
        // closed, or reset as it came up: a hang-up.
        const uint4 error = link->get_connect_error();
        // Zero means that the connection itself came up, so the loss followed it.
        const bool hung_up = error == 0 || error == Platform::SocketError::connection_reset ||
                             error == Platform::SocketError::connection_aborted;
        return export_texts().format(hung_up ? 52 : 46, {form.address.c_str()});
    }
    // A loss while reading gets no text of its own: the caller adds the map's state to the flow's
    // text.
    return saving ? export_texts().format(53, {form.address.c_str()}) : StrAsc();
}

void HarvexExport::on_finished(Veyra::Harvex::MapExport*, bool applied, const std::string& text)
{
    if (!applied) {
        // These texts already say what became of the map, so with_map_state is not applied to
        // them.
        const StrAsc lost = lost_connection_text(text);
        if (!lost.empty())
            view.show_failure(lost);
        else if (text.empty())
            view.on_stopped();
        else
            view.show_failure(with_map_state(text));
        return;
    }
    // Stored before the view is told, since the dialog ends on that call.
    store_success();
    view.on_exported();
}

void HarvexExport::store_success()
{
    // The address is kept as typed, so "h:0" stays "h:0" and gets the default port again at the
    // next export.
    server.set_server_address(form.address);
    if (form.remember) {
        server.set_user_name(form.user);
        server.set_password(form.password);
    } else {
        // Clears a log-on remembered from an earlier export too.
        server.set_user_name(StrAsc());
        server.set_password(StrAsc());
    }
    server.set_remember_password(form.remember);
    // Each success dates the item anew.
    item.reopen();
    item.set_done(true);
}

} // namespace Tev::Rezevud
