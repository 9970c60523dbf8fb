#include "platform/socket.h"

#include "platform/last_error.h"
#include "platform/socket_errors.h"
#include "platform/socket_waits.h"
#include "platform/thread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace Tev::Platform {

const int family_unspecified = AF_UNSPEC;
const int family_ipv4 = AF_INET;
const int family_ipv6 = AF_INET6;

static_assert(sizeof(sockaddr_storage) <= socket_address_capacity);

namespace SocketWaits {

// An epoll set of one thread's sockets and the eventfd that ends a wait in
// it (reported with the value 0, which no socket handle has).
class WaitSet {
public:
    int poll_fd = -1;
    int wake_fd = -1;

    WaitSet() = default;
    WaitSet(const WaitSet&) = delete;
    WaitSet& operator=(const WaitSet&) = delete;
    ~WaitSet()
    {
        if (poll_fd >= 0)
            ::close(poll_fd);
        if (wake_fd >= 0)
            ::close(wake_fd);
    }
};

} // namespace SocketWaits

using SocketWaits::WaitSet;

namespace {

// The report of a wait set's wake-up.
constexpr std::uint64_t wake_report = 0;

struct SocketRecord {
    int fd = -1;
    SocketHandle handle = invalid_socket;
    SocketType type = SocketType::stream;
    WindowHandle window = 0;
    std::uint32_t message = 0;
    std::uint32_t events = 0;
    bool read_wait = false;    // a read, accept or close notice is due when the socket signals it
    bool write_wait = false;   // a write notice is due when the socket can take bytes
    bool connecting = false;
    bool connected = false;    // datagram sockets count as connected from the start
    bool listening = false;
    bool ended = false;        // the stream ended or broke: no read or close notices any more
    std::uint32_t armed = 0;   // the events epoll watches for now (0 after a report)
    // The thread that owns the window, and the wait set the socket is in:
    // that thread's, or null for the reactor's.
    std::uint32_t thread = 0;
    std::shared_ptr<WaitSet> set;

