#include "foundation/protected_text.h"
#include "foundation/secret_cipher.h"
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/layer_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/env_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

std::string protect(const char* text)
{
    return text_of(encode_protected_text(StrUni(text, true)));
}

// The bytes enciphered by the cipher, as the stored form's digits.
std::string enciphered_digits(const Blowfish& cipher, const void* bytes, uint4 length)
{
    StrBin enciphered;
    cipher.encrypt(enciphered, bytes, length, false);
    std::string digits;
    for (uint4 i = 0; i < enciphered.length(); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", enciphered.data()[i]);
        digits += pair;
    }
    return digits;
}

// The protected form of the text under another installation's key.
std::string protect_under(const Blowfish& cipher, const std::string& text)
{
    return enciphered_digits(cipher, text.data(), uint4(text.size()));
}

// Deciphers a stored form with the cipher: the text up to the padding.
std::string decipher_with(const Blowfish& cipher, const std::string& digits)
{
    StrBin bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        unsigned char byte = static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16));
        bytes.append(&byte, 1);
    }
    StrBin plain;
    cipher.decrypt(plain, bytes.data(), bytes.length(), false);
    std::string text(reinterpret_cast<const char*>(plain.data()), plain.length());
    return text.substr(0, text.find('\0'));
}

// A key of another installation (this process's is TESTKEY1 or the user's).
const Blowfish& other_key()
{
    static const Blowfish cipher("OTHERKY2", 8);
    return cipher;
}

TEST(StoredSecrets, AProtectedFormIsReadOnlyWhenItVerifiesAndKeptAsReadOtherwise)
{
    Tev::Testing::TestSecretKey key;
    std::string stored = protect("secret");
    std::string upper = stored;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // A whole block that deciphers to "a", zeros and then "b": not zero
    // padding, so no text of this key.
    const unsigned char gap[8] = {'a', 0, 0, 0, 0, 0, 0, 'b'};
    std::string not_padded = enciphered_digits(stored_secret_cipher(), gap, 8);
    // Text with a control character, which no one types.
    std::string control = protect("a\tb");
    std::string foreign = protect_under(other_key(), "secret");
    ASSERT_NE(foreign, stored);
    struct Case {
        std::string stored;
        std::string value;
        std::string kept;
        bool protected_form;
    } cases[] = {
        {stored, "secret", "", true},
        {upper, "secret", "", true},
        {"", "", "", false},
        {"1234abcd", "1234abcd", "", false},                   // hexadecimal, but not a whole block
        {"0123456789abcdeg", "0123456789abcdeg", "", false},   // a whole block, not all digits
        {"plain password", "plain password", "", false},
        {not_padded, "", not_padded, true},
        {control, "", control, true},
        {foreign, "", foreign, true},                          // another installation's key
        {"0123456789ABCDEF", "", "0123456789ABCDEF", true},    // kept as it stands, case and all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(has_protected_form(StrAsc(c.stored.c_str())), c.protected_form);
        Xml::Element element(u"e");
        element.set_attr_str(StrAsc(c.stored.c_str()), u"password");
        StoredSecret read = read_secret(element, u"password");
        EXPECT_EQ(text_of(read.value), c.value);
        EXPECT_EQ(text_of(read.kept), c.kept);
        EXPECT_EQ(read.is_unreadable(), !c.kept.empty());
        // Written back: a kept text unchanged, a value protected.
        Xml::Element written(u"e");
        write_secret(written, u"password", read);
        std::string again = text_of(written.get_attr_str(u"password").to_utf8());
        EXPECT_EQ(again, !c.kept.empty() ? c.kept : c.value.empty() ? "" : protect(c.value.c_str()));
    }
    Xml::Element absent(u"e");
    EXPECT_TRUE(read_secret(absent, u"password").is_empty());
    EXPECT_FALSE(absent.has_attr(u"password")) << "reading adds nothing";
}

