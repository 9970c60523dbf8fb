// What Strandview makes of a server address ("host", "host:port",
// "[v6 address]:port"): the text of the status bar's connection pane and the
// name of the server's configuration file.
#pragma once

#include "foundation/strings.h"

namespace Strandview {

// The host alone, or "host:port" when the address names a port other than
// the server's usual 6789 (an IPv6 host keeps its brackets then).
StrAsc status_server_text(const StrAsc& address);

// The configuration file's name without ".xml": the host, "_" and the
// server's port (6789 when the address names none), so two servers on one
// host keep their settings apart: "localhost_6789". The host is "localhost"
// for the loopback addresses, in small letters, each ":" as "_". A typed
// host never names a file outside the configuration folder: path
// separators and control characters become "_", and a host that is empty,
// "." or ".." is "localhost".
StrAsc config_server_name(const StrAsc& address);
// The name an earlier version gave the file, the host alone
// ("localhost"): read when the server has no file of its own yet, so the
// settings kept before are not lost.
StrAsc config_host_name(const StrAsc& address);

} // namespace Strandview
