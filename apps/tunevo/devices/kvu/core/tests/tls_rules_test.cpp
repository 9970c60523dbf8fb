// The TLS page's labels and its import of PEM files into a component.
#include "apps/tunevo/devices/kvu/core/tls_rules.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace DevKvu;
using namespace DevKvu::TlsSubPanelHelpers;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;
using Tev::Tunevo::SettingComp::CompBase;

namespace {

// Only the PEM structure is checked, so short bodies do: "AAECAwQ=" is five
// bytes once decoded, "AAECAwQFBgc=" eight.
const std::string key_pem = "-----BEGIN PRIVATE KEY-----\nAAECAwQ=\n-----END PRIVATE KEY-----\n";
const std::string two_certificates = "-----BEGIN CERTIFICATE-----\nAAECAwQ=\n-----END CERTIFICATE-----\n"
                                     "-----BEGIN CERTIFICATE-----\nAAECAwQFBgc=\n-----END CERTIFICATE-----\n";
const char* const key_xml = "<tls-private-key name='Key'/>";
const char* const certificate_xml = "<tls-certificate name='Certs'/>";

} // namespace

TEST(KvuTls, LabelsCountTheComponentsBytes)
{
    SharedPtr<CompBase> key = comp_of(key_xml);
    SharedPtr<CompBase> certificate = comp_of(certificate_xml);
    SharedPtr<CompBase> sftp = comp_of(key_xml);
    EXPECT_EQ(key_label(key_length(key.get())).to_string(), "Private key not set");
    EXPECT_EQ(certificate_label(certificates_length(certificate.get())).to_string(), "Certificate not set");
    EXPECT_EQ(sftp_key_label(key_length(sftp.get())).to_string(), "SFTP Private Key not set");

    import_pem(*key, StrAsc(key_pem));
    import_pem(*certificate, StrAsc(two_certificates));
    EXPECT_EQ(key_label(key_length(key.get())).to_string(),
              "Private key set with " + std::to_string(key_pem.size()) + " bytes.");
    EXPECT_EQ(certificate_label(certificates_length(certificate.get())).to_string(), "Certificate set with 13 bytes.");
    EXPECT_EQ(sftp_key_label(40).to_string(), "SFTP Private Key set with 40 bytes.");
    // Another kind of component counts nothing.
    EXPECT_EQ(key_length(certificate.get()), 0u);
    EXPECT_EQ(certificates_length(key.get()), 0u);
    EXPECT_EQ(will_send_label(tls_will_send_certificate, "/tmp/a b.pem").to_string(), "Will send \"/tmp/a b.pem\"");
}

TEST(KvuTls, ARefusedFileLeavesTheComponentAsItWas)
{
    SharedPtr<CompBase> key = comp_of(key_xml);
    import_pem(*key, StrAsc(key_pem));
    key->set_has_changed(false);
    const std::string no_footer = "-----BEGIN PRIVATE KEY-----\nAAECAwQ=\n";
    for (const std::string& content : {no_footer, std::string("not a PEM file\n"), two_certificates}) {
        try {
            import_pem(*key, StrAsc(content));
            ADD_FAILURE() << content << " was taken";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "the PEM file has missing footer") << content;
        }
        EXPECT_EQ(key->get_formatted().to_string(), key_pem);
        EXPECT_FALSE(key->get_has_changed());
    }

    SharedPtr<CompBase> certificate = comp_of(certificate_xml);
    import_pem(*certificate, StrAsc(two_certificates));
    EXPECT_THROW(import_pem(*certificate, StrAsc(key_pem)), std::invalid_argument);
    EXPECT_EQ(certificates_length(certificate.get()), 13u);

    // An empty file empties the key: a change.
    key->set_has_changed(false);
    import_pem(*key, StrAsc());
    EXPECT_EQ(key_length(key.get()), 0u);
    EXPECT_TRUE(key->get_has_changed());

    EXPECT_EQ(import_failed_message("k.pem", "the PEM file has missing footer").to_string(),
              "k.pem was not read: the PEM file has missing footer");
}

TEST(KvuTls, FilesOverOneItemAreRefusedBeforeReading)
{
    EXPECT_TRUE(file_size_allowed(0));
    EXPECT_TRUE(file_size_allowed(65535));
    EXPECT_FALSE(file_size_allowed(65536));
    EXPECT_FALSE(file_size_allowed(uint8(1) << 40));
    EXPECT_EQ(file_too_large_message("big.pem").to_string(), "big.pem was not read: it holds more than 65535 bytes.");
}
