#include "foundation/protected_text.h"
#include "foundation/secret_cipher.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/layer_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/env_guard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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

TEST(StoredSecrets, AProtectedFormIsToldFromAnOlderPlainValue)
{
    std::string stored = protect("secret");
    std::string upper = stored;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // A whole block of digits that deciphers to "a", zeros and then "b": not
    // zero padding, so an older plain value of that form.
    const unsigned char gap[8] = {'a', 0, 0, 0, 0, 0, 0, 'b'};
    StrBin enciphered;
    stored_secret_cipher().encrypt(enciphered, gap, 8, false);
    std::string not_padded;
    for (uint4 i = 0; i < enciphered.length(); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", enciphered.data()[i]);
        not_padded += pair;
    }
    struct Case {
        std::string stored;
        std::string read;
        bool protected_form;
    } cases[] = {
        {stored, "secret", true},
        {upper, "secret", true},
        {"", "", false},
        {"1234abcd", "1234abcd", false},                   // hexadecimal, but not a whole block
        {"0123456789abcdeg", "0123456789abcdeg", false},   // a whole block, not all digits
        {"plain password", "plain password", false},
        {not_padded, not_padded, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(is_protected_secret(StrAsc(c.stored.c_str())), c.protected_form);
        Xml::Element element(u"e");
        element.set_attr_str(StrAsc(c.stored.c_str()), u"password");
        EXPECT_EQ(text_of(read_secret(element, u"password")), c.read);
    }
    Xml::Element absent(u"e");
    EXPECT_EQ(text_of(read_secret(absent, u"password")), "");
    EXPECT_FALSE(absent.has_attr(u"password")) << "reading adds nothing";
}

// A plan of two loggers and a network link, every secret set, the loggers
// linked over Ethernet and Wi-Fi and the link to the first logger.
struct SecretPlan {
    Model model;
    TestHost& first = add_host_station(model, host_logger_type, "Station1");
    TestHost& second = add_host_station(model, host_logger_type, "Station2");
    TestHost& link = add_host_station(model, host_link_type, "Station3");
    SecretPlan()
    {
        first.set_name("Logger1");
        second.set_name("Logger2");
        link.set_name("Link");
        first.set_pelgram_encryption_key("key secret");
        first.get_interfaces()[ethernet_at]->set_address("192.168.0.5");
        first.get_interfaces()[ethernet_at]->set_host_name("logger1.example");
        first.wifi()->set_password("wifi secret");
        first.wifi()->set_eap_password("eap secret");
        first.wifi()->set_ssid("Caf\xc3\xa9");
        first.ppp()->set_ppp_values("user", "ppp secret", "ATD1", "CONNECT");
        first.cell()->set_ppp_password("cell secret");
        first.cell()->set_apn("internet");
        first.tcp_of(server_port_base).set_password("tcp secret");
        link_tcp(model, second, wifi_at, first, ethernet_at);
        link_tcp(model, link, 0, first, wifi_at);
    }
};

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
    EXPECT_EQ(text_of(client.format_address(true, true)), "logger1.example:6785");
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

TEST(HostPlanWithoutKey, AnUnreadablePppPasswordKeepsDialAndResponse)
{
    Tev::Testing::EnvGuard env;
    env.set(Tev::StoredSecretKey::file_variable, "/nonexistent/stored-secret.key");
    if (Tev::ProtectedText::available())
        GTEST_SKIP() << "the cipher of this process was keyed by an earlier test";
    auto host = SharedPtr<TestHost>(new TestHost(host_logger_type, 1));
    PPPInterface& ppp = *host->ppp();
    ppp.set_password("former");
    ppp.read_xml(*element_from_text(
        "<interface><PPP username=\"u\" password=\"0123456789abcdef\" dial=\"\" response=\"RING\"/></interface>"));
    EXPECT_TRUE(ppp.is_password_unreadable());
    EXPECT_NE(text_of(ppp.get_password_error()).find("nonexistent"), std::string::npos)
        << "the message names the key file";
    EXPECT_EQ(text_of(ppp.get_password()), "former");
    EXPECT_EQ(text_of(ppp.get_user_name()), "u");
    EXPECT_EQ(text_of(ppp.get_dial()), "") << "read: an empty dial accepts calls";
    EXPECT_EQ(text_of(ppp.get_response()), "RING");
    // The older layout's PPP values on the host element are read alike.
    host->read_xml(*element_from_text("<device name=\"L\" pelgram-address=\"2\"><tcpip-host ppp-user-name=\"v\" "
                                      "ppp-password=\"fedcba9876543210\" ppp-dial=\"ATD2\"/></device>"));
    EXPECT_TRUE(ppp.is_password_unreadable());
    EXPECT_EQ(text_of(ppp.get_password()), "former");
    EXPECT_EQ(text_of(ppp.get_user_name()), "v");
    EXPECT_EQ(text_of(ppp.get_dial()), "ATD2");
    // Other secrets fail the read with the key's message rather than guess.
    auto element = element_from_text("<member><tcp-stack-member server-port=\"6785\" "
                                     "tcp-password=\"0123456789abcdef\"/></member>");
    EXPECT_THROW(host->tcp_of(server_port_base).read_xml(*element), std::exception);
}

} // namespace
