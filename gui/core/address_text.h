// The checks and completions of typed IP address text behind the address
// fields (gui/address_ctrls.h). Texts are 8-bit; any byte outside the rules
// (a letter where digits go, a pasted non-ASCII character) makes a text
// invalid.
//
// A partial check asks whether the text can still become an address as the
// user goes on typing; a complete check whether it is one.
//
// IPv4: up to four parts of at most three decimal digits, each below 256,
// separated by dots; no empty part before a dot. Complete: three dots and a
// last part with digits.
//
// IPv6: groups of at most four hex digits separated by ":", at most one "::",
// at most eight groups (seven beside a "::", which stands for one group at
// least), then optionally "/" and a prefix length of 0 to 128; white space is
// skipped anywhere. Complete: eight groups or a "::", and no lone ":" at
// either end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tev::Gui {

enum class AddressCheck { partial, complete };

bool check_ipv4_text(std::string_view text, AddressCheck mode);
// The lenient test of an IPv4 field's text (MyIpAddressCtrl::is_valid, and
// the pages that list their invalid fields): the partial check, so an empty
// or partly typed address passes.
inline bool ipv4_field_text_valid(std::string_view text) { return check_ipv4_text(text, AddressCheck::partial); }
bool check_ipv6_text(std::string_view text, AddressCheck mode);

// What the IPv4 field makes of its text when it loses the focus: a partial
// text filled up with ".0" parts until complete ("192.168" gives
// "192.168.0.0", "10." gives "10.0.0.0", "" gives "0.0.0.0"); nullopt for a
// text that fails the partial check (the field beeps and keeps it).
std::optional<std::string> complete_ipv4_text(std::string_view text);

// The same for the IPv6 field: an empty text becomes "::0"; any other text
// that passes the partial check stays as typed; nullopt when it fails.
std::optional<std::string> complete_ipv6_text(std::string_view text);

// Whether the field that takes either kind accepts the text on leaving:
// empty, or a complete IPv4 or IPv6 address as Tev::classify_ip_text says
// (an IPv4 one passing the complete check above as well).
bool any_address_acceptable(std::string_view text);

} // namespace Tev::Gui