TEST(StoredSecrets, APagesEmptyTextLeavesAnUnreadableSecretAndAnyOtherReplacesIt)
{
    StoredSecret unreadable;
    unreadable.kept = "0123456789abcdef";
    StoredSecret plain;
    plain.set("old");
    struct Case {
        const StoredSecret& current;
        const char* text;
        const char* value;
        const char* kept;
    } cases[] = {
        {unreadable, "", "", "0123456789abcdef"},
        {unreadable, "typed", "typed", ""},
        {plain, "", "", ""},
        {plain, "typed", "typed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StoredSecret after = page_secret(c.current, c.text);
        EXPECT_EQ(text_of(after.value), c.value);
        EXPECT_EQ(text_of(after.kept), c.kept);
    }
}

// A plan of two loggers and a network link, every secret set, the loggers
// linked over Ethernet and Wi-Fi and the link to the first logger.
// Without secrets, the plan writes without a stored-secret key.
struct SecretPlan {
    Model model;
    TestHost& first = add_host_station(model, host_logger_type, "Station1");
    TestHost& second = add_host_station(model, host_logger_type, "Station2");
    TestHost& link = add_host_station(model, host_link_type, "Station3");
    explicit SecretPlan(bool with_secrets = true)
    {
        first.set_name("Logger1");
        second.set_name("Logger2");
        link.set_name("Link");
        auto secret = [&](const char* text) { return StrAsc(with_secrets ? text : ""); };
        first.set_pelgram_encryption_key(secret("key secret"));
        first.get_interfaces()[ethernet_at]->set_address("192.168.0.5");
        first.get_interfaces()[ethernet_at]->set_host_name("logger1.example");
        first.wifi()->set_password(secret("wifi secret"));
        first.wifi()->set_eap_password(secret("eap secret"));
        first.wifi()->set_ssid("Caf\xc3\xa9");
        first.ppp()->set_ppp_values("user", secret("ppp secret"), "ATD1", "CONNECT");
        first.cell()->set_ppp_password(secret("cell secret"));
        first.cell()->set_apn("internet");
        first.tcp_of(server_port_base).set_password(secret("tcp secret"));
        link_tcp(model, second, wifi_at, first, ethernet_at);
        link_tcp(model, link, 0, first, wifi_at);
    }
};

// Where a plan keeps secrets: element name and attribute.
const std::pair<const char16_t*, const char16_t*> secret_places[] = {
    {u"device", u"pelgram-encryption-key"}, {u"wifi", u"password"}, {u"wifi", u"eap-password"},
    {u"PPP", u"password"}, {u"cell", u"ppp-password"}, {u"tcp-stack-member", u"tcp-password"},
    {u"tcpip-host", u"ppp-password"},
};

// Calls visit for each secret attribute of the element and its children, in
// document order.
void for_each_secret(Xml::Element& element, const std::function<void(Xml::Element&, const char16_t*)>& visit)
{
    for (const auto& [name, attribute] : secret_places)
        if (element.get_name() == StrUni(name) && element.has_attr(attribute))
            visit(element, attribute);
    for (auto& child : element)
        for_each_secret(*child, visit);
}

// The secrets of a plan written under another installation's key.
struct ForeignSecrets {
    std::vector<std::string> forms;    // the attributes' texts, in document order
    std::vector<std::string> plain;    // what each stands for
};

// Every secret attribute of the plan text set to a secret protected under
// another installation's key: attributes that held one text (a TCP server's
// and its clients' password) get one secret, as such a plan has them.
ForeignSecrets give_foreign_secrets(std::string& text, const Blowfish& other)
{
    auto root = element_from_text(text);
    ForeignSecrets out;
    std::map<std::string, std::string> secret_of;
    for_each_secret(*root, [&](Xml::Element& element, const char16_t* attribute) {
        std::string before = text_of(element.get_attr_str(attribute).to_utf8());
        auto found = secret_of.try_emplace(before, "foreign secret " + std::to_string(secret_of.size() + 1)).first;
        out.plain.push_back(found->second);
        out.forms.push_back(protect_under(other, found->second));
        element.set_attr_str(StrAsc(out.forms.back().c_str()), attribute);
    });
    std::ostringstream written;
    root->output(written, true, 0, true, false);
    text = written.str();
    return out;
}

// The secret attributes' texts in document order.
std::vector<std::string> stored_secrets(const std::string& text)
{
    auto root = element_from_text(text);
    std::vector<std::string> found;
    for_each_secret(*root, [&](Xml::Element& element, const char16_t* attribute) {
        found.push_back(text_of(element.get_attr_str(attribute).to_utf8()));
    });
    return found;
}

// What a user does around the secrets: every device's pages applied as they
// were shown (the secrets' fields left as they are), a network renamed.
void edit_around_the_secrets(Model& model, TestHost& first)
{
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices()) {
            std::vector<PropertyOwnerBase*> owners;
            device->get_property_owners(owners);
            for (PropertyOwnerBase* owner : owners) {
                Xml::Element snapshot(u"properties");
                owner->write_properties(snapshot);
                owner->read_properties(snapshot);
            }
        }
    first.wifi()->set_ssid("Other network");
}

std::vector<std::string> texts_of(const std::vector<StrAsc>& list)
{
    std::vector<std::string> out;
    for (const StrAsc& item : list)
        out.push_back(text_of(item));
    return out;
}

TestHost& first_host(const PlanRead& read)
{
    return dynamic_cast<TestHost&>(*read.model->get_stations()[0]->get_devices()[0]);
}

const char* const secrets[] = {"key secret", "wifi secret", "eap secret", "ppp secret", "cell secret", "tcp secret"};