    ~SocketRecord()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct Notice {
    WindowHandle window;
    std::uint32_t message;
    SocketHandle socket;
    std::uint32_t event;
    std::uint32_t error;
};

using Notices = std::vector<Notice>;

// Process-wide; built on first use and never destroyed, like the reactor
// thread, which runs as long as the process.
struct Sockets {
    std::mutex lock;
    std::unordered_map<SocketHandle, std::shared_ptr<SocketRecord>> table;
    SocketHandle next_handle = 0x100;
    int epoll_fd = -1;
    bool reactor_started = false;
};

Sockets& sockets()
{
    static auto* s = new Sockets;
    return *s;
}

std::uint32_t fail(std::uint32_t code)
{
    set_last_error(code);
    return code;
}

std::uint32_t fail_errno(int error) { return fail(SocketError::from_errno(error)); }

int set_fd(const Sockets& s, const SocketRecord& r) { return r.set ? r.set->poll_fd : s.epoll_fd; }

bool wants_read(const SocketRecord& r)
{
    if (r.ended || r.connecting || !(r.connected || r.listening))
        return false;
    return (r.events & (socket_event_read | socket_event_accept | socket_event_close)) != 0;
}

// Under the lock: tells epoll what the socket waits for now. Every socket is
// registered one-shot, so after each report it waits for nothing until
// this runs again; a broken connection therefore cannot spin the reactor.
void update_interest(Sockets& s, SocketRecord& r)
{
    std::uint32_t mask = 0;
    if (r.read_wait) {
        if (r.events & (socket_event_read | socket_event_accept))
            mask |= EPOLLIN | EPOLLRDHUP;
        else if (r.events & socket_event_close)
            mask |= EPOLLRDHUP;
    }
    if (r.write_wait || r.connecting)
        mask |= EPOLLOUT;
    // Epoll waits for exactly this already (a report leaves the socket
    // waiting for nothing): no call.
    if (mask == r.armed)
        return;
    r.armed = mask;
    epoll_event ev{};
    ev.events = mask | EPOLLONESHOT;
    ev.data.u64 = r.handle;
    epoll_ctl(set_fd(s, r), EPOLL_CTL_MOD, r.fd, &ev);
}

// Under the lock: moves the socket to the wait set (null: the reactor's),
// waiting for nothing there; update_interest arms it again. A set that
// refuses it leaves it with the reactor.
void place(Sockets& s, SocketRecord& r, std::shared_ptr<WaitSet> target)
{
    if (r.set == target)
        return;
    epoll_ctl(set_fd(s, r), EPOLL_CTL_DEL, r.fd, nullptr);
    epoll_event ev{};
    ev.events = EPOLLONESHOT;
    ev.data.u64 = r.handle;
    r.armed = 0;
    r.set = std::move(target);
    if (epoll_ctl(set_fd(s, r), EPOLL_CTL_ADD, r.fd, &ev) != 0 && r.set) {
        r.set = nullptr;
        epoll_ctl(s.epoll_fd, EPOLL_CTL_ADD, r.fd, &ev);
    }
}

// The thread's list for the notices of one pass, emptied: a pass runs for
// every socket report, and a fresh list would cost an allocation each.
// Nothing a pass calls starts another pass on the same thread before it is
// done with the list.
Notices& pass_notices()
{
    thread_local Notices notices;
    notices.clear();
    return notices;
}

void add_notice(Notices& notices, const SocketRecord& r, std::uint32_t event, std::uint32_t error)
{
    if (r.window != 0 && (r.events & event))
        notices.push_back({r.window, r.message, r.handle, event, error});
}

void post_notices(const Notices& notices)
{
    for (const auto& n : notices)
        post_message(n.window, n.message, WParam(n.socket), make_select_reply(n.event, n.error));
}

std::uint32_t pending_error(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    return SocketError::from_errno(error);
}

// Under the lock, on the reactor thread: what an epoll report means.
void handle_report(SocketRecord& r, std::uint32_t report, Notices& notices)
{
    const std::uint32_t broken = EPOLLERR | EPOLLHUP;
    if (r.connecting) {
        if (!(report & (EPOLLOUT | broken)))
            return;
        r.connecting = false;
        std::uint32_t error = pending_error(r.fd);
        add_notice(notices, r, socket_event_connect, error);
        if (error == 0) {
            r.connected = true;
            r.read_wait = wants_read(r);
            add_notice(notices, r, socket_event_write, 0);
        } else {
            r.ended = true;
            r.read_wait = false;
        }
        return;
    }
    if (r.write_wait && (report & (EPOLLOUT | broken))) {
        r.write_wait = false;
        add_notice(notices, r, socket_event_write, 0);
    }
    if (r.read_wait && (report & (EPOLLIN | EPOLLRDHUP | broken))) {
        r.read_wait = false;
        if (r.listening) {
            add_notice(notices, r, socket_event_accept, 0);
        } else if (r.events & socket_event_read) {
            // The close notice follows from the receive that finds the end.
            add_notice(notices, r, socket_event_read, 0);
        } else if (r.type == SocketType::stream && (report & (EPOLLRDHUP | broken))) {
            r.ended = true;
            add_notice(notices, r, socket_event_close, pending_error(r.fd));
        }
    }
}

// Under the lock: the notices of the reports that a wait on the set (null:
// the reactor's) took. True when the set's wake-up was among them.
bool handle_reports(Sockets& s, const epoll_event* reports, int count, const WaitSet* set, Notices& notices)
{
    bool woken = false;
    for (int i = 0; i < count; ++i) {
        // A copy: the field of the packed report is misaligned.
        const std::uint64_t handle = reports[i].data.u64;
        if (handle == wake_report) {
            woken = true;
            continue;
        }
        auto it = s.table.find(handle);
        // A socket that moved since the wait took its report is armed anew
        // in its new set.
        if (it == s.table.end() || it->second->set.get() != set)
            continue;
        it->second->armed = 0;   // one-shot: the report disarmed it
        handle_report(*it->second, reports[i].events, notices);
        update_interest(s, *it->second);
    }
    return woken;
}

void reactor()
{
    Sockets& s = sockets();
    epoll_event reports[64];
    for (;;) {
        int count = epoll_wait(s.epoll_fd, reports, 64, -1);
        if (count < 0)
            continue;   // EINTR
        Notices& notices = pass_notices();
        {
            std::lock_guard<std::mutex> guard(s.lock);
            handle_reports(s, reports, count, nullptr, notices);
        }
        post_notices(notices);
    }
}

// Under the lock: enters a socket in the table and its wait set (the
// reactor's unless the record names one), waiting for nothing yet. False
// with the last error set when epoll refuses it.
bool enter(Sockets& s, const std::shared_ptr<SocketRecord>& record)
{
    if (s.epoll_fd < 0) {
        s.epoll_fd = epoll_create1(EPOLL_CLOEXEC);
        if (s.epoll_fd < 0) {
            fail_errno(errno);
            return false;
        }
    }
    if (!s.reactor_started) {
        try {
            std::thread(reactor).detach();
        } catch (const std::exception&) {
            fail(SocketError::system_call_failure);
            return false;
        }
        s.reactor_started = true;
    }
    record->handle = s.next_handle++;
    epoll_event ev{};
    ev.events = EPOLLONESHOT;
    ev.data.u64 = record->handle;
    if (record->set && epoll_ctl(record->set->poll_fd, EPOLL_CTL_ADD, record->fd, &ev) != 0)
        record->set = nullptr;
    if (!record->set && epoll_ctl(s.epoll_fd, EPOLL_CTL_ADD, record->fd, &ev) != 0) {
        fail_errno(errno);
        return false;
    }
    s.table[record->handle] = record;
    return true;
}

std::shared_ptr<SocketRecord> find(SocketHandle socket)
{
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.table.find(socket);
    if (it == s.table.end()) {
        fail(SocketError::not_socket);
        return nullptr;
    }
    return it->second;
}

bool is_transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// After a send that took fewer bytes than offered.
void wait_for_write(SocketRecord& r)
{
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    r.write_wait = true;
    update_interest(s, r);
}

// After a receive: re-arms the read notice, or ends the stream with a close
// notice when the receive found its end (error 0) or found it broken.
void after_receive(SocketRecord& r, bool ended, std::uint32_t error)
{
    Sockets& s = sockets();
    Notices& notices = pass_notices();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (ended) {
            if (r.ended)
                return;
            r.ended = true;
            r.read_wait = false;
            add_notice(notices, r, socket_event_close, error);
        } else {
            r.read_wait = wants_read(r);
        }
        update_interest(s, r);
    }
    post_notices(notices);
}

} // namespace

