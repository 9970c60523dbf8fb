/*
 * Holds the Datalogger page's English texts and the small decisions built on them. The texts are
 * reached through one shared loader made on first use. From it one function fills a setting's
 * component into the refusal text, while the confirmation check only answers text ids, which its
 * caller has to look up in the same loader.
 */
#include "apps/tunevo/devices/kvu/core/datalogger_rules.h"

#include <string>

namespace DevKvu {

using Tev::LocalStringLoader;

namespace {

const LocalStringLoader::EnglishRow datalogger_table[] = {
    {datalogger_title, "Datalogger", nullptr},
    {datalogger_serial_number, "Serial Number:", nullptr},
    {datalogger_os_version, "OS Version:", nullptr},
    {datalogger_station_name, "Station Name:", nullptr},
    {datalogger_pelgram_address, "Pelgram Address:", nullptr},
    {datalogger_security_code_1, "Security Code 1:", nullptr},
    {datalogger_security_code_2, "Security Code 2:", nullptr},
    {datalogger_security_code_3, "Security Code 3:", nullptr},
    {datalogger_key, "Pelgram Encryption Key:", nullptr},
    {datalogger_key_confirm, "Pelgram Encryption Key Confirm:", nullptr},
    {datalogger_security_box, "Pelgram Security", nullptr},
    {datalogger_key_mismatch, "<p>The Pelgram Encryption Key value does not match its confirmation value.</p>",
     nullptr},
    {datalogger_password, "Pelgram/TCP Password:", nullptr},
    {datalogger_password_confirm, "Confirm Pelgram/TCP Password:", nullptr},
    {datalogger_password_mismatch, "<p>The Pelgram/TCP Password value does not match its confirmation value.</p>",
     nullptr},
    {datalogger_value_refused, "This datalogger does not accept that value for %1%; its previous value is kept.",
     nullptr},
    {0, nullptr, nullptr},
};

// Compares exactly, so "abc" differs from "Abc" and from "abc" with a trailing space.
bool differ(const StrAsc& a, const StrAsc& b) { return a.view() != b.view(); }

} // namespace

const LocalStringLoader& datalogger_strings()
{
    // The loader is never deleted, so the returned reference stays valid even while other static
    // objects are destroyed at exit.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevKvu::DatalogegrSubPanel", datalogger_table);
    return *section;
}

StrAsc refused_value_message(const StrAsc& component)
{
    std::string text(datalogger_strings().get_string(datalogger_value_refused).view());
    const auto at = text.find("%1%");
    // Only the first placeholder is replaced, and a text without one is returned unchanged. The
    // component goes in as it is, without escaping for markup.
    if (at != std::string::npos)
        text.replace(at, 3, std::string(component.view()));
    return StrAsc(text.c_str(), uint4(text.size()));
}

std::vector<uint4> confirmation_mismatches(const DataloggerConfirmations& fields)
{
    std::vector<uint4> texts;
    // A setting the logger lacks is skipped whatever its fields hold, and two empty fields match.
    // Key "a1" confirmed as "A1" gives {12} when the passwords agree.
    if (fields.has_key && differ(fields.key, fields.key_confirm))
        texts.push_back(datalogger_key_mismatch);
    if (fields.has_password && differ(fields.password, fields.password_confirm))
        texts.push_back(datalogger_password_mismatch);
    return texts;
}

} // namespace DevKvu