TEST(HostPlan, APlanHoldsNoSecretInClearAndReadsEachBack)
{
    SecretPlan plan;
    std::string text = plan_text(plan.model);
    for (const char* secret : secrets)
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    PlanRead read = read_text(text);
    const auto& stations = read.model->get_stations();
    ASSERT_EQ(stations.size(), 3u);
    auto& first = dynamic_cast<TestHost&>(*stations[0]->get_devices()[0]);
    auto& second = dynamic_cast<TestHost&>(*stations[1]->get_devices()[0]);
    EXPECT_EQ(text_of(first.get_pelgram_encryption_key()), "key secret");
    EXPECT_EQ(text_of(first.wifi()->get_password()), "wifi secret");
    EXPECT_EQ(text_of(first.wifi()->get_eap_password()), "eap secret");
    EXPECT_EQ(text_of(first.wifi()->get_ssid()), "Caf\xc3\xa9");
    EXPECT_EQ(text_of(first.ppp()->get_password()), "ppp secret");
    EXPECT_EQ(text_of(first.cell()->get_ppp_password()), "cell secret");
    EXPECT_EQ(text_of(first.tcp_of(server_port_base).get_password()), "tcp secret");
    // The links came back with their counts and addresses.
    EXPECT_EQ(first.get_interfaces()[ethernet_at]->get_link_count(), 1u);
    EXPECT_EQ(first.get_interfaces()[wifi_at]->get_link_count(), 1u);
    TcpStackMember& client = second.tcp_of(client_port_base + int4(wifi_at));
    // The link that calls the first host too cannot look names up: every
    // caller is given its address, as its page says.
    EXPECT_EQ(text_of(client.format_address(true)), "192.168.0.5:6785");
    EXPECT_EQ(text_of(client.get_password()), "tcp secret");
    // And the plan writes again as it read.
    EXPECT_EQ(plan_text(*read.model), text);
}

TEST(HostPlan, PlainValuesOfAnOlderPlanReadAsThoseTexts)
{
    SecretPlan plan;
    std::string text = plan_text(plan.model);
    // Every protected form of the plan replaced by a plain value.
    const char* plain[] = {"old key", "old wifi", "old eap", "old ppp", "old cell", "old tcp"};
    for (std::size_t i = 0; i < std::size(secrets); ++i) {
        // Every copy: the TCP password stands on both ends of its link.
        std::string stored = "\"" + protect(secrets[i]) + "\"";
        ASSERT_NE(text.find(stored), std::string::npos) << secrets[i];
        for (auto at = text.find(stored); at != std::string::npos; at = text.find(stored, at))
            text.replace(at, stored.size(), std::string("\"") + plain[i] + "\"");
    }
    PlanRead read = read_text(text);
    auto& first = dynamic_cast<TestHost&>(*read.model->get_stations()[0]->get_devices()[0]);
    EXPECT_EQ(text_of(first.get_pelgram_encryption_key()), "old key");
    EXPECT_EQ(text_of(first.wifi()->get_password()), "old wifi");
    EXPECT_EQ(text_of(first.wifi()->get_eap_password()), "old eap");
    EXPECT_EQ(text_of(first.ppp()->get_password()), "old ppp");
    EXPECT_EQ(text_of(first.cell()->get_ppp_password()), "old cell");
    EXPECT_EQ(text_of(first.tcp_of(server_port_base).get_password()), "old tcp");
    // Saved again, they are protected.
    std::string again = plan_text(*read.model);
    for (const char* value : plain)
        EXPECT_EQ(again.find(value), std::string::npos) << value;
}

TEST(HostPlan, APlanOfOlderAndDamagedFormsReads)
{
    // The fuzz target's seed: older layouts, plain secrets, -1 choices, a
    // value no list carries, an address that is no address.
    std::ifstream in(TEV_SOURCE_DIR "/rezevud/fuzz/seeds/host_plan.xml");
    std::stringstream text;
    text << in.rdbuf();
    register_host_test_types();
    PlanRead read = read_text(text.str());
    const auto& stations = read.model->get_stations();
    ASSERT_EQ(stations.size(), 3u);
    auto& first = dynamic_cast<TestHost&>(*stations[0]->get_devices()[0]);
    auto& second = dynamic_cast<TestHost&>(*stations[1]->get_devices()[0]);
    EXPECT_EQ(first.wifi()->get_configuration(), -1);
    EXPECT_EQ(text_of(first.wifi()->get_eap_password()), "1234abcd");
    EXPECT_EQ(first.cell()->get_on_duration(), 50);
    EXPECT_EQ(first.ppp()->get_address_value(), 0u);
    EXPECT_EQ(text_of(first.ppp()->get_response()), "") << "absent in its element";
    EXPECT_EQ(text_of(second.get_interfaces()[ethernet_at]->get_address()), "10.0.0.2");
    EXPECT_EQ(text_of(second.ppp()->get_dial()), "ATD1");
    // The client took the server's password and its port on the join.
    TcpStackMember& client = second.tcp_of(client_port_base + int4(wifi_at));
    EXPECT_EQ(text_of(client.get_password()), "plain tcp");
    EXPECT_EQ(client.get_port(), 6785);
    EXPECT_TRUE(first.has_tcp_server_link());
    EXPECT_FALSE(first.clients_resolve_host_names()) << "the link cannot look names up";
}

