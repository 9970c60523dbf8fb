/*
 * Holds the Network Services texts and moves the client list between its setting and the page. On
 * the way in, split_clients fills the fixed rows and sets the surplus aside; on the way out,
 * clients_text writes both parts back as one text. In between, update_row_enables keeps the rows'
 * input state in step with the addresses typed. The message functions wrap a complaint in the text
 * of the entry it belongs to.
 */
#include "apps/tunevo/devices/kvu/core/network_rules.h"

#include "apps/tunevo/devices/kvu/core/deployment_rules.h"

#include <string>

namespace DevKvu {

namespace {

// Each row carries its own number from NetworkText, so a text is tied to that number and not to
// its place here. The row numbered 0 closes the table.
const Tev::LocalStringLoader::EnglishRow network_table[] = {
    {network_title, "Network Services", nullptr},
    {network_http, "HTTP Enabled", nullptr},
    {network_ftp, "FTP Enabled", nullptr},
    {network_telnet, "Telnet Enabled", nullptr},
    {network_ping, "Ping (ICMP) Enabled", nullptr},
    {network_edit_user_file, "Edit .tevpasswd File", nullptr},
    {network_edit_user_file_help,
     "<p>If you click this button, a dialog will be displayed that will show the contents of the\n<tt>CPU:.tevpassd</tt> "
     "file stored in the datalogger.  Within this dialog, you can make changes\nto the accounts in this file.</p>",
     nullptr},
    {network_ftp_user, "FTP User Name:", nullptr},
    {network_ftp_password, "FTP Password:", nullptr},
    {network_ftp_confirm, "Confirm FTP Password:", nullptr},
    {network_port, "Pelgram/TCP Port:", nullptr},
    {network_clients, "Pelgram/TCP Clients", nullptr},
    {network_address, "Address", nullptr},
    {network_client_port, "Port", nullptr},
    {network_ftp_user_message, "FTP User Name: %1%", nullptr},
    {network_ftp_password_message, "FTP Password: %1%", nullptr},
    {network_password_mismatch, "The FTP password does not match its confirmation value.", nullptr},
    {network_https, "HTTPS Enabled", nullptr},
    {network_more_clients, "%1% more clients are kept", nullptr},
    {network_user_file_needs, "The user file cannot be edited without %1%.", nullptr},
    {0, nullptr, nullptr},
};

// The space goes in front of a pair, and only when text already holds something, so the result has
// no leading or trailing space even when the first pair comes from the kept ones.
void append_pair(std::string& text, const NetworkSubPanelHelpers::client_row& row)
{
    if (!text.empty())
        text += ' ';
    text += '(';
    text += row.address.view();
    text += ", ";
    text += std::to_string(row.port);
    text += ')';
}

} // namespace

// Built on the first call and never deleted, so the reference stays valid until the program ends,
// static destruction included.
const Tev::LocalStringLoader& network_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DevKvu::NetworkSubPanel", network_table);
    return *section;
}

namespace NetworkSubPanelHelpers {

StrAsc clients_text(std::span<const client_row> rows, std::span<const client_row> kept)
{
    std::string text;
    for (const client_row& row : rows) {
        // Ends the rows at the first gap: with addresses a, none, b only a is written from the
        // rows. The kept pairs below follow without this test.
        if (row.address.empty())
            break;
        append_pair(text, row);
    }
    for (const client_row& row : kept)
        append_pair(text, row);
    return StrAsc(text.c_str(), uint4(text.size()));
}

// With filled {true, false, true, false} and changed 0, rows 1, 2 and 3 become true, false, true.
// An edit of the last row changes nothing, and the shorter span sets the limit.
void update_row_enables(std::span<const bool> filled, std::size_t changed, std::span<bool> enabled)
{
    const std::size_t rows = std::min(filled.size(), enabled.size());
    for (std::size_t row = changed + 1; row < rows; ++row)
        enabled[row] = filled[row - 1];
}

// Six pairs give four rows and two kept; one pair gives that row and three default ones.
client_split split_clients(const std::vector<client_row>& pairs)
{
    client_split split;
    split.rows.assign(client_rows, client_row());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i < client_rows)
            split.rows[i] = pairs[i];
        else
            split.kept.push_back(pairs[i]);
    }
    return split;
}

StrAsc more_clients_note(std::size_t kept)
{
    if (kept == 0)
        return StrAsc();
    return page_message(network_strings().get_string(network_more_clients), StrAsc(std::to_string(kept).c_str()));
}

StrAsc ftp_user_message(const StrAsc& complaint)
{
    return page_message(network_strings().get_string(network_ftp_user_message), complaint);
}

StrAsc ftp_password_message(const StrAsc& complaint)
{
    return page_message(network_strings().get_string(network_ftp_password_message), complaint);
}

// Goes through ftp_password_message, so the mismatch appears behind the same "FTP Password:" lead
// as other password complaints.
StrAsc ftp_password_mismatch_message()
{
    return ftp_password_message(network_strings().get_string(network_password_mismatch));
}

} // namespace NetworkSubPanelHelpers

} // namespace DevKvu
