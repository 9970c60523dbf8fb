// The description page's rules without the toolkit: where its document lies
// and what a clicked link asks of the page.
#pragma once

#include "foundation/strings.h"

#include <string_view>

namespace Tev::Tunevo {

// The folder and the file joined: the file alone when the folder is empty;
// otherwise one separator (the one the folder uses) between them unless the
// folder ends with one or the file begins with one, which are kept as they are.
StrAsc description_location(const StrAsc& folder, const StrAsc& file);

// A file of the device library that a type without a description names:
// the library's folder and the path below it, which the types write with
// either separator, joined by one "/", every "\" made "/".
StrAsc library_file(const StrAsc& folder, std::string_view relative);

enum class DescriptionLink {
    pass_on,              // the HTML window's own link handling decides
    install_usb_driver,   // the page's one command
    ignore,               // an address that does not parse: nothing happens
};

// A link that names a host goes to the HTML window; one without a host whose
// parameter "cmd" is "install-usb-driver" is the page's command.
DescriptionLink classify_description_link(const StrAsc& address);

} // namespace Tev::Tunevo
