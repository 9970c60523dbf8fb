#include "apps/tunevo/logger/server_mapper.h"

#include "apps/tunevo/server/server.h"
#include "veyra/harvex/network_mapper.h"

Veyra::ClientBase* server_mapper(const DevPelgramLoggerHelpers::PageContext& context)
{
    if (!context.server)
        throw Tev::SharedPtrException<Server>();
    auto& network_mapper = context.server->get_network_mapper();
    if (!network_mapper)
        throw Tev::SharedPtrException<Veyra::Harvex::NetworkMapper>();
    return network_mapper.get();
}
