// One export of a server computer's branch to its Harvex server, as the
// export dialog runs it and without any window: the address split (no port
// or port 0: 6789), the lock under "Plotwise", the progress texts, the
// confirmation and, on success, the log-on kept in the device and the to-do
// item done with the date of this success.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/harvex/map_export.h"

#include <memory>

namespace Tev::Messaging {
class Router;
}

namespace Tev::Rezevud {

class DevHarvex;
class TodoItemBase;

// What the dialog shows; every call comes on the thread that runs the
// clients. None of them may destroy the HarvexExport.
class HarvexExportView {
public:
    virtual ~HarvexExportView() = default;
    // A progress page for the help pane (texts 31, 33, 35).
    virtual void show_progress(const StrAsc& html) = 0;
    // Text 34 and the change description, or text 60 when the map matches
    // the plan already: true goes on.
    // A nested modal loop may run here; no client is busy meanwhile.
    virtual bool confirm_changes(const StrAsc& html) = 0;
    // The failure's text (never empty), which ends by saying whether the
    // server's map may be part-changed: the fields come back after it.
    virtual void show_failure(const StrAsc& text) = 0;
    // Stored and done: the dialog ends with OK.
    virtual void on_exported() = 0;
    // Ended without a failure box (a cancelled confirmation, a refusal
    // with no text): the fields come back.
    virtual void on_stopped() {}
};

struct HarvexExportForm {
    StrAsc address;
    StrAsc user;
    StrAsc password;
    bool remember = false;
};

struct HarvexAddress {
    StrAsc host;
    uint2 port = 0;
};

// "h" and "h:0" give port 6789; brackets of an IPv6 address are dropped.
// std::invalid_argument "No server address given" for one without a host.
HarvexAddress split_harvex_address(const StrAsc& text);
// The address the planner's export dialog connects to: a typed address
// without a host ("", ":7000") is one of this computer, "localhost".
StrAsc harvex_dialog_address(const StrAsc& typed);

class HarvexExport : public Veyra::Harvex::MapExportClient {
public:
    static constexpr uint2 default_port = 6789;

    // The connection an export makes itself ends once the server has sent
    // nothing, not even its heart beat, for silence_limit_ms (0: the
    // socket's default silence limit).
    HarvexExport(DevHarvex& server, TodoItemBase& item, HarvexExportView& view, uint4 silence_limit_ms = 0);
    ~HarvexExport() override;
    HarvexExport(const HarvexExport&) = delete;
    HarvexExport& operator=(const HarvexExport&) = delete;

    // Starts over (an earlier run and its lock end first) with the branch
    // the plan gives now. A null router: a TCP connection to the address,
    // with the silence limit. Throws what the address split, the branch
    // (a TCP link without an address) and the start throw.
    void connect(const HarvexExportForm& form, const Tev::SharedPtr<Tev::Messaging::Router>& router = {});
    // Stops at once; the lock ends. Nothing is stored.
    void cancel();
    bool is_running() const;

    void on_step(Veyra::Harvex::MapExport* flow, int step) override;
    void on_changes(Veyra::Harvex::MapExport* flow, const Tev::SharedPtr<Tev::Xml::Element>& server_map,
                    const Tev::SharedPtr<Tev::Xml::Element>& changes) override;
    void on_finished(Veyra::Harvex::MapExport* flow, bool applied, const std::string& text) override;

private:
    void store_success();
    // What the run's own connection says of an end with that text: a
    // server that fell silent, one that hung up or was never reached, a
    // loss while saving (the map may be part-changed); empty otherwise.
    StrAsc lost_connection_text(const std::string& text) const;
    // A failure's text followed by whether the map may be part-changed:
    // nothing changed before the changes were being saved, some may have
    // been made once they were.
    StrAsc with_map_state(const std::string& text) const;

    DevHarvex& server;
    TodoItemBase& item;
    HarvexExportView& view;
    const uint4 silence_limit_ms;
    HarvexExportForm form;
    std::unique_ptr<Veyra::Harvex::MapExport> flow;
    // Earlier flows, released only outside their own callbacks.
    std::unique_ptr<Veyra::Harvex::MapExport> spent;
    // The run's router, asked at its end how its connection ended.
    Tev::SharedPtr<Tev::Messaging::Router> router;
    // The step the run reached: a session that fails while still locking
    // never reached the server.
    int reached = 0;
};

} // namespace Tev::Rezevud
