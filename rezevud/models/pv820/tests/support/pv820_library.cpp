/*
 * Builds a variant of the shipped PV820 description by swapping two of its helps for
 * description-url elements, and stores it in a temporary library folder whose path it returns.
 */
#include "rezevud/models/pv820/tests/support/pv820_library.h"

#include <stdexcept>
#include <utility>

namespace Tev::Rezevud::Testing {

std::string write_pv820_outside_helps(const Tev::Testing::TempDir& dir)
{
    std::string text = Tev::Testing::read_file(TEV_SOURCE_DIR "/standins/device_library/en/v2/pv820.dd");
    const std::pair<const char*, const char*> outside[] = {
        {"<description>The minute of the day at which the camera takes its last picture.</description>",
         "<description-url href=\"../en/v2/summary.xsl\"/>"},
        {"<description>The minutes between two pictures (0: one picture a day).</description>",
         "<description-url href=\"/etc/hostname\"/>"}};
    for (const auto& [given, wanted] : outside) {
        const std::size_t at = text.find(given);
        // The match is on exact text, so a reworded shipped description stops the test here
        // instead of leaving its help unreplaced.
        if (at == std::string::npos)
            throw std::logic_error(std::string("the shipped PV820 description lacks ") + given);
        text.replace(at, std::string(given).size(), wanted);
    }
    // From outside/, the href ../en/v2/summary.xsl leads to en/v2/summary.xsl in the same
    // temporary directory.
    dir.write("outside/pv820.dd", text);
    // The file the first help climbs out to is there, to be left unread.
    dir.write("en/v2/summary.xsl", "<xsl:stylesheet version=\"1.0\"/>");
    return (dir / "outside").string();
}

} // namespace Tev::Rezevud::Testing
