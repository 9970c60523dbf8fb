#include "apps/tunevo/osloaders/tests/support/loader_link.h"

namespace Tev::Testing {

TcpLoaderLink::~TcpLoaderLink()
{
    *destroyed = true;
}

void TcpLoaderLink::send(const void* bytes, uint4 length)
{
    if (!connected)
        return;
    write(bytes, length);
    bytes_sent += length;
}

void TcpLoaderLink::on_connected(const SocketAddress&)
{
    connected = true;
}

void TcpLoaderLink::on_read()
{
    received.clear();
    receive_queue.pop_to_str(received, receive_queue.size());
    bytes_received += received.length();
    if (!received.empty() && InstanceValidator::is_valid_instance<OsLoader::OsLoaderBase>(loader))
        loader->on_driver_data(this, received.data(), received.length());
}

void TcpLoaderLink::on_socket_error(uint4 error)
{
    SocketTcpSock::on_socket_error(error);
    if (!connected)
        return;
    connected = false;
    ++failures_reported;
    // The loader may let this link go from here: nothing of it is touched after.
    if (InstanceValidator::is_valid_instance<OsLoader::OsLoaderBase>(loader))
        loader->on_driver_failure(this, "the socket closed");
}

void LoaderEvents::receive(SharedPtr<Event>& event)
{
    if (auto* status = dynamic_cast<OsLoader::OsLoaderStatusEvent*>(event.get_rep()))
        statuses.push_back({status->text.to_string(), status->done, status->total});
    else if (auto* complete = dynamic_cast<OsLoader::OsLoaderCompleteEvent*>(event.get_rep()))
        completes.push_back({complete->succeeded, complete->text.to_string(), complete->flag});
}

} // namespace Tev::Testing
