#include "gui/core/address_text.h"

#include "platform/text.h"
#include "transport/winsock.h"

namespace Tev::Gui {

bool check_ipv4_text(std::string_view text, AddressCheck mode)
{
    int dots = 0;
    int digits = 0;   // of the current part
    int value = 0;
    for (char c : text) {
        if (Platform::is_digit(c)) {
            if (++digits > 3)
                return false;
            value = value * 10 + (c - '0');
        } else if (c == '.') {
            if (digits == 0 || ++dots > 3 || value > 255)
                return false;
            digits = 0;
            value = 0;
        } else {
            return false;
        }
    }
    if (value > 255)
        return false;
    // "1.2.3." is no address yet: its last part is still to come.
    return mode == AddressCheck::partial || (dots == 3 && digits > 0);
}

bool check_ipv6_text(std::string_view text, AddressCheck mode)
{
    int groups = 0;
    int digits = 0;   // of the current group
    int double_colons = 0;
    bool after_colon = false;
    bool in_prefix = false;
    int prefix_digits = 0;
    int prefix = 0;
    // The first two and the last two characters of the address before any
    // prefix, white space left out.
    char ends[4] = {0, 0, 0, 0};
    int seen = 0;
    for (char c : text) {
        if (Platform::is_space(static_cast<unsigned char>(c)))
            continue;
        if (!in_prefix && c != '/') {
            if (seen < 2)
                ends[seen] = c;
            ends[2] = ends[3];
            ends[3] = c;
            ++seen;
        }
        if (in_prefix) {
            if (!Platform::is_digit(c) || ++prefix_digits > 3)
                return false;
            prefix = prefix * 10 + (c - '0');
            if (prefix > 128)
                return false;
        } else if (Platform::is_xdigit(c)) {
            if (++digits > 4)
                return false;
            if (digits == 1)
                ++groups;
            after_colon = false;
        } else if (c == ':') {
            if (after_colon && ++double_colons > 1)
                return false;
            after_colon = true;
            digits = 0;
        } else if (c == '/') {
            in_prefix = true;
            after_colon = false;
        } else {
            return false;
        }
        // "::" stands for one group at least.
        if (groups > (double_colons > 0 ? 7 : 8))
            return false;
    }
    if (mode == AddressCheck::partial)
        return true;
    bool lone_colon_first = ends[0] == ':' && ends[1] != ':';
    bool lone_colon_last = ends[3] == ':' && (seen < 2 || ends[2] != ':');
    if (lone_colon_first || lone_colon_last)
        return false;
    return groups == 8 || double_colons == 1;
}

std::optional<std::string> complete_ipv4_text(std::string_view text)
{
    if (!check_ipv4_text(text, AddressCheck::partial))
        return std::nullopt;
    if (text.empty())
        return std::string("0.0.0.0");
    std::string completed(text);
    // At most four rounds: each adds a part, and a fourth part completes.
    while (!check_ipv4_text(completed, AddressCheck::complete)) {
        if (completed.back() != '.')
            completed += '.';
        completed += '0';
    }
    return completed;
}

std::optional<std::string> complete_ipv6_text(std::string_view text)
{
    if (!check_ipv6_text(text, AddressCheck::partial))
        return std::nullopt;
    if (text.empty())
        return std::string("::0");
    return std::string(text);
}

bool any_address_acceptable(std::string_view text)
{
    if (text.empty())
        return true;
    // The classifier reads a C string: an embedded NUL would hide the rest.
    if (text.find('\0') != std::string_view::npos)
        return false;
    std::string typed(text);
    int kind = classify_ip_text(typed.c_str());
    // The classifier takes an empty part ("1.2..3") for a complete address.
    return (kind == 1 && check_ipv4_text(typed, AddressCheck::complete)) || kind == 3;
}

} // namespace Tev::Gui
