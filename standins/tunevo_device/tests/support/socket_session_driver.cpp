#include "standins/tunevo_device/tests/support/socket_session_driver.h"

#include <exception>

namespace Tev::Testing {

void SocketSessionDriver::start(Tunevo::Session* starter)
{
    ++starts;
    try {
        open(host, port);
    } catch (const std::exception&) {
        if (starter != nullptr)
            starter->on_driver_failure();
    }
}

void SocketSessionDriver::on_connected(const SocketAddress&)
{
    if (session != nullptr)
        session->on_driver_connected();
}

void SocketSessionDriver::on_read()
{
    received.clear();
    receive_queue.pop_to_str(received, receive_queue.size());
    if (session != nullptr && !received.empty())
        session->on_driver_data(received.data(), received.length());
}

void SocketSessionDriver::on_socket_error(uint4 error)
{
    SocketTcpSock::on_socket_error(error);
    if (session != nullptr)
        session->on_driver_failure();
}

} // namespace Tev::Testing
