// The TLS page's labels and its import of PEM files into a component.
#include "apps/tunevo/devices/kvu/core/tls_rules.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

// The PEM files made once with openssl (fixtures/pem/make_pem_fixtures.sh).
std::string pem_fixture(const std::string& name)
{
    std::ifstream in(TEV_SOURCE_DIR "/apps/tunevo/devices/kvu/core/tests/fixtures/pem/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(KvuTls, RealKeysAndCertificatesFromOpensslAreTakenAndBadFilesRefused)
{
    // Every kind of key the page offers: traditional RSA and EC, PKCS #8 and
    // encrypted PKCS #8; the label counts the file's bytes.
    for (const char* name : {"rsa_key.pem", "ec_key.pem", "pkcs8_key.pem", "encrypted_pkcs8_key.pem"}) {
        SharedPtr<CompBase> key = comp_of(key_xml);
        const std::string content = pem_fixture(name);
        ASSERT_NO_THROW(import_pem(*key, StrAsc(content))) << name;
        EXPECT_EQ(key_label(key_length(key.get())).to_string(),
                  "Private key set with " + std::to_string(content.size()) + " bytes.")
            << name;
        EXPECT_TRUE(key->get_has_changed()) << name;
    }

    // Certificates count their DER bytes; a file of two their sum.
    auto certificate_bytes = [](const char* name) {
        SharedPtr<CompBase> certificate = comp_of(certificate_xml);
        import_pem(*certificate, StrAsc(pem_fixture(name)));
        return certificates_length(certificate.get());
    };
    const uint4 one = certificate_bytes("certificate.pem");
    const uint4 second = certificate_bytes("second_certificate.pem");
    EXPECT_GT(one, 0u);
    EXPECT_GT(second, 0u);
    EXPECT_EQ(certificate_bytes("two_certificates.pem"), one + second);
    EXPECT_EQ(certificate_label(one + second).to_string(),
              "Certificate set with " + std::to_string(one + second) + " bytes.");

    struct Refusal {
        const char* file;
        const char* component;
        std::string text;
    } refusals[] = {
        {"key_without_footer.pem", key_xml, "the PEM file has missing footer"},
        {"not_pem.txt", key_xml, "the PEM file has missing footer"},
        {"certificate.pem", key_xml, "the PEM file has missing footer"},
        {"not_pem.txt", certificate_xml, "certificates must be PEM encoded"},
        {"pkcs8_key.pem", certificate_xml, "wrong type of PEM file"},
    };
    for (const Refusal& r : refusals) {
        SharedPtr<CompBase> target = comp_of(r.component);
        target->set_has_changed(false);
        const std::string before = target->get_formatted().to_string();
        try {
            import_pem(*target, StrAsc(pem_fixture(r.file)));
            ADD_FAILURE() << r.file << " was taken";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), r.text) << r.file;
        }
        EXPECT_EQ(target->get_formatted().to_string(), before) << r.file << ": nothing half stored";
        EXPECT_FALSE(target->get_has_changed()) << r.file;
    }

    // An empty file empties the key; a file over one item is refused before it is read.
    SharedPtr<CompBase> key = comp_of(key_xml);
    import_pem(*key, StrAsc(pem_fixture("rsa_key.pem")));
    import_pem(*key, StrAsc(pem_fixture("empty.pem")));
    EXPECT_EQ(key_length(key.get()), 0u);
    EXPECT_FALSE(file_size_allowed(pem_fixture("oversized.pem").size()));
    EXPECT_TRUE(file_size_allowed(pem_fixture("two_certificates.pem").size()));
}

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
