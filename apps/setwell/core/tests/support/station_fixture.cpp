#include "apps/setwell/core/tests/support/station_fixture.h"

#include "foundation/hex_text.h"

namespace Setwell::Testing {

namespace {

std::string hex_of(const std::string& text)
{
    return Tev::hex_text(text.data(), text.size());
}

// A wide text as the server's settings carry it: the count, then UTF-16 big-endian.
std::string wide_hex(const std::string& ascii)
{
    // Eight digits and the closing null. The count is of characters: "4094" becomes 00000004 0034
    // 0030 0039 0034, without the blanks.
    char count[9];
    std::snprintf(count, sizeof count, "%08x", unsigned(ascii.size()));
    std::string hex = count;
    for (char c : ascii) {
        char unit[5];
        // Without the unsigned char cast, a byte above 7f could be sign-extended and overflow the
        // four digits.
        std::snprintf(unit, sizeof unit, "%04x", unsigned(static_cast<unsigned char>(c)));
        hex += unit;
    }
    return hex;
}

std::string narrow_hex(const std::string& text)
{
    char count[9];
    std::snprintf(count, sizeof count, "%08x", unsigned(text.size()));
    return count + hex_of(text);
}

} // namespace

std::string models_dir()
{
    return std::string(TEV_SOURCE_DIR) + "/standins/tunevo_device/models";
}

std::string library_dir()
{
    return std::string(TEV_SOURCE_DIR) + "/standins/device_library/en/v2";
}

std::vector<std::string> station_lines()
{
    const std::string model = models_dir() + "/bz410.json";
    // Setting 55 holds the address in hex, the pelgram lines give it in decimal: 000c on Locked is
    // node 12. Nowhere and Adrift get no node.
    return {
        "map add PelgramServer 40",
        "setting PelgramServer 79 0ffe",
        "map add PelgramPort 36 PelgramServer",
        "map add Ridge 22 PelgramPort",
        "setting Ridge 55 0009",
        "setting Ridge 86 " + wide_hex("4094"),
        "setting Ridge 6 " + narrow_hex("4321"),
        "map add Nowhere 22 PelgramPort",
        "setting Nowhere 55 0000",
        "setting Nowhere 86 " + wide_hex("4094"),
        "map add Adrift 22 PelgramPort",
        "setting Adrift 55 000b",
        "map add Locked 22 PelgramPort",
        "setting Locked 55 000c",
        "setting Locked 86 " + wide_hex("4094"),
        "setting Locked 6 " + narrow_hex("1111"),
        "pelgram router 4094",
        "pelgram node 4094 9 9 100 Ridge",
        "pelgram node 4094 12 9 100 Locked",
        "pelgram setting-hex 4094 9 Model " + hex_of("BZ410 Series"),
        "pelgram setting-hex 4094 9 PelCtrlCodes " + hex_of(" 1 15 16 "),
        "pelgram tunevo 4094 9 " + model,
        "pelgram setting-hex 4094 12 Model " + hex_of("BZ410 Series"),
        "pelgram setting-hex 4094 12 PelCtrlCodes " + hex_of(" 1 15 16 "),
        "pelgram tunevo 4094 12 " + model,
    };
}

} // namespace Setwell::Testing