TEST(HostPlan, SecretsUnderAnotherInstallationsKeyOutliveAnEditAndASave)
{
    Tev::Testing::TestSecretKey key;
    ASSERT_NE(protect_under(other_key(), "x"), protect("x")) << "the process has a key of its own";
    SecretPlan plan;
    std::string text = plan_text(plan.model);
    // Every device's: the first's key, Wi-Fi, EAP, PPP, cellular and TCP
    // server passwords, the clients' TCP passwords, and what the others
    // would hold.
    ForeignSecrets foreign = give_foreign_secrets(text, other_key());
    const std::vector<std::string>& forms = foreign.forms;
    ASSERT_GE(forms.size(), 8u);

    PlanRead read = read_text(text);
    TestHost& first = first_host(read);
    for (const StoredSecret* secret :
         {&first.get_stored_encryption_key(), &first.wifi()->get_stored_password(),
          &first.wifi()->get_stored_eap_password(), &first.ppp()->get_stored_password(),
          &first.cell()->get_stored_ppp_password(), &first.tcp_of(server_port_base).get_stored_password()}) {
        EXPECT_TRUE(secret->is_unreadable());
        EXPECT_EQ(text_of(secret->value), "") << "never a guess";
    }
    EXPECT_EQ(texts_of(read.unreadable_secrets),
              (std::vector<std::string>{"Station1:Logger1", "Station2:Logger2", "Station3:Link"}));

    edit_around_the_secrets(*read.model, first);
    std::string saved = plan_text(*read.model);
    EXPECT_NE(saved.find("Other network"), std::string::npos) << "the edit was saved";
    std::vector<std::string> stored = stored_secrets(saved);
    EXPECT_EQ(stored, forms) << "saved as they were read";
    // Read back under the other key, every secret is its own.
    ASSERT_EQ(stored.size(), forms.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(decipher_with(other_key(), stored[i]), foreign.plain[i]);

    // A secret typed again replaces its kept form, under this key; the
    // others stay.
    first.wifi()->set_password("typed");
    std::vector<std::string> retyped = stored_secrets(plan_text(*read.model));
    ASSERT_EQ(retyped.size(), forms.size());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (retyped[i] != forms[i])
            differing.push_back(i);
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_EQ(retyped[differing[0]], protect("typed"));
}

TEST(HostPlanWithoutKey, APlanOfProtectedSecretsOpensAndSavesThemUnchanged)
{
    Tev::Testing::TestSecretKey no_key(false);
    if (Tev::ProtectedText::available())
        GTEST_SKIP() << "the cipher of this process was keyed by an earlier test";
    SecretPlan plan(false);
    std::string text = plan_text(plan.model);
    std::vector<std::string> forms = give_foreign_secrets(text, other_key()).forms;
    ASSERT_GE(forms.size(), 8u);
    PlanRead read;
    ASSERT_NO_THROW(read = read_text(text));
    EXPECT_EQ(texts_of(read.unreadable_secrets),
              (std::vector<std::string>{"Station1:Logger1", "Station2:Logger2", "Station3:Link"}));
    TestHost& first = first_host(read);
    EXPECT_EQ(text_of(first.ppp()->get_dial()), "ATD1") << "the values beside a secret are read";
    edit_around_the_secrets(*read.model, first);
    std::string saved;
    ASSERT_NO_THROW(saved = plan_text(*read.model));
    EXPECT_EQ(stored_secrets(saved), forms);

    // The older layout's PPP values on the host element are read alike.
    auto host = SharedPtr<TestHost>(new TestHost(host_logger_type, 1));
    host->read_xml(*element_from_text("<device name=\"L\" pelgram-address=\"2\"><tcpip-host ppp-user-name=\"v\" "
                                      "ppp-password=\"fedcba9876543210\" ppp-dial=\"ATD2\"/></device>"));
    EXPECT_TRUE(host->ppp()->is_password_unreadable());
    EXPECT_EQ(text_of(host->ppp()->get_stored_password().kept), "fedcba9876543210");
    EXPECT_EQ(text_of(host->ppp()->get_user_name()), "v");
    EXPECT_EQ(text_of(host->ppp()->get_dial()), "ATD2");
    EXPECT_TRUE(host->has_unreadable_secret());
}

} // namespace
