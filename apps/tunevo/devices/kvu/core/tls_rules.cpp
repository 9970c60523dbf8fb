#include "apps/tunevo/devices/kvu/core/tls_rules.h"

#include <sstream>
#include <string>

namespace DevKvu {

namespace {

using Tev::Tunevo::SettingComp::CompBase;
using Tev::Tunevo::SettingComp::TlsCertificate;
using Tev::Tunevo::SettingComp::TlsKey;

const Tev::LocalStringLoader::EnglishRow tls_table[] = {
    {tls_title, "TLS", nullptr},
    {tls_status, "TLS Status:", nullptr},
    {tls_max_connections, "Max TLS Server Connections:", nullptr},
    {tls_set_key, "Set Private &Key", nullptr},
    {tls_clear_key, "Clear Private Key", nullptr},
    {tls_key_not_set, "Private key not set", nullptr},
    {tls_key_set, "Private key set with %1% bytes.", nullptr},
    {tls_key_password, "Private Key Password:", nullptr},
    {tls_set_certificate, "Set &Certificate", nullptr},
    {tls_clear_certificate, "Clear Certificate", nullptr},
    {tls_certificate_not_set, "Certificate not set", nullptr},
    {tls_certificate_set, "Certificate set with %1% bytes.", nullptr},
    {tls_choose_key, "Choose the TLS Private Key", nullptr},
    {tls_choose_certificate, "Choose the Certificate File", nullptr},
    {tls_will_send_key, "Will send \"%1%\"", nullptr},
    {tls_will_send_certificate, "Will send \"%1%\"", nullptr},
    {tls_set_sftp_key, "Set SFTP Private Key", nullptr},
    {tls_clear_sftp_key, "Clear SFTP Private Key", nullptr},
    {tls_sftp_key_not_set, "SFTP Private Key not set", nullptr},
    {tls_sftp_key_set, "SFTP Private Key set with %1% bytes.", nullptr},
    {tls_choose_sftp_key, "Choose SFTP Private Key File", nullptr},
    {tls_will_send_sftp_key, "Will send \"%1%\"", nullptr},
    {tls_sftp_public_key, "SFTP Public Key:", nullptr},
    {tls_import_failed, "%1% was not read: %2%", nullptr},
    {tls_file_too_large, "%1% was not read: it holds more than 65535 bytes.", nullptr},
    {0, nullptr, nullptr},
};

// Plain text: each "%1%" (then "%2%") of the template replaced as it stands.
StrAsc fill(TlsText id, const StrAsc& first, const StrAsc& second = StrAsc())
{
    std::string text(tls_strings().get_string(id).view());
    const std::pair<const char*, const StrAsc*> fillers[] = {{"%1%", &first}, {"%2%", &second}};
    for (const auto& [marker, value] : fillers) {
        const auto at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, 3, std::string(value->view()));
    }
    return StrAsc(text.c_str(), uint4(text.size()));
}

StrAsc count_label(uint4 length, TlsText set, TlsText not_set)
{
    if (length == 0)
        return tls_strings().get_string(not_set);
    return fill(set, StrAsc(std::to_string(length).c_str()));
}

} // namespace

const Tev::LocalStringLoader& tls_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DevKvu::TlsSubPanel", tls_table);
    return *section;
}

namespace TlsSubPanelHelpers {

StrAsc key_label(uint4 length) { return count_label(length, tls_key_set, tls_key_not_set); }
StrAsc certificate_label(uint4 length) { return count_label(length, tls_certificate_set, tls_certificate_not_set); }
StrAsc sftp_key_label(uint4 length) { return count_label(length, tls_sftp_key_set, tls_sftp_key_not_set); }

StrAsc will_send_label(TlsText will_send, const StrAsc& path) { return fill(will_send, path); }

uint4 key_length(const CompBase* key)
{
    const auto* tls_key = dynamic_cast<const TlsKey*>(key);
    return tls_key ? tls_key->get_value().length() : 0;
}

uint4 certificates_length(const CompBase* certificate)
{
    const auto* tls_certificate = dynamic_cast<const TlsCertificate*>(certificate);
    if (!tls_certificate)
        return 0;
    uint4 total = 0;
    for (const StrBin& item : tls_certificate->get_certificates())
        total += item.length();
    return total;
}

bool file_size_allowed(uint8 size) { return size <= Tev::Tunevo::SettingComp::max_tls_item_length; }

StrAsc file_too_large_message(const StrAsc& path) { return fill(tls_file_too_large, path); }

StrAsc import_failed_message(const StrAsc& path, const StrAsc& complaint)
{
    return fill(tls_import_failed, path, complaint);
}

void import_pem(CompBase& target, const StrAsc& content)
{
    Tev::SharedPtr<Tev::Tunevo::SettingComp::DescBase> desc = target.get_desc();
    Tev::SharedPtr<CompBase> scratch = desc->make_component(desc, Tev::SharedPtr<CompBase>());
    std::istringstream in{std::string(content.view())};
    scratch->read_formatted(in, false);
    target.copy_from(*scratch);
    target.set_has_changed(true);
}

} // namespace TlsSubPanelHelpers

} // namespace DevKvu
