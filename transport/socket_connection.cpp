#include "transport/socket_connection.h"

#include "foundation/exceptions.h"
#include "foundation/text_helpers.h"
#include "foundation/trace.h"
#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/socket.h"
#include "platform/socket_errors.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

namespace Tev::Win32 {

namespace {

// The most one send offers; the socket takes what fits its buffer.
constexpr uint4 max_send = 1u << 30;

} // namespace

uint4 SocketConnection::socket_message()
{
    static const uint4 id = Platform::register_window_message("WM_SockSelect");
    return id;
}

SocketConnection::SocketConnection(const StrAsc& host, uint2 port)
    : MessageWindow("Client Socket Connection"),
      socket(invalid_socket),
      host(host),
      port(port),
      write_blocked(false),
      waiting_for_length(true),
      connected(false),
      send_queue(transfer_size),
      receive_queue(transfer_size),
      expected_length(0),
      server_side(false),
      max_message_length(default_max_message_length),
      sending_rest(0),
      send_queue_limit(default_send_queue_limit),
      drain_timer(0),
      reading_held(false)
{
}

SocketConnection::SocketConnection(SocketHandle accepted)
    : MessageWindow("Server Socket Connection"),
      socket(accepted),
      port(0),
      write_blocked(false),
      waiting_for_length(true),
      connected(true),
      send_queue(transfer_size),
      receive_queue(transfer_size),
      expected_length(0),
      server_side(true),
      max_message_length(default_max_message_length),
      sending_rest(0),
      send_queue_limit(default_send_queue_limit),
      drain_timer(0),
      reading_held(false)
{
    if (Platform::async_select(socket, window_handle, socket_message(), socket_notice_events) != 0) {
        OsException failure("Socket select error");
        Platform::close_socket(socket);
        socket = invalid_socket;
        throw failure;
    }
    // As the connecting side: each message goes out when written.
    Platform::set_no_delay(socket, true);
}

SocketConnection::~SocketConnection()
{
    disarm_timer(drain_timer);
    disarm_timer(silence_timer);
    if (socket != invalid_socket)
        Platform::close_socket(socket);
}

void SocketConnection::reset_receive()
{
    receive_queue.pop_discard(receive_queue.size());
    waiting_for_length = true;
    expected_length = 0;
}

void SocketConnection::close_socket()
{
    if (socket != invalid_socket) {
        Platform::close_socket(socket);
        socket = invalid_socket;
    }
    connected = false;
    write_blocked = false;
    reading_held = false;
    disarm_timer(drain_timer);
    disarm_timer(silence_timer);
    // The next peer would read the rest of a cut-off message as a length.
    send_queue.pop_discard(sending_rest);
    sending_rest = 0;
    reset_receive();
}

bool SocketConnection::tell_failure(uint4 reason)
{
    auto alive = life.watch();
    if (router_is_live())
        router->on_connection_failure(reason);
    return bool(alive);
}

void SocketConnection::resolve(address_list& list) { resolve_address(list, host, port, false, false); }

void SocketConnection::attach()
{
    if (server_side)
        return;
    // A socket still open (the router lost its sessions without detaching)
    // is replaced, and nothing it received is carried over.
    close_socket();
    silent = false;
    connect_error = 0;
    addresses.clear();
    resolve(addresses);
    if (addresses.empty())
        throw OsException("name resolution failed");
    connect_next();
}

void SocketConnection::detach() { close_socket(); }

void SocketConnection::connect_next()
{
    while (!addresses.empty()) {
        SocketAddress address = addresses.front();
        addresses.pop_front();
        SocketHandle handle = Platform::create_socket(address.get_family(), Platform::SocketType::stream);
        if (handle == invalid_socket) {
            if (!addresses.empty())
                continue;
            throw OsException("socket creation failure");
        }
        if (Platform::async_select(handle, window_handle, socket_message(), socket_notice_events) != 0) {
            OsException failure("select error");
            Platform::close_socket(handle);
            throw failure;
        }
        socket = handle;
        // Each message goes out when written: the protocol waits on answers,
        // and a held-back segment would wait on the peer's delayed acknowledgement.
        Platform::set_no_delay(handle, true);
        if (Platform::connect_socket(handle, address.get_storage(), address.get_length()) == 0) {
            connected = true;
            connect_error = 0;
            watch_silence();
            send_queued();
            return;
        }
        if (Platform::get_last_error() == Platform::SocketError::would_block)
            return;
        OsException failure("connect failure");
        connect_error = failure.os_error();
        Platform::close_socket(handle);
        socket = invalid_socket;
        if (addresses.empty())
            throw failure;
    }
}

void SocketConnection::send_message(Messaging::Message& message)
{
    uint4 length = message.length();
    if (uint8(length) + 4 > 0xFFFFFFFFu)
        throw std::bad_alloc();
    // In one piece of the queue, so that it leaves in as few sends as the
    // socket allows.
    unsigned char* frame = send_queue.room(length + 4);
    frame[0] = uint1(length >> 24);
    frame[1] = uint1(length >> 16);
    frame[2] = uint1(length >> 8);
    frame[3] = uint1(length);
    if (length > 0)
        std::memcpy(frame + 4, message.get_storage(), length);
    send_queue.commit(length + 4);
    send_queued();
}

void SocketConnection::send_queued()
{
    while (!write_blocked && connected && !send_queue.is_empty()) {
        // Straight from the queue's storage, as much as the socket takes.
        uint4 offered = 0;
        const unsigned char* piece = send_queue.front_piece(offered);
        offered = std::min(offered, max_send);
        int sent = Platform::send_socket(socket, piece, int(offered));
        if (sent == Platform::socket_error) {
            uint4 error = Platform::get_last_error();
            write_blocked = true;
            if (error != Platform::SocketError::would_block)
                post_close(error);
            break;
        }
        TEV_TRACE_BYTES(socket, "sent", piece, std::size_t(sent));
        note_sent(uint4(sent));
        send_queue.pop_discard(uint4(sent));
        if (uint4(sent) < offered) {
            write_blocked = true;
            break;
        }
    }
    watch_send_queue();
    reset_heart_beat();
}

void SocketConnection::note_sent(uint4 count)
{
    for (uint4 at = 0; at < count;) {
        if (sending_rest == 0) {
            // The queue holds whole frames, so a boundary starts a length.
            unsigned char field[4];
            send_queue.copy(field, 4, at);
            sending_rest = 4 + (uint4(field[0]) << 24 | uint4(field[1]) << 16 | uint4(field[2]) << 8 | field[3]);
        }
        uint4 step = std::min(sending_rest, count - at);
        sending_rest -= step;
        at += step;
    }
}

void SocketConnection::watch_send_queue()
{
    if (!connected)
        return;
    uint4 queued = send_queue.size();
    if (drain_timer == 0 && queued > send_queue_limit) {
        drain_timer = arm_timer(get_heart_beat_interval());
    } else if (drain_timer != 0 && queued <= send_queue_limit / 2) {
        disarm_timer(drain_timer);
        resume_reading();
    }
}

bool SocketConnection::must_hold_reading()
{
    reading_held = drain_timer != 0 || (router_is_live() && router->backlog_is_full());
    return reading_held;
}

void SocketConnection::resume_reading()
{
    if (!reading_held || socket == invalid_socket)
        return;
    reading_held = false;
    // No receive has re-armed the notice while reading was held.
    Platform::post_message(window_handle, socket_message(), WParam(socket),
                           Platform::make_select_reply(Platform::socket_event_read, 0));
}

void SocketConnection::post_close(uint4 error)
{
    Platform::post_message(window_handle, socket_message(), WParam(socket),
                           Platform::make_select_reply(Platform::socket_event_close, error));
}

void SocketConnection::set_silence_limit(uint4 limit_ms)
{
    silence_limit = limit_ms;
    watch_silence();
}

uint4 SocketConnection::quiet_for() const
{
    if (!connected || socket == invalid_socket || reading_held)
        return 0;
    return counter_elapsed(last_heard);
}

void SocketConnection::watch_silence()
{
    disarm_timer(silence_timer);
    last_heard = Platform::tick_count();
    if (silence_limit != 0 && connected && socket != invalid_socket)
        silence_timer = arm_timer(silence_limit);
}

void SocketConnection::on_one_shot_fired(uint4 id)
{
    if (id != 0 && id == silence_timer) {
        silence_timer = 0;
        uint4 quiet = counter_elapsed(last_heard);
        // Held reading is our doing, not the peer's silence.
        if (reading_held || quiet < silence_limit) {
            silence_timer = arm_timer(reading_held ? silence_limit : silence_limit - quiet);
            if (reading_held)
                last_heard = Platform::tick_count();
            return;
        }
        TEV_TRACE(socket, "Tev::Win32::SocketConnection -- nothing heard from the peer for %u ms", unsigned(quiet));
        silent = true;
        close_socket();
        tell_failure(Messaging::LinkFailure::heart_beat);
        return;
    }
    if (id == 0 || id != drain_timer) {
        Connection::on_one_shot_fired(id);
        return;
    }
    drain_timer = 0;
    TEV_TRACE(socket, "Tev::Win32::SocketConnection -- the peer took too little of %u queued bytes",
              unsigned(send_queue.size()));
    close_socket();
    tell_failure(Messaging::LinkFailure::heart_beat);
}

StrAsc SocketConnection::get_remote_address()
{
    SocketAddress peer = peer_socket_address(socket);
    if (peer.get_length() == 0)
        return StrAsc();
    OStrAscStream text;
    text << peer;
    return text.str();
}

MessageWindow::LResult SocketConnection::on_message(uint4 message, WParam wparam, LParam lparam)
{
    if (message == socket_message() && router_is_live()) {
        // A notice still queued for a socket closed since is left alone.
        if (socket != invalid_socket && SocketHandle(wparam) == socket)
            on_socket_notice(Platform::select_error(lparam), Platform::select_event(lparam));
        return 0;
    }
    return MessageWindow::on_message(message, wparam, lparam);
}

void SocketConnection::on_socket_notice(uint4 error, uint4 event)
{
    try {
        switch (event) {
        case Platform::socket_event_read:
            receive(error);
            break;
        case Platform::socket_event_write:
            if (error != 0) {
                tell_failure(Messaging::LinkFailure::remote_disconnect);
            } else {
                write_blocked = false;
                if (!send_queue.is_empty())
                    send_queued();
            }
            break;
        case Platform::socket_event_connect:
            if (error != 0) {
                connect_error = error;
                Platform::close_socket(socket);
                socket = invalid_socket;
                if (!addresses.empty())
                    connect_next();
                else
                    tell_failure(Messaging::LinkFailure::remote_disconnect);
            } else {
                connected = true;
                connect_error = 0;
                watch_silence();
                send_queued();
            }
            break;
        case Platform::socket_event_close:
            close_socket();
            tell_failure(Messaging::LinkFailure::remote_disconnect);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // The last address failed at once while trying the next one.
        TEV_TRACE(socket, "Tev::Win32::SocketConnection -- connect failure: %s", e.what());
        close_socket();
        tell_failure(Messaging::LinkFailure::remote_disconnect);
    }
}

void SocketConnection::receive(uint4 error)
{
    auto alive = life.watch();
    try {
        if (error != 0) {
            if (!tell_failure(Messaging::LinkFailure::remote_disconnect))
                return;
            throw WinsockException("receive failure", error);
        }
        if (must_hold_reading())
            return;
        int got = NoticeRead::receive_into(socket, receive_queue);
        if (got < 1)
            return;   // nothing yet, or the end (the close notice follows)
        last_heard = Platform::tick_count();
        cut_messages();
        // A receive that filled its block likely left the rest of a frame
        // whose length is in hand (a 64 KiB message is a few bytes more than
        // a block): one more block at most, and no further than the frame,
        // saves waiting for the next notice.
        if (!alive || uint4(got) < NoticeRead::budget || socket == invalid_socket || waiting_for_length ||
            must_hold_reading())
            return;
        uint4 missing = std::min(expected_length - receive_queue.size(), NoticeRead::budget);
        if (NoticeRead::receive_into(socket, receive_queue, missing) > 0)
            cut_messages();
    } catch (const std::exception& e) {
        if (!alive)
            return;
        TEV_TRACE(socket, "Tev::Win32::SocketConnection::onReceive -- connect failure: %s", e.what());
        // The stream can no longer be cut into messages.
        close_socket();
        tell_failure(Messaging::LinkFailure::other);
    }
}

void SocketConnection::cut_messages()
{
    auto alive = life.watch();
    for (;;) {
        if (waiting_for_length) {
            if (receive_queue.size() < 4)
                return;
            unsigned char field[4];
            receive_queue.pop(field, 4);
            uint4 length = uint4(field[0]) << 24 | uint4(field[1]) << 16 | uint4(field[2]) << 8 | field[3];
            if (length < 4)
                throw MsgExcept("Invalid message length value received");
            if (length > max_message_length)
                throw MsgExcept("Not enough memory to buffer the message");
            expected_length = length;
            waiting_for_length = false;
        } else {
            if (receive_queue.size() < expected_length)
                return;
            Messaging::Message message(receive_queue, expected_length);
            waiting_for_length = true;
            if (message.get_message_type() == Messaging::MessageType::heart_beat)
                continue;
            if (router_is_live())
                router->on_connection_message(message);
            if (!alive || socket == invalid_socket)
                return;
        }
    }
}

} // namespace Tev::Win32
