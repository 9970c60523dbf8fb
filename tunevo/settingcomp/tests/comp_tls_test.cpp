#include "tunevo/settingcomp/comp_tls.h"

#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

const char* const key_xml = "<tls-private-key name='Key'/>";
const char* const pem_xml = "<tls-certificate name='Certs'/>";
const char* const der_xml = "<tls-certificate name='Certs' requires-der='true'/>";

// Keys and certificates made by openssl once for the whole program.
class TlsMaterial : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Tev::Testing::have_program("openssl"))
            return;
        folder = new Tev::Testing::TempDir;
        auto run = [](const std::vector<std::string>& argv) {
            auto result = Tev::Testing::run_process(argv);
            EXPECT_EQ(result.exit_code, 0) << argv[1] << ": " << result.err;
        };
        std::string dir = folder->str() + "/";
        run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", dir + "pkcs8.pem"});
        run({"openssl", "pkey", "-in", dir + "pkcs8.pem", "-traditional", "-out", dir + "rsa.pem"});
        run({"openssl", "pkcs8", "-topk8", "-in", dir + "pkcs8.pem", "-passout", "pass:secret", "-out", dir + "encrypted.pem"});
        run({"openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", dir + "ec.pem"});
        for (const char* name : {"one", "two"})
            run({"openssl", "req", "-x509", "-key", dir + "ec.pem", "-subj", std::string("/CN=") + name, "-days", "2",
                 "-out", dir + name + ".crt"});
        run({"openssl", "x509", "-in", dir + "one.crt", "-outform", "DER", "-out", dir + "one.der"});
        for (const char* name : {"pkcs8.pem", "rsa.pem", "encrypted.pem", "ec.pem", "one.crt", "two.crt", "one.der"})
            files[name] = Tev::Testing::read_file(dir + name);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        if (files.empty())
            GTEST_SKIP() << "openssl is not installed";
    }

    static inline Tev::Testing::TempDir* folder = nullptr;
    static inline std::map<std::string, std::string> files;
};

TEST_F(TlsMaterial, EveryKindOfKeyPassesThePemCheck)
{
    for (const char* name : {"pkcs8.pem", "rsa.pem", "encrypted.pem", "ec.pem"}) {
        const std::string& pem = files[name];
        SharedPtr<CompBase> key = comp_of(key_xml);
        read_text(*key, "\r\n \n" + pem + "trailing text", false);
        EXPECT_EQ(key->get_formatted().to_string(), pem) << name;   // the block alone, from its first hyphen
        EXPECT_TRUE(key->get_has_changed());
        // The device form: a 16-bit length and the text; read back unchecked.
        std::string bytes = binary_of(*key);
        EXPECT_EQ(bytes.substr(0, 4), Tev::Testing::hex_of(std::string{char(pem.size() >> 8), char(pem.size() & 0xFF)}));
        SharedPtr<CompBase> back = comp_of(key_xml);
        read_binary(*back, bytes);
        EXPECT_EQ(back->get_formatted(), key->get_formatted()) << name;
        SharedPtr<CompBase> from_json = comp_of(key_xml);
        read_json(*from_json, json_of(*key));
        EXPECT_EQ(from_json->get_formatted(), key->get_formatted()) << name;
    }
}