namespace SocketWaits {

std::shared_ptr<WaitSet> make_wait_set()
{
    auto set = std::make_shared<WaitSet>();
    set->poll_fd = epoll_create1(EPOLL_CLOEXEC);
    set->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = wake_report;
    if (set->poll_fd < 0 || set->wake_fd < 0 || epoll_ctl(set->poll_fd, EPOLL_CTL_ADD, set->wake_fd, &ev) != 0) {
        set_last_error(std::uint32_t(errno));
        return nullptr;
    }
    return set;
}

void wake(WaitSet& set)
{
    const std::uint64_t one = 1;
    // It fails only when the count is full, and then the set is awake anyway.
    [[maybe_unused]] ssize_t written = ::write(set.wake_fd, &one, sizeof one);
}

void take_reports(WaitSet& set, std::uint32_t timeout_ms)
{
    epoll_event reports[64];
    int timeout = timeout_ms == infinite_wait ? -1 : int(std::min<std::uint32_t>(timeout_ms, INT_MAX));
    int count = epoll_wait(set.poll_fd, reports, 64, timeout);
    if (count <= 0)
        return;   // time-out or EINTR
    Sockets& s = sockets();
    Notices& notices = pass_notices();
    bool woken = false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        woken = handle_reports(s, reports, count, &set, notices);
    }
    if (woken) {
        std::uint64_t count_read = 0;
        [[maybe_unused]] ssize_t got = ::read(set.wake_fd, &count_read, sizeof count_read);
    }
    post_notices(notices);
}

