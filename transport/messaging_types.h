// The numbers of the Veyra messaging session layer, stated once: the
// router's own message types, the reasons carried in its messages, the
// reasons a connection gives its router for a lost link, and the codes a
// node's on_session_closed receives. The router, the connections, the
// clients and the stand-in server all take them from here.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Messaging {

// Message types of the session layer (header: uint4 session, uint4 type).
namespace MessageType {
inline constexpr uint4 heart_beat = 1;              // session 0, no body; dropped by the receiving connection
inline constexpr uint4 session_closed = 2;          // no body
inline constexpr uint4 session_closed_reason = 3;   // uint4 reason (CloseReason)
inline constexpr uint4 rejected = 4;                // uint4 reason (RejectReason), uint4 length, the message whole
inline constexpr uint4 stub_query = 5;              // body not read
inline constexpr uint4 stub_answer = 6;             // two wide strings
} // namespace MessageType

// The reason of a session closed with a reason (type 3), with the texts
// Router::close_reason_text gives; any other value has the empty text.
namespace CloseReason {
inline constexpr uint4 object_missing = 1;           // "Specified object does not exist"
inline constexpr uint4 insufficient_resources = 2;   // "Insufficient resources"
inline constexpr uint4 server_object_gone = 3;       // "The server object was deleted or shut down"
} // namespace CloseReason

// The reason of a rejection (type 4).
namespace RejectReason {
inline constexpr uint4 unsupported = 1;       // the server does not know the message
inline constexpr uint4 unknown_session = 3;   // no session of that number
inline constexpr uint4 no_access = 4;         // the logged-on account may not do it
} // namespace RejectReason

// What a connection passes to Router::on_connection_failure.
namespace LinkFailure {
inline constexpr uint4 remote_disconnect = 0;   // the peer closed, or the link broke
inline constexpr uint4 heart_beat = 1;          // the peer's heart beat stopped
inline constexpr uint4 other = 2;               // anything else (a malformed stream, an exception)
} // namespace LinkFailure

// The reason a node's on_session_closed receives when the peer gave none of
// its own (a type 3 passes its CloseReason on).
namespace SessionEnd {
inline constexpr uint4 closed = 0;            // the peer closed the session (type 2), empty text
inline constexpr uint4 orphaned = 1;          // the peer knew no such session (type 4, reason 3): "Orphaned session"
inline constexpr uint4 link_lost = 4;         // "remote disconnect" or "unrecognised failure"
inline constexpr uint4 heart_beat_lost = 5;   // "heart beat triggered"
} // namespace SessionEnd

} // namespace Tev::Messaging
