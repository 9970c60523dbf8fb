// Veyra::Device::DeviceBase: the base of every device transaction. Once the
// client base has logged on it opens a second session, attached to a device
// of the server's network by message 114 on the client session:
//   114 to server, client session  wstr device name, uint4 device session
//   392 from server                uint4 device server value (kept)
// No answer is awaited: the transaction sends its command on the device
// session at once, and a server that cannot attach the device closes that
// session (reason 1: failure 3, "Specified device is not defined").
//
// Failures are reported with the object failure codes of the client base
// (3: no such device).
#pragma once

#include "veyra/client_base.h"

namespace Veyra::Device {

class DeviceBase : public ClientBase {
public:
    DeviceBase();
    // Finishes the device session and the client.
    ~DeviceBase() override;

    // Only in standby, else exc_invalid_state.
    void set_device_name(const StrUni& name);
    // Only in standby, else exc_invalid_state; off after construction. On:
    // start(other_client) opens no client session of its own (no 127, no
    // close of it) and sends the 114 on the other client's session, for a
    // series of device transactions over one client (a whole map read
    // device by device). That session must stay open while this runs; a
    // refusal of the 114 (type 4) reaches the other client, not this one.
    void set_attach_over_other(bool attach);
    bool get_attach_over_other() const { return attach_over_other; }

    // As the client base's, after checking the state and the device name
    // (std::invalid_argument "Invalid device name" when empty).
    void start(Tev::SharedPtr<Router> router) override;
    void start(ClientBase* other_client) override;
    // Closes the device session, then the client base's finish.
    void finish() override;

    void on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text) override;
    void on_message(Router* router, Message& message) override;

    // The text of a device-base failure code; nothing for codes above 6.
    static void format_failure(std::ostream& out, uint4 code);

    const StrUni& get_device_name() const { return device_name; }
    uint4 get_device_session_no() const { return device_session_no; }
    uint4 get_device_server_value() const { return device_server_value; }

protected:
    // The device session is open: send the command on it.
    virtual void on_devicebase_ready() = 0;
    virtual void on_devicebase_failure(uint4 code) = 0;
    // The device session was lost after it opened; failure 2 by default.
    virtual void on_devicebase_session_failure();

    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;
    // Ignored: the loss of the device session is reported instead.
    void on_clientbase_session_failure() override;

private:
    void check_start();

    StrUni device_name;
    uint4 device_server_value;
    uint4 device_session_no;
    bool attach_over_other = false;
    // The other client's session the 114 goes on, when attached over it.
    uint4 attach_session_no = 0;
};

} // namespace Veyra::Device
