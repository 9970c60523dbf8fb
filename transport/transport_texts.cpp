/*
 * Gathers the text supply of two transport classes into one start-up call.
 */
#include "transport/transport_texts.h"

#include "transport/json_envelope.h"
#include "transport/socket_address.h"

namespace Tev {

void supply_transport_texts()
{
    SignedJsonStrings::supply_texts();
    SocketAddress::supply_texts();
}

} // namespace Tev
