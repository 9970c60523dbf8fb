// complete-summary, a developer tool of the device library: it completes a
// saved summary of the library (an off-line summary, say) with every
// setting of its catalogue that it lacks, each at its description's
// default (but those a summary never holds, and those a device may leave
// out), and writes it back in place, keeping its settings' values, its
// header and the comment after the declaration.
//   complete-summary LIBRARY_FOLDER SUMMARY_FILE...
#include "tunevo/library/library_manager.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/settings/setting_desc.h"
#include "tunevo/summary/config_summary.h"

#include "foundation/xml.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string whole_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Completes one file; a message on the error stream and false when it
// cannot be read as it stands.
bool complete(const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library, const std::string& file)
{
    Tev::Tunevo::ConfigSummary summary(Tev::StrAsc(file.c_str()), library);
    if (!summary.get_read_errors().empty()) {
        std::cerr << file << ": " << summary.get_read_errors().front().c_str() << "\n";
        return false;
    }
    for (const auto& desc : *summary.get_catalog())
        if (!desc->get_ignore_not_present() && !desc->get_ignore_summary())
            summary.add_setting(desc->get_identifier());
    Tev::Xml::Element root{Tev::StrUni()};
    summary.write(root);
    // The header keeps the file's own comment, when it has one.
    const std::string before = whole_file(file);
    std::string comment;
    const std::size_t open = before.find("<!--");
    const std::size_t root_at = before.find("<device-config");
    if (open != std::string::npos && open < root_at)
        comment = before.substr(open, before.find("-->", open) + 3 - open) + "\n";
    std::ostringstream body;
    root.output(body, true, 0, false, false);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\"?>\n" << comment << body.str();
    if (body.str().empty() || body.str().back() != '\n')
        out << "\n";
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: complete-summary LIBRARY_FOLDER SUMMARY_FILE...\n";
        return 2;
    }
    try {
        Tev::SharedPtr<Tev::Tunevo::LibraryManager> library(new Tev::Tunevo::LibraryManager(argv[1]));
        bool all = true;
        for (int at = 2; at < argc; ++at)
            all = complete(library, argv[at]) && all;
        return all ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