TEST_F(TlsMaterial, CertificatesMatchOpensslsDerAndPemIsReadBackByOpenssl)
{
    SharedPtr<CompBase> certs = comp_of(der_xml);
    read_text(*certs, files["one.crt"] + files["two.crt"], false);
    auto& list = dynamic_cast<TlsCertificate&>(*certs).get_certificates();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Tev::Testing::hex_of(list[0].data(), list[0].length()), Tev::Testing::hex_of(files["one.der"]));

    // With requires-der: each DER as its own item, then a zero length.
    std::string bytes = binary_of(*certs);
    std::string first = Tev::Testing::hex_of(files["one.der"]);
    std::string length = Tev::Testing::hex_of(std::string{char(files["one.der"].size() >> 8), char(files["one.der"].size() & 0xFF)});
    EXPECT_EQ(bytes.substr(0, 4 + first.size()), length + first);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "0000");
    SharedPtr<CompBase> back = comp_of(pem_xml);
    read_binary(*back, bytes);
    EXPECT_EQ(back->get_formatted(), certs->get_formatted());
    // Without it: the PEM text as one item; either form is read.
    SharedPtr<CompBase> pem_kind = comp_of(pem_xml);
    pem_kind->copy_from(*certs);
    SharedPtr<CompBase> from_pem = comp_of(der_xml);
    read_binary(*from_pem, binary_of(*pem_kind));
    EXPECT_EQ(from_pem->get_formatted(), certs->get_formatted());

    // The PEM text we write is read by openssl as the same certificate.
    std::string ours = certs->get_formatted().to_string();
    auto path = folder->write("ours.crt", ours);
    auto result = Tev::Testing::run_process({"openssl", "x509", "-in", path.string(), "-outform", "DER"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(Tev::Testing::hex_of(result.out), first);
    SharedPtr<CompBase> from_json = comp_of(pem_xml);
    read_json(*from_json, json_of(*certs));
    EXPECT_EQ(from_json->get_formatted(), certs->get_formatted());

    // Key text in a certificate component is the wrong kind of PEM file.
    SharedPtr<CompBase> wrong = comp_of(pem_xml);
    Attempt refused = attempt(*wrong, [&](CompBase& x) { read_text(x, files["ec.pem"], false); });
    EXPECT_EQ(refused.text, "wrong type of PEM file");
    EXPECT_TRUE(dynamic_cast<TlsCertificate&>(*wrong).get_certificates().empty());
}

TEST(TlsKeyText, PemStructure)
{
    const std::string body = "MIIBOgIBAAJBAK\r\n";
    struct Case {
        std::string text;
        const char* outcome;   // "stored: <value>" or "refused"
    } cases[] = {
        {"-----begin rsa private key-----\n" + body + "-----END RSA PRIVATE KEY-----\n", "stored"},
        {"-----BEGIN EC PRIVATE KEY-----\r\n" + body + "-----END EC PRIVATE KEY-----", "stored"},   // no final break
        {"-----BEGIN PRIVATE KEY-----\n" + body + "-----END RSA PRIVATE KEY-----\n", "refused"},
        {"-----BEGIN PUBLIC KEY-----\n" + body + "-----END PUBLIC KEY-----\n", "refused"},
        {"x-----BEGIN PRIVATE KEY-----\n", "refused"},
        {"-----BEGIN PRIVATE KEY-----\n" + body, "refused"},
        {"-----BEGIN PRIVATE KEY-----", "refused"},
        {" \r\n\t", "stored"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> key = comp_of(key_xml);
        key->set_formatted("-----BEGIN PRIVATE KEY-----\nold\n-----END PRIVATE KEY-----\n");
        Attempt result = attempt(*key, [&](CompBase& x) { read_text(x, c.text, false); });
        if (std::string(c.outcome) == "refused") {
            EXPECT_EQ(result.kind + ": " + result.text, "invalid_argument: the PEM file has missing footer") << c.text;
        } else {
            EXPECT_EQ(result.kind, "stored") << c.text;
        }
    }
    SharedPtr<CompBase> key = comp_of(key_xml);
    read_text(*key, " \n", false);
    EXPECT_EQ(key->get_formatted().to_string(), "");   // the empty text clears the key
    // The device's bytes are kept as they came, up to a NUL.
    read_binary(*key, "0005616200ffff");
    EXPECT_EQ(key->get_formatted().to_string(), "ab");
    read_binary(*key, "0003787978");
    EXPECT_EQ(binary_of(*key), "0003787978");
    EXPECT_EQ(attempt(*key, [](CompBase& x) { read_binary(x, "ffff61"); }).kind, "read_error");
    EXPECT_EQ(attempt(*key, [](CompBase& x) { read_json(x, "[1]"); }).kind, "bad_cast");
    EXPECT_THROW(key->get_uint4(), InvalidComponentConversion);
    SharedPtr<CompBase> copy = comp_of(key_xml);
    copy->copy_from(*key);
    EXPECT_EQ(copy->get_formatted().to_string(), "xyx");
    copy->copy_from(*comp_of(pem_xml));   // another kind: nothing
    EXPECT_EQ(copy->get_formatted().to_string(), "xyx");
}

TEST(TlsLengths, NothingPastSixteenBitsIsWritten)
{
    // A key of 70000 bytes cannot be taken: its length would not fit.
    std::string long_key = "-----BEGIN PRIVATE KEY-----\n" + std::string(70000, 'A') + "\n-----END PRIVATE KEY-----\n";
    SharedPtr<CompBase> key = comp_of(key_xml);
    Attempt refused = attempt(*key, [&](CompBase& x) { x.set_formatted(long_key.c_str()); });
    EXPECT_EQ(refused.kind, "invalid_argument");
    EXPECT_EQ(key->get_formatted().to_string(), "");
    // Nor a certificate list whose item would pass 65535 bytes.
    std::string block = "-----BEGIN CERTIFICATE-----\n" + std::string(90000, 'A') + "\n-----END CERTIFICATE-----\n";
    for (const char* xml : {pem_xml, der_xml}) {
        SharedPtr<CompBase> certs = comp_of(xml);
        EXPECT_EQ(attempt(*certs, [&](CompBase& x) { read_text(x, block, false); }).kind, "invalid_argument") << xml;
    }
    // 60000 bytes of DER are one item for the device, but too long as PEM text.
    std::string fits = "-----BEGIN CERTIFICATE-----\n" + std::string(80000, 'A') + "\n-----END CERTIFICATE-----\n";
    SharedPtr<CompBase> der = comp_of(der_xml);
    read_text(*der, fits, false);
    EXPECT_EQ(binary_of(*der).substr(0, 4), "ea60");
    EXPECT_EQ(attempt(*comp_of(pem_xml), [&](CompBase& x) { read_text(x, fits, false); }).kind, "invalid_argument");
}

TEST(TlsCertificateText, BlocksAndRefusals)
{
    // 48 DER bytes: one Base64 line of 64 characters, then an empty line.
    std::string der(48, '\x5a');
    std::string base64 = "WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpa";
    std::string block = "-----BEGIN CERTIFICATE-----\n" + base64 + "\r\n\n-----END CERTIFICATE-----\n";
    SharedPtr<CompBase> certs = comp_of(pem_xml);
    read_text(*certs, block, false);
    EXPECT_EQ(text_of(*certs, false), block);
    EXPECT_EQ(Tev::Testing::hex_of(dynamic_cast<TlsCertificate&>(*certs).get_certificates()[0].data(), 48),
              Tev::Testing::hex_of(der));
    // A device item of DER alone, without the ending zero length, is a list of one.
    SharedPtr<CompBase> single = comp_of(der_xml);
    read_binary(*single, "00035a5a5a");
    EXPECT_EQ(dynamic_cast<TlsCertificate&>(*single).get_certificates().size(), 1u);
    EXPECT_EQ(binary_of(*single), "00035a5a5a0000");
    EXPECT_EQ(binary_of(*comp_of(pem_xml)), "0000");
    EXPECT_EQ(attempt(*single, [](CompBase& x) { read_binary(x, "00095a5a"); }).kind, "read_error");

    struct Case {
        std::string text;
        const char* outcome;
    } cases[] = {
        {block + "-----BEGIN CERTIFICATE-----\nWlpa\n", "invalid_argument: a certificate was begun but not finished"},
        {"-----BEGIN PRIVATE KEY-----\nWlpa\n-----END PRIVATE KEY-----\n", "invalid_argument: wrong type of PEM file"},
        {"just text", "invalid_argument: certificates must be PEM encoded"},
        {"", "stored"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> target = comp_of(pem_xml);
        read_text(*target, block, false);
        Attempt result = attempt(*target, [&](CompBase& x) { read_text(x, c.text, false); });
        EXPECT_EQ(result.kind == "stored" ? result.kind : result.kind + ": " + result.text, c.outcome) << c.text;
    }
    EXPECT_NE(json_of(*desc_of(der_xml)).find("\"requires_der\": true"), std::string::npos);
}

} // namespace
