// What the loaders' tests hand a loader: a byte link to the device stand-in
// over TCP that reports to the loader as the send page's link does (bytes to
// on_driver_data, a closed or failed socket to on_driver_failure once), and
// a receiver that records the loader's events in order.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "transport/tcp_socket.h"

#include <memory>
#include <string>
#include <vector>

namespace Tev::Testing {

class TcpLoaderLink : public OsLoader::OsLoaderDriver, public Win32::SocketTcpSock {
public:
    // destroyed is set when the link goes, so a test can see it released.
    TcpLoaderLink(OsLoader::OsLoaderBase* loader, std::shared_ptr<bool> destroyed)
        : loader(loader), destroyed(std::move(destroyed))
    {
    }
    ~TcpLoaderLink() override;

    void send(const void* bytes, uint4 length) override;
    void on_connected(const SocketAddress& peer) override;
    void on_read() override;
    void on_socket_error(uint4 error) override;

    bool connected = false;
    int failures_reported = 0;
    // Bytes written to the socket and bytes read from it (each read is
    // handed to the loader at once) so far.
    uint8 bytes_sent = 0;
    uint8 bytes_received = 0;

private:
    OsLoader::OsLoaderBase* loader;
    std::shared_ptr<bool> destroyed;
    StrBin received;
};

// The loader's events as they arrive.
class LoaderEvents : public EventReceiver {
public:
    struct Status {
        std::string text;
        uint4 done;
        uint4 total;
    };
    struct Complete {
        bool succeeded;
        std::string text;
        int4 flag;
    };

    void receive(SharedPtr<Event>& event) override;

    std::vector<Status> statuses;
    std::vector<Complete> completes;
};

} // namespace Tev::Testing
