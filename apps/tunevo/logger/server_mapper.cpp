#include "apps/tunevo/logger/server_mapper.h"

#include "apps/tunevo/server/server.h"
#include "veyra/harvex/network_mapper.h"

Veyra::ClientBase* server_mapper(const DevPelgramLoggerHelpers::PageContext& context)
{
    return server_mapper(context.server);
}

Veyra::ClientBase* server_mapper(const Tev::SharedPtr<Server>& server)
{
    if (!server)
        throw Tev::SharedPtrException<Server>();
    auto& network_mapper = server->get_network_mapper();
    if (!network_mapper)
        throw Tev::SharedPtrException<Veyra::Harvex::NetworkMapper>();
    return network_mapper.get();
}
