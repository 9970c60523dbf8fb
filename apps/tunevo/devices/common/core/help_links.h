// Where a deployment panel's help window takes a link: a help page of the
// device library names its pictures and further pages relative to its
// model's folder, so a relative URL is sent there as a file URL; every
// other URL (a web address, mail) goes on as it is. The toolkit hands an
// already redirected URL back again, so the file URL of the model folder
// is never redirected a second time.
#pragma once

#include <string>
#include <string_view>

namespace DeploymentKit {

enum class HelpLink { keep, redirect, refuse };

struct HelpLinkTarget {
    HelpLink action;
    std::string url;   // the file URL for a redirect
};

// library: the device library's folder; model_dir: the model's folder in it
// (relative to the library, as the description names it).
HelpLinkTarget redirect_help_url(std::string_view library, std::string_view model_dir, std::string_view url);

// A file URL of an absolute path ("file:" and the path, each byte outside
// the unreserved set and "/" written as %XX), and the path back from one
// (empty when it is no file URL).
std::string file_url_of(std::string_view path);
std::string path_of_file_url(std::string_view url);

} // namespace DeploymentKit
