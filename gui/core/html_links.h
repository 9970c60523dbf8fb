// Where a link of a linked HTML view goes. The pages come from outside (the
// device library, plan files), so a link may only open a web address (http
// or https) in the browser, or a file that lies inside the folder of the page
// that holds it; every other address (another scheme, an absolute path, a
// path that climbs out of the folder) opens nothing.
#pragma once

#include <string>
#include <string_view>

namespace Tev::Gui {

enum class LinkAction { browser, file, refuse };

struct LinkTarget {
    LinkAction action;
    std::string target;   // the address for the browser, or the file's path
};

// page_folder is the absolute folder of the page shown, in the system's
// form ("/" separators); empty when the page came from no folder.
LinkTarget html_link_target(std::string_view address, std::string_view page_folder);

} // namespace Tev::Gui