void rehome_thread_sockets(std::uint32_t thread_id)
{
    if (thread_id == 0)
        return;
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    std::shared_ptr<WaitSet> target;
    bool looked = false;
    for (auto& entry : s.table) {
        SocketRecord& r = *entry.second;
        if (r.window == 0 || r.thread != thread_id)
            continue;
        if (!looked) {
            target = thread_wait_set(thread_id);
            looked = true;
        }
        if (r.set != target) {
            place(s, r, target);
            update_interest(s, r);
        }
    }
}

} // namespace SocketWaits

SocketHandle create_socket(int family, SocketType type)
{
    int fd = ::socket(family, (type == SocketType::stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail_errno(errno);
        return invalid_socket;
    }
    auto record = std::make_shared<SocketRecord>();
    record->fd = fd;
    record->type = type;
    record->connected = type == SocketType::datagram;
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!enter(s, record))
        return invalid_socket;
    return record->handle;
}

int close_socket(SocketHandle socket)
{
    Sockets& s = sockets();
    std::shared_ptr<SocketRecord> record;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.table.find(socket);
        if (it == s.table.end()) {
            fail(SocketError::not_socket);
            return socket_error;
        }
        record = it->second;
        s.table.erase(it);
        epoll_ctl(set_fd(s, *record), EPOLL_CTL_DEL, record->fd, nullptr);
    }
    // The descriptor closes with the last reference, which a call running on
    // another thread may still hold.
    return 0;
}

int async_select(SocketHandle socket, WindowHandle window, std::uint32_t message, std::uint32_t events)
{
    auto record = find(socket);
    if (!record)
        return socket_error;
    if (events != 0 && !is_window(window)) {
        fail(SocketError::invalid_argument);
        return socket_error;
    }
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    SocketRecord& r = *record;
    r.window = events ? window : 0;
    r.message = message;
    r.events = events;
    // Notices are handled on the window's thread: its sockets wait where it
    // waits. (Under the lock, so that a change of the thread's waker that
    // moves its sockets cannot miss this one.)
    if (r.window != 0) {
        r.thread = window_thread_id(r.window);
        place(s, r, SocketWaits::thread_wait_set(r.thread));
    }
    r.read_wait = wants_read(r);
    r.write_wait = r.connected && (events & socket_event_write) != 0;
    update_interest(s, r);
    return 0;
}

int connect_socket(SocketHandle socket, const void* address, std::uint32_t length)
{
    auto record = find(socket);
    if (!record)
        return socket_error;
    int rc = ::connect(record->fd, static_cast<const sockaddr*>(address), length);
    int error = rc == 0 ? 0 : errno;
    if (rc != 0 && error != EINPROGRESS) {
        fail_errno(error);
        return socket_error;
    }
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    SocketRecord& r = *record;
    if (rc == 0) {
        r.connected = true;
        r.read_wait = wants_read(r);
        r.write_wait = (r.events & socket_event_write) != 0;
        update_interest(s, r);
        return 0;
    }
    r.connecting = true;
    update_interest(s, r);
    fail(SocketError::would_block);
    return socket_error;
}

namespace {

// Runs one call on the socket's descriptor: 0, or socket_error with the
// call's errno (or not_socket) as the thread's last socket error.
template <typename Call>
int on_descriptor(SocketHandle socket, Call call)
{
    auto record = find(socket);
    if (!record)
        return socket_error;
    if (call(record->fd) != 0) {
        fail_errno(errno);
        return socket_error;
    }
    return 0;
}

int set_int_option(SocketHandle socket, int level, int name, int value)
{
    return on_descriptor(socket, [&](int fd) { return setsockopt(fd, level, name, &value, sizeof value); });
}

} // namespace

