// Reports the settings of one collect area of a device, then each change of
// them, until it is finished. On the device session:
//   319 to server   uint4 transaction, wstr area name
//   320 from server uint4 transaction, settings list (the first: every
//                   setting, then "started"; later ones: the changes)
//   322 from server uint4 transaction, uint4 reason: reporting stopped
// Transactions of answers are not compared. Identifiers the collect-area
// factory does not know, and values that do not read, are skipped. A list
// cut short is a failure: its settings are not reported (a client building
// a document from them must not take part of a list).
#pragma once

#include "foundation/event_names.h"
#include "veyra/device/device_transaction.h"
#include "veyra/settings/setting.h"

namespace Veyra::Device::CollectArea {

class SettingsEnumerator;

class SettingsEnumeratorClient : public Tev::InstanceValidator {
public:
    // Numbered as the device sessions' failures, not as the map operations'.
    enum outcome_type {
        outcome_failure = 0,          // any other failure, or stopped (not 3)
        outcome_session_failed = 1,
        outcome_invalid_logon = 2,
        outcome_invalid_device_name = 4,
        outcome_stopped = 5,          // stopped by the server with reason 3
    };
    // After the settings of the first report.
    virtual void on_started(SettingsEnumerator*) {}
    // The enumerator is standing by again when this is called.
    virtual void on_failure(SettingsEnumerator* enumerator, uint4 outcome) = 0;
    virtual void on_setting_changed(SettingsEnumerator*, const SettingHandle&) {}
};

namespace SettingsEnumeratorHelpers {
constexpr std::string_view class_name = "Veyra::Device::CollectArea::SettingsEnumeratorHelpers";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_setting_changed = Tev::register_event_type(class_name, "event_setting_changed");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
} // namespace SettingsEnumeratorHelpers

class SettingsEnumerator : public DeviceTransaction<SettingsEnumeratorClient>, public SettingHandler {
public:
    // With a collect-area setting factory.
    SettingsEnumerator();
    ~SettingsEnumerator() override;

    // Only in standby, else exc_invalid_state.
    void set_area_name(const StrUni& name);
    const StrUni& get_area_name() const { return area_name; }

    // Throws, in this order: exc_invalid_state unless standing by;
    // std::invalid_argument "Invalid client pointer", "Invalid collect area
    // name" (empty), "Invalid setting factory"; then the device base's own
    // refusals (an empty device name).
    void start(SettingsEnumeratorClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }
    void on_setting(const SettingHandle& setting, uint4 message_type) override;

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void on_report(Message& message);
    void post_failure(uint4 outcome);

    StrUni area_name;
    SettingFactoryHandle factory;
};

} // namespace Veyra::Device::CollectArea
