#include "veyra/device/device_base.h"

#include "foundation/local_strings.h"
#include "transport/messaging_types.h"

#include <stdexcept>

namespace Veyra::Device {

namespace {

constexpr uint4 type_attach_device = 114;
constexpr uint4 type_device_value = 392;
// The router's reason for a session whose object does not exist: a type 3
// with that reason, or an orphaned session, which the router reports alike.
constexpr uint4 reason_no_object = Tev::Messaging::CloseReason::object_missing;
static_assert(reason_no_object == Tev::Messaging::SessionEnd::orphaned);

const Tev::LocalStringLoader::EnglishRow english[] = {
    {1, "Specified device is not defined", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader& strings()
{
    static const auto* section =
        new Tev::LocalStringLoader("veyratools", "1.38", "Veyra::Device::DeviceBase", english);
    return *section;
}

} // namespace

DeviceBase::DeviceBase() : device_server_value(default_server_value), device_session_no(0) {}

DeviceBase::~DeviceBase()
{
    DeviceBase::finish();
}

void DeviceBase::set_device_name(const StrUni& name)
{
    if (get_state() != state_standby)
        throw exc_invalid_state();
    device_name = name;
}

void DeviceBase::set_attach_over_other(bool attach)
{
    if (get_state() != state_standby)
        throw exc_invalid_state();
    attach_over_other = attach;
}

void DeviceBase::check_start()
{
    if (get_state() != state_standby)
        throw exc_invalid_state();
    if (device_name.length() == 0)
        throw std::invalid_argument("Invalid device name");
}

void DeviceBase::start(Tev::SharedPtr<Router> router)
{
    check_start();
    ClientBase::start(router);
}

void DeviceBase::start(ClientBase* other_client)
{
    check_start();
    if (!attach_over_other) {
        ClientBase::start(other_client);
        return;
    }
    // Known before the start checks, which go on to report ready at once.
    attach_session_no = Tev::InstanceValidator::is_valid_instance<ClientBase>(other_client)
        ? other_client->get_session_no()
        : 0;
    try {
        ClientBase::start_without_session(other_client);
    } catch (...) {
        attach_session_no = 0;
        throw;
    }
}

void DeviceBase::finish()
{
    if (device_session_no != 0) {
        close_session(device_session_no);
        device_session_no = 0;
    }
    attach_session_no = 0;
    ClientBase::finish();
}

void DeviceBase::on_clientbase_ready()
{
    device_session_no = open_session();
    if (device_session_no == 0) {
        // The router has lost its connection in the meantime.
        on_devicebase_failure(object_failure_session);
        return;
    }
    Message attach(attach_session_no != 0 ? attach_session_no : get_session_no(), type_attach_device);
    attach.add_wstr(device_name);
    attach.add_uint4(device_session_no);
    send_message(attach);
    on_devicebase_ready();
}

void DeviceBase::on_clientbase_failure(uint4 code)
{
    on_devicebase_failure(object_failure(code));
}

void DeviceBase::on_clientbase_session_failure() {}

void DeviceBase::on_devicebase_session_failure()
{
    on_devicebase_failure(object_failure_session);
}

void DeviceBase::on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text)
{
    if (session_no != 0 && session_no == device_session_no) {
        device_session_no = 0;
        if (reason == reason_no_object)
            on_devicebase_failure(object_failure_not_found);
        else
            on_devicebase_session_failure();
        return;
    }
    ClientBase::on_session_closed(router, session_no, reason, text);
}

void DeviceBase::on_message(Router* router, Message& message)
{
    if (message.get_message_type() == type_device_value) {
        uint4 value = 0;
        if (message.read_uint4(value))
            device_server_value = value;
        return;
    }
    ClientBase::on_message(router, message);
}

void DeviceBase::format_failure(std::ostream& out, uint4 code)
{
    out << object_failure_text(code, strings().get_string(1)).c_str();
}

} // namespace Veyra::Device
