// A program as the deliverables start: it registers the shared library's
// string sections for the deliverable named on its command line and writes
// the English string files into the folder named after it, as the option
// "write-strings" makes a program do.
#include "foundation/local_strings.h"
#include "foundation/string_files.h"
#include "foundation/veyratools_strings.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    using Tev::Veyratools::Deliverable;
    const struct {
        const char* name;
        Deliverable deliverable;
    } deliverables[] = {
        {"tunevo", Deliverable::tunevo},         {"plotwise", Deliverable::plotwise},
        {"strandview", Deliverable::strandview}, {"setwell", Deliverable::setwell},
        {"tev-update", Deliverable::tev_update},
    };
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s deliverable folder\n", argv[0]);
        return 2;
    }
    for (const auto& d : deliverables) {
        if (std::strcmp(d.name, argv[1]) != 0)
            continue;
        try {
            Tev::Veyratools::register_sections(d.deliverable);
            Tev::StringLoader::write_string_files(argv[2]);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "no such deliverable: %s\n", argv[1]);
    return 2;
}
