#include "rezevud/live/tests/support/browse_library.h"

#include <cstddef>

namespace Tev::Rezevud::Testing {

BrowseLibrary::BrowseLibrary(const std::string& protocol)
{
    std::string yv580 = Tev::Testing::read_file(TEV_SOURCE_DIR "/standins/device_library/en/v2/yv580.dd");
    // The shipped file names its own protocol: the one asked replaces it.
    for (const std::string attribute : {" config-protocol=\"", " config-baud-rate=\""}) {
        const std::size_t from = yv580.find(attribute);
        if (from != std::string::npos)
            yv580.erase(from, yv580.find('"', from + attribute.size()) + 1 - from);
    }
    std::string wanted = " config-protocol=\"" + protocol + "\"";
    if (protocol == "pelgram")
        wanted += " config-baud-rate=\"" + std::to_string(pelgram_baud_rate) + "\"";
    const std::string element = "<device-description";
    const std::size_t at = yv580.find(element);
    if (at != std::string::npos)
        yv580.insert(at + element.size(), wanted);
    dir.write("lib/yv580.dd", yv580);
    dir.write("lib/yv520.dd", Tev::Testing::read_file(TEV_SOURCE_DIR "/standins/device_library/en/v2/yv520.dd"));
    library.bind(new Tunevo::LibraryManager(StrAsc((dir / "lib").string().c_str())));
}

} // namespace Tev::Rezevud::Testing
