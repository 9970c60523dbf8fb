// The transport's part of the shared library's string sections: a program
// calls supply_transport_texts at start-up, beside
// Tev::Veyratools::register_sections, so that the transport's texts are in
// its sections (and in the English string files it writes) from the start.
#pragma once

namespace Tev {

// "Tev::SignedJsonStrings" and "Tev::SocketAddress".
void supply_transport_texts();

} // namespace Tev
