// The client every server operation of a logger page starts with: the
// server's network mapper, whose router and log-on they share.
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"

namespace Veyra {
class ClientBase;
}

// Tev::SharedPtrException of the server, or of its mapper, when either is
// missing (a server whose mapper failed).
Veyra::ClientBase* server_mapper(const DevPelgramLoggerHelpers::PageContext& context);
Veyra::ClientBase* server_mapper(const Tev::SharedPtr<Server>& server);
