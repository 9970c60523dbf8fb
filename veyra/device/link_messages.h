// Veyra::Device::LinkWfMessagesGetter: the messages the server has recorded
// about the communication link of one device, on a device session:
//   1027 {tran}
//   1028 {tran, uint4 count, then count records of {wstr text, int8 time
//        (ns since 1990), uint4 severity, bstr detail}}
// Severities: 0 status, 1 warning, 2 fault. Records come in the message's
// order. An answer whose records run short of its count is an unknown
// failure with an empty list: the list grows one whole record at a time,
// never by the count alone.
#pragma once

#include "foundation/strings.h"
#include "foundation/zir_date.h"
#include "veyra/device/device_transaction.h"

#include <vector>

namespace Veyra::Device {

class LinkWfMessagesGetter;

struct LinkWfMessage {
    StrUni text;
    Tev::ZirDate time;
    uint4 severity = 0;
    StrBin detail;
};

using LinkWfMessages = std::vector<LinkWfMessage>;

class LinkWfMessagesGetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_invalid_device_name = 4,
        outcome_unsupported = 5,
        outcome_server_security = 6,
    };
    // The list is empty unless the outcome is 1; it lives for the call.
    virtual void on_complete(LinkWfMessagesGetter* getter, uint4 outcome, const LinkWfMessages& messages) = 0;
};

class LinkWfMessagesGetter : public DeviceTransaction<LinkWfMessagesGetterClient> {
public:
    ~LinkWfMessagesGetter() override;

    // Only in standby; a client that is not live starts nothing.
    void start(LinkWfMessagesGetterClient* client, ClientBase* other_client);
    // The same on a session of its own over the router, logging on itself.
    void start(LinkWfMessagesGetterClient* client, Tev::SharedPtr<Router> router);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome, LinkWfMessages messages = LinkWfMessages());
};

} // namespace Veyra::Device