int bind_socket(SocketHandle socket, const void* address, std::uint32_t length)
{
    return on_descriptor(socket,
                         [&](int fd) { return ::bind(fd, static_cast<const sockaddr*>(address), length); });
}

int listen_socket(SocketHandle socket, int backlog)
{
    auto record = find(socket);
    if (!record)
        return socket_error;
    if (::listen(record->fd, backlog) != 0) {
        fail_errno(errno);
        return socket_error;
    }
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    record->listening = true;
    record->read_wait = wants_read(*record);
    update_interest(s, *record);
    return 0;
}

SocketHandle accept_socket(SocketHandle socket, void* address, std::uint32_t* length)
{
    auto listener = find(socket);
    if (!listener)
        return invalid_socket;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    int fd = ::accept4(listener->fd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    int error = errno;
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    listener->read_wait = wants_read(*listener);
    update_interest(s, *listener);
    if (fd < 0) {
        fail_errno(error);
        return invalid_socket;
    }
    if (address && length) {
        std::uint32_t n = std::min<std::uint32_t>(*length, size);
        std::memcpy(address, &peer, n);
        *length = size;
    }
    auto record = std::make_shared<SocketRecord>();
    record->fd = fd;
    record->connected = true;
    record->thread = listener->thread;
    record->set = listener->set;
    if (!enter(s, record))
        return invalid_socket;
    record->window = listener->window;
    record->message = listener->message;
    record->events = listener->events;
    record->read_wait = wants_read(*record);
    record->write_wait = (record->events & socket_event_write) != 0;
    update_interest(s, *record);
    return record->handle;
}

namespace {

// The record of the socket for a send or receive of count bytes; null, with
// the socket error set, for no socket or a negative count.
std::shared_ptr<SocketRecord> find_for_transfer(SocketHandle socket, int count)
{
    auto record = find(socket);
    if (record && count < 0) {
        fail(SocketError::invalid_argument);
        return nullptr;
    }
    return record;
}

// A send the socket did not take: when it is only full, the write notice
// comes once it takes bytes again.
int send_failed(SocketRecord& record, int error)
{
    if (is_transient(error)) {
        wait_for_write(record);
        fail(SocketError::would_block);
    } else {
        fail_errno(error);
    }
    return socket_error;
}

} // namespace

int send_socket(SocketHandle socket, const void* bytes, int count)
{
    auto record = find_for_transfer(socket, count);
    if (!record)
        return socket_error;
    ssize_t sent = ::send(record->fd, bytes, std::size_t(count), MSG_NOSIGNAL);
    if (sent < 0)
        return send_failed(*record, errno);
    if (sent < count)
        wait_for_write(*record);
    return int(sent);
}

int recv_socket(SocketHandle socket, void* bytes, int count)
{
    auto record = find_for_transfer(socket, count);
    if (!record)
        return socket_error;
    ssize_t got = ::recv(record->fd, bytes, std::size_t(count), 0);
    int error = errno;
    bool stream = record->type == SocketType::stream;
    if (got > 0 || (got == 0 && (count == 0 || !stream))) {
        after_receive(*record, false, 0);
        return int(got);
    }
    if (got == 0) {
        after_receive(*record, true, 0);
        return 0;
    }
    std::uint32_t code = SocketError::from_errno(error);
    if (is_transient(error)) {
        after_receive(*record, false, 0);
        code = SocketError::would_block;
    } else if (stream && record->connected && error != EINVAL && error != EFAULT) {
        after_receive(*record, true, code);
    }
    fail(code);
    return socket_error;
}

int send_to_socket(SocketHandle socket, const void* bytes, int count, const void* address, std::uint32_t length)
{
    auto record = find_for_transfer(socket, count);
    if (!record)
        return socket_error;
    ssize_t sent = ::sendto(record->fd, bytes, std::size_t(count), MSG_NOSIGNAL, static_cast<const sockaddr*>(address), length);
    if (sent < 0)
        return send_failed(*record, errno);
    return int(sent);
}

int recv_from_socket(SocketHandle socket, void* bytes, int count, void* address, std::uint32_t* length)
{
    auto record = find_for_transfer(socket, count);
    if (!record)
        return socket_error;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    // MSG_TRUNC answers a datagram's whole length, so a cut one is told.
    int flags = record->type == SocketType::datagram ? MSG_TRUNC : 0;
    ssize_t got = ::recvfrom(record->fd, bytes, std::size_t(count), flags, reinterpret_cast<sockaddr*>(&peer), &size);
    int error = errno;
    after_receive(*record, false, 0);
    if (got < 0) {
        fail(is_transient(error) ? SocketError::would_block : SocketError::from_errno(error));
        return socket_error;
    }
    if (address && length) {
        std::uint32_t n = std::min<std::uint32_t>(*length, size);
        std::memcpy(address, &peer, n);
        *length = size;
    }
    if (got > count) {
        fail(SocketError::message_size);
        return socket_error;
    }
    return int(got);
}

namespace {

int socket_name(SocketHandle socket, void* address, std::uint32_t* length, bool peer)
{
    auto record = find(socket);
    if (!record)
        return socket_error;
    if (!address || !length) {
        fail(SocketError::bad_address);
        return socket_error;
    }
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    int rc = peer ? ::getpeername(record->fd, reinterpret_cast<sockaddr*>(&storage), &size)
                  : ::getsockname(record->fd, reinterpret_cast<sockaddr*>(&storage), &size);
    if (rc != 0) {
        fail_errno(errno);
        return socket_error;
    }
    if (*length < size) {
        fail(SocketError::bad_address);
        return socket_error;
    }
    std::memcpy(address, &storage, size);
    *length = size;
    return 0;
}

} // namespace

int get_peer_name(SocketHandle socket, void* address, std::uint32_t* length)
{
    return socket_name(socket, address, length, true);
}

int get_sock_name(SocketHandle socket, void* address, std::uint32_t* length)
{
    return socket_name(socket, address, length, false);
}

int set_broadcast(SocketHandle socket, bool on)
{
    return set_int_option(socket, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

int set_listen_address_reuse(SocketHandle socket)
{
    return set_int_option(socket, SOL_SOCKET, SO_REUSEADDR, 1);
}

int set_no_delay(SocketHandle socket, bool on)
{
    return set_int_option(socket, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}

bool has_no_delay(SocketHandle socket)
{
    int value = 0;
    int read = on_descriptor(socket, [&](int fd) {
        socklen_t size = sizeof value;
        return getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &size);
    });
    return read == 0 && value != 0;
}

std::uint32_t resolve(const std::string& host, const std::string& service, ResolveFlags flags,
                      std::vector<RawSocketAddress>& addresses)
{
    addresses.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    if (flags.passive)
        hints.ai_flags |= AI_PASSIVE;
    if (flags.numeric)
        hints.ai_flags |= AI_NUMERICHOST;
    if (flags.canonical)
        hints.ai_flags |= AI_CANONNAME;
    addrinfo* results = nullptr;
    errno = 0;
    int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.empty() ? nullptr : service.c_str(),
                         &hints, &results);
    if (rc != 0)
        return fail(SocketError::from_resolver(rc, errno));
    for (addrinfo* a = results; a; a = a->ai_next) {
        if (!a->ai_addr || a->ai_addrlen > socket_address_capacity)
            continue;
        RawSocketAddress address;
        std::memcpy(address.bytes.data(), a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(results);
    return 0;
}

bool format_numeric_host(const void* address, std::uint32_t length, std::string& host)
{
    host.clear();
    char buffer[1024];
    errno = 0;
    int rc = getnameinfo(static_cast<const sockaddr*>(address), length, buffer, sizeof buffer, nullptr, 0,
                         NI_NUMERICHOST | NI_NUMERICSERV);
    if (rc != 0) {
        fail(SocketError::from_resolver(rc, errno));
        return false;
    }
    host = buffer;
    return true;
}

int address_family(const void* address)
{
    sa_family_t family;
    std::memcpy(&family, static_cast<const unsigned char*>(address) + offsetof(sockaddr, sa_family), sizeof family);
    return family;
}

std::uint16_t address_port(const void* address)
{
    in_port_t port = 0;
    int family = address_family(address);
    if (family == AF_INET)
        std::memcpy(&port, static_cast<const unsigned char*>(address) + offsetof(sockaddr_in, sin_port), sizeof port);
    else if (family == AF_INET6)
        std::memcpy(&port, static_cast<const unsigned char*>(address) + offsetof(sockaddr_in6, sin6_port), sizeof port);
    return ntohs(port);
}

void set_address_port(void* address, std::uint16_t port)
{
    in_port_t value = htons(port);
    int family = address_family(address);
    if (family == AF_INET)
        std::memcpy(static_cast<unsigned char*>(address) + offsetof(sockaddr_in, sin_port), &value, sizeof value);
    else if (family == AF_INET6)
        std::memcpy(static_cast<unsigned char*>(address) + offsetof(sockaddr_in6, sin6_port), &value, sizeof value);
}

std::uint32_t ipv4_address(const void* address)
{
    if (address_family(address) != AF_INET)
        return 0;
    in_addr value;
    std::memcpy(&value, static_cast<const unsigned char*>(address) + offsetof(sockaddr_in, sin_addr), sizeof value);
    return ntohl(value.s_addr);
}

std::uint32_t make_ipv4_address(std::uint32_t address, std::uint16_t port, void* storage)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(address);
    std::memset(storage, 0, socket_address_capacity);
    std::memcpy(storage, &in, sizeof in);
    return sizeof in;
}

std::uint32_t make_ipv6_address(const unsigned char* bytes, std::uint16_t port, void* storage)
{
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    std::memcpy(&in6.sin6_addr, bytes, 16);
    std::memset(storage, 0, socket_address_capacity);
    std::memcpy(storage, &in6, sizeof in6);
    return sizeof in6;
}

bool ipv6_address_bytes(const void* address, unsigned char* bytes)
{
    if (address_family(address) != AF_INET6)
        return false;
    std::memcpy(bytes, static_cast<const unsigned char*>(address) + offsetof(sockaddr_in6, sin6_addr), 16);
    return true;
}

std::uint32_t interface_addresses(std::vector<InterfaceAddress>& addresses)
{
    addresses.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return fail_errno(errno);
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP))
            continue;
        std::uint32_t size = 0;
        if (a->ifa_addr->sa_family == AF_INET)
            size = sizeof(sockaddr_in);
        else if (a->ifa_addr->sa_family == AF_INET6)
            size = sizeof(sockaddr_in6);
        else
            continue;
        InterfaceAddress entry;
        std::memcpy(entry.address.bytes.data(), a->ifa_addr, size);
        entry.address.length = size;
        entry.interface_name = a->ifa_name ? a->ifa_name : "";
        entry.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        addresses.push_back(entry);
    }
    freeifaddrs(list);
    return 0;
}

std::string host_name()
{
    char buffer[1024];
    if (gethostname(buffer, sizeof buffer) != 0) {
        fail_errno(errno);
        return {};
    }
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

std::string canonical_host_name(const std::string& host)
{
    if (host.empty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* results = nullptr;
    errno = 0;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &results);
    if (rc != 0) {
        fail(SocketError::from_resolver(rc, errno));
        return {};
    }
    std::string name;
    if (results && results->ai_canonname)
        name = results->ai_canonname;
    freeaddrinfo(results);
    return name;
}

std::uint32_t inet_address(const std::string& text)
{
    return ntohl(inet_addr(text.c_str()));
}

std::size_t open_socket_count()
{
    Sockets& s = sockets();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.table.size();
}

} // namespace Tev::Platform
