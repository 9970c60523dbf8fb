// What the deployment notebook's Network Services page decides without the
// toolkit: its texts, the Pelgram/TCP clients' text form and which client
// rows take input, and the FTP entries' messages.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <span>
#include <vector>

namespace DevKvu {

enum NetworkText : uint4 {
    network_title = 1,
    network_http = 2,
    network_ftp = 3,
    network_telnet = 4,
    network_ping = 5,
    network_edit_user_file = 6,
    network_edit_user_file_help = 7,
    network_ftp_user = 8,
    network_ftp_password = 9,
    network_ftp_confirm = 10,
    network_port = 11,
    network_clients = 12,
    network_address = 13,
    network_client_port = 14,
    network_ftp_user_message = 15,
    network_ftp_password_message = 16,
    network_password_mismatch = 17,
    network_https = 18,
    network_more_clients = 19,
    network_user_file_needs = 21,
};
// The section "DevKvu::NetworkSubPanel".
const Tev::LocalStringLoader& network_strings();

namespace NetworkSubPanelHelpers {

// The page shows this many client rows; a new row's port is the default.
constexpr std::size_t client_rows = 4;
constexpr int4 default_client_port = 6785;

struct client_row {
    StrAsc address;
    int4 port = default_client_port;
};

// The clients setting's text: "(address, port)" per row, one space between,
// stopping before the first row without an address; then the pairs the page
// keeps beyond its rows, so that an edit loses none of them.
StrAsc clients_text(std::span<const client_row> rows, std::span<const client_row> kept = {});

// After an edit of row changed (0 based): each later row takes input exactly
// when the row before it has an address; rows up to the edited one keep
// what they had. filled and enabled have one entry per row.
void update_row_enables(std::span<const bool> filled, std::size_t changed, std::span<bool> enabled);

// The clients of the setting's components split into the page's rows and
// the pairs kept beyond them. An address without its port (an odd count of
// components) takes the default port.
struct client_split {
    std::vector<client_row> rows;   // always client_rows, empty ones at the default
    std::vector<client_row> kept;
};
client_split split_clients(const std::vector<client_row>& pairs);

// The note under the rows when the setting holds more clients than rows:
// empty when it does not.
StrAsc more_clients_note(std::size_t kept);

// The FTP entries' messages (markup) for the notebook's red block.
StrAsc ftp_user_message(const StrAsc& complaint);
StrAsc ftp_password_message(const StrAsc& complaint);
StrAsc ftp_password_mismatch_message();

} // namespace NetworkSubPanelHelpers

} // namespace DevKvu
