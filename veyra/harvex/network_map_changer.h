// Applies a change list (root network-map-changes, map_comparison.h) to the
// server's network map, one server operation at a time in document order,
// each on a session opened from the changer's own (itself opened from a
// running client, normally the network locker):
//   set-harvex-settings   {setting id=...}*   Harvex::SettingsSetter
//   add-modem-type        name reset init     ModemTypeAdder
//   change-modem-type     name reset init     ModemTypeChanger
//   add-device            device-name device-type anchor anchor-type
//                                             DeviceAdder
//   move-branch           device-name anchor anchor-type
//                                             BranchMover
//   set-device-settings   device-name {setting id=...}*
//                                             Device::SettingsSetter
// Element names compare without regard to letter case. Each applied change
// is marked complete="1" in the caller's document; a setting the server
// refused within an applied change (the setters' "errors with some
// settings") is marked failed="1". The first failure ends the run: what was
// applied stays applied, nothing after it is tried.
#pragma once

#include "foundation/event_names.h"
#include "foundation/html.h"
#include "foundation/shared_ptr.h"
#include "foundation/xml.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/map_changes.h"
#include "veyra/harvex/modem_type_changes.h"
#include "veyra/harvex/settings_clients.h"
#include "veyra/transaction.h"

#include <ostream>

namespace Veyra::Harvex {

class XmlNetworkMapChanger;

class XmlNetworkMapChangerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_unsupported = 4,
        outcome_security_blocked = 5,
        outcome_invalid_change = 6,
        outcome_unreadable_change = 7,
        outcome_invalid_device_name = 8,
        outcome_cannot_attach = 9,
        outcome_unsupported_device_type = 10,
        outcome_network_locked = 11,
        outcome_invalid_modem_name = 13,
        outcome_built_in_modem = 14,
        outcome_invalid_modem_characters = 15,
    };
    // Once, after the changer has finished: outcome 1 with the change list,
    // a failure of the changer's own session with the change list, any
    // other failure with the change it concerns.
    virtual void on_complete(XmlNetworkMapChanger* changer, uint4 outcome,
                             const Tev::SharedPtr<Tev::Xml::Element>& element) = 0;
    // After each applied change but a set-harvex-settings or an empty one.
    virtual void on_change_complete(XmlNetworkMapChanger*, const Tev::SharedPtr<Tev::Xml::Element>&) {}
};

class XmlNetworkMapChanger : public Transaction<ClientBase, XmlNetworkMapChangerClient>,
                             public DeviceAdderClient,
                             public BranchMoverClient,
                             public SettingsSetterClient,
                             public Device::SettingsSetterClient,
                             public ModemTypeAdderClient,
                             public ModemTypeChangerClient {
public:
    using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

    static constexpr std::string_view class_name = "Veyra::Harvex::XmlNetworkMapChanger";
    static constexpr uint4 event_change_complete = Tev::register_event_type(class_name, "event_change_complete");
    static constexpr uint4 event_complete = Tev::register_event_type(class_name, "event_complete");

    XmlNetworkMapChanger() = default;
    // Finishes the changer.
    ~XmlNetworkMapChanger() override;

    // Only in standby, else exc_invalid_state.
    void set_changes(const ElementHandle& changes);
    const ElementHandle& get_changes() const { return changes; }
    // Throws exc_invalid_state outside standby, std::invalid_argument
    // "Invalid client pointer" unless the client is live, then "no changes
    // specified" without a change list.
    void start(XmlNetworkMapChangerClient* client, ClientBase* other_client);
    // Drops the operations (but the modem type ones) and the list; standby.
    void finish() override;

    // The text of an outcome, naming what the element says; outcome 1 with a
    // list some of whose settings the server refused lists those.
    static void format_outcome(std::ostream& out, uint4 outcome, const ElementHandle& element);
    // Names the settings of an applied list that the server refused, as
    // outcome 1's text does; false, with nothing written, when none were.
    static bool format_refused(std::ostream& out, const ElementHandle& changes);
    // Appends the list as an ordered HTML list, one item a change; names,
    // values and commands are escaped, secret values masked.
    static void describe_changes(Tev::Html::Tag& document, const ElementHandle& changes);

    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

    void on_complete(DeviceAdder* adder, uint4 outcome) override;
    void on_complete(BranchMover* mover, uint4 outcome) override;
    void on_complete(SettingsSetter* setter, uint4 outcome) override;
    void on_complete(Device::SettingsSetter* setter, uint4 outcome) override;
    void on_complete(ModemTypeAdder* adder, uint4 outcome) override;
    void on_complete(ModemTypeChanger* changer, uint4 outcome) override;

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;

private:
    // Takes up changes until one waits for the server or the run ends.
    void take_next();
    // Starts the change's operation; false when it was applied at once.
    bool start_change(Tev::Xml::Element& change);
    // The change under way was applied: marked, told, the next taken up.
    void applied(bool tell);
    // Ends the run; the client hears once the event comes back.
    void end_run(uint4 outcome, const ElementHandle& element);
    // A sub-operation's outcome: 1 applied, else the run's end.
    void operation_done(uint4 changer_outcome, bool tell);
    // Marks the settings the setter reports refused.
    void mark_refused(const std::vector<SettingHandle>& settings);
    // Keeps the operation being replaced until its own report is over.
    template <typename Operation>
    void replace(Tev::SharedPtr<Operation>& slot, Operation* fresh);

    ElementHandle changes;
    Tev::Xml::Element::iterator position;
    bool ending = false;
    Tev::SharedPtr<DeviceAdder> device_adder;
    Tev::SharedPtr<BranchMover> branch_mover;
    Tev::SharedPtr<SettingsSetter> harvex_setter;
    Tev::SharedPtr<Device::SettingsSetter> device_setter;
    Tev::SharedPtr<ModemTypeAdder> modem_adder;
    Tev::SharedPtr<ModemTypeChanger> modem_changer;
    Tev::SharedPtr<ClientBase> retired;
    // The operation under way: only its report moves the walk on.
    ClientBase* active = nullptr;
};

} // namespace Veyra::Harvex
