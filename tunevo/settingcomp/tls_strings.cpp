/*
 * Holds the English texts of the key and certificate refusals and hands them to the shared
 * library's string sections. Both accessors supply the two tables before looking up their section,
 * so a caller needs no start-up call first, and supply_texts has to bear being run repeatedly.
 */
#include "tunevo/settingcomp/tls_strings.h"

#include "foundation/veyratools_strings.h"

namespace Tev::Tunevo::SettingComp::TlsStrings {

namespace {

// Texts 2 to 4 of the key are not raised here; they stay for the string files.
const LocalStringLoader::EnglishRow key_english[] = {
    {key_missing_footer, "the PEM file has missing footer", nullptr},
    {key_missing_encryption, "the PEM file is missing the encryption specification", nullptr},
    {key_encryption_unsupported, "the encryption specified is not supported by this device", nullptr},
    {key_not_rsa, "an RSA private key PEM file not specified", nullptr},
    {0, nullptr, nullptr},
};

// Numbering starts at 1 here as it does for the key, so a text is identified by section and number
// together. The zero row closes the table.
const LocalStringLoader::EnglishRow certificate_english[] = {
    {certificate_unfinished, "a certificate was begun but not finished", nullptr},
    {certificate_wrong_pem_type, "wrong type of PEM file", nullptr},
    {certificate_not_pem, "certificates must be PEM encoded", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

// The same names serve for supplying and for fetching; a differing spelling would look in another
// section.
const char* const key_section_name = "Tev::Tunevo::SettingComp::TlsKey";
const char* const certificate_section_name = "Tev::Tunevo::SettingComp::TlsCertificate";

void supply_texts()
{
    Veyratools::supply_texts(key_section_name, key_english);
    Veyratools::supply_texts(certificate_section_name, certificate_english);
}

LocalStringLoader& key_section()
{
    supply_texts();
    return Veyratools::section(key_section_name);
}

LocalStringLoader& certificate_section()
{
    supply_texts();
    return Veyratools::section(certificate_section_name);
}

} // namespace Tev::Tunevo::SettingComp::TlsStrings
