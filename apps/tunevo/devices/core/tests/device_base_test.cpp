/*
 * Tests DeviceBase through its public answers: those taken from a description, the model names a
 * customisation element lets through, link codes, and the clients asked before a disconnect; the
 * palette icon size is checked beside them. Descriptions come from real XML files, which read_desc
 * writes into a temporary folder and set_description then binds to the device. The tables that
 * bind a description build a new device for each row, because a cleared terminal flag or a changed
 * model name outlasts the call that caused it.
 */
#include "apps/tunevo/devices/core/device_base.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace Tev;
using namespace Tev::Tunevo;

namespace {

// UTF-8, so that results compare with plain literals and print readably when a check fails.
std::string narrow(const StrUni& text) { return text.to_utf8().c_str(); }

// A description read from a one-file folder.
SharedPtr<DeviceDesc> read_desc(const Testing::TempDir& dir, const std::string& root_attributes,
                                const std::string& body = std::string())
{
    // The attributes are pasted into the root element unchanged, so a caller must pass well-formed
    // XML with its own quotes. The file name is fixed: two descriptions that are to exist side by
    // side need two folders.
    const auto path = dir.write("dev.dd", "<?xml version=\"1.0\"?>\n<device-description " + root_attributes +
                                              ">" + body + "</device-description>\n");
    SharedPtr<DeviceDesc> desc(new DeviceDesc(path.string().c_str(), dir.str().c_str()));
    return desc;
}

SharedPtr<Xml::Element> customisation(const std::string& xml)
{
    SharedPtr<Xml::Element> element(new Xml::Element(u"control"));
    std::istringstream in(xml);
    element->input(in);
    return element;
}

// A disconnect client with a fixed answer. It counts the plain question and the one on confirm
// separately, so a test can check who was asked, and by which route, besides the overall result.
class Client : public DeviceHelpers::DisconnectQueryType {
public:
    explicit Client(bool answer) : answer(answer) {}
    bool may_disconnect_on_confirm(DeviceBase&) override { ++confirm_asked; return answer; }
    bool may_disconnect(DeviceBase&) override { ++asked; return answer; }
    bool answer;
    int asked = 0;
    int confirm_asked = 0;
};

} // namespace

TEST(DeviceBase, WithoutADescriptionEveryDescriptionAnswerHasItsDefault)
{
    DeviceBase device;
    EXPECT_EQ("", narrow(device.get_model_name()));
    EXPECT_EQ("", narrow(device.get_category()));
    EXPECT_EQ("", narrow(device.get_description()));
    EXPECT_EQ("TCP Password", narrow(device.get_network_password_title()));
    EXPECT_FALSE(device.supports_network_config());
    EXPECT_FALSE(device.supports_encryption());
    EXPECT_FALSE(device.supports_pelgram_encryption());
    EXPECT_FALSE(device.is_pelgram_config());
    EXPECT_FALSE(device.allows_network_os());
    EXPECT_FALSE(device.has_default_summaries());
    // Without a description, the configuration protocol and the terminal are taken as present,
    // while the network, encryption and pelgram answers above are false.
    EXPECT_TRUE(device.has_config_protocol());
    EXPECT_TRUE(device.get_terminal());
    EXPECT_EQ("", std::string(device.get_icon_file().c_str()));
    EXPECT_TRUE(device.needs_description());
}

TEST(DeviceBase, DescriptionDrivenAnswers)
{
    struct Row {
        const char* name;
        std::string attributes;
        std::string model;
        std::string description;
        std::string category;
        std::string password_title;
        bool network;
        bool encryption;
        bool pelgram;
        bool pelgram_encryption;
        bool config_protocol;
        bool terminal;
    };
    // The rows pin down the fallbacks. An empty present-model-no counts as absent, and a missing
    // description or category gives the model number. The password title needs both network-config
    // and a text that is not empty: N2 lacks the first and N3 the second, so both give TCP
    // Password. The two pelgram answers come from separate attributes, so P1 has the protocol
    // without the encryption and E1 the reverse.
    const Row rows[] = {
        {"model number only", "model-no=\"KV9\"", "KV9", "KV9", "KV9", "TCP Password", false, false, false, false, true, true},
        {"present name wins", "model-no=\"KV9\" present-model-no=\"KV9 Pro\" description=\"A logger\" category=\"Loggers\"",
         "KV9 Pro", "A logger", "Loggers", "TCP Password", false, false, false, false, true, true},
        {"empty present name falls back", "model-no=\"KV9\" present-model-no=\"\"", "KV9", "KV9", "KV9", "TCP Password",
         false, false, false, false, true, true},
        {"network with its title", "model-no=\"N1\" network-config=\"true\" network-config-password-title=\"Network Key\"",
         "N1", "N1", "N1", "Network Key", true, false, false, false, true, true},
        {"title without network config is unused", "model-no=\"N2\" network-config-password-title=\"Key\"", "N2", "N2", "N2",
         "TCP Password", false, false, false, false, true, true},
        {"network with an empty title", "model-no=\"N3\" network-config=\"true\" network-config-password-title=\"\"", "N3",
         "N3", "N3", "TCP Password", true, false, false, false, true, true},
        {"encryption flags", "model-no=\"E1\" supports-encryption=\"true\" supports-pelgram-encryption=\"true\"", "E1",
         "E1", "E1", "TCP Password", false, true, false, true, true, true},
        {"pelgram protocol", "model-no=\"P1\" config-protocol=\"pelgram\"", "P1", "P1", "P1", "TCP Password", false, false,
         true, false, true, true},
        {"no config protocol", "model-no=\"X1\" config-protocol=\"none\"", "X1", "X1", "X1", "TCP Password", false, false,
         false, false, false, true},
        {"no terminal", "model-no=\"T1\" supports-terminal=\"false\"", "T1", "T1", "T1", "TCP Password", false, false, false,
         false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the device and so destroyed after it: the folder is there for as long as
        // the device holds the description read from it.
        Testing::TempDir dir;
        DeviceBase device;
        device.set_description(read_desc(dir, row.attributes));
        EXPECT_EQ(row.model, narrow(device.get_model_name()));
        EXPECT_EQ(row.description, narrow(device.get_description()));
        EXPECT_EQ(row.category, narrow(device.get_category())) << "the library gives the model number when no category is named";
        EXPECT_EQ(row.password_title, narrow(device.get_network_password_title()));
        EXPECT_EQ(row.network, device.supports_network_config());
        EXPECT_EQ(row.encryption, device.supports_encryption());
        EXPECT_EQ(row.pelgram, device.is_pelgram_config());
        EXPECT_EQ(row.pelgram_encryption, device.supports_pelgram_encryption());
        EXPECT_EQ(row.config_protocol, device.has_config_protocol());
        EXPECT_EQ(row.terminal, device.get_terminal());
    }
}

TEST(DeviceBase, TheTerminalFlagOnceFalseStaysFalse)
{
    Testing::TempDir off_dir;
    Testing::TempDir on_dir;
    DeviceBase device;
    device.set_description(read_desc(off_dir, "model-no=\"T1\" supports-terminal=\"false\""));
    // This description does not name the attribute, which on a new device leaves the terminal on.
    // Here the answer stays false, so it is not worked out afresh from the latest description.
    device.set_description(read_desc(on_dir, "model-no=\"T1\""));
    EXPECT_FALSE(device.get_terminal());
}

TEST(DeviceBase, TheIconPathLiesUnderTheDescriptionsFolder)
{
    Testing::TempDir dir;
    DeviceBase device;
    device.set_description(read_desc(dir, "model-no=\"KV9\" icon=\"kv9/icon.png\""));
    const std::string icon = device.get_icon_file().c_str();
    // The folder and the file name are looked for separately, so the check does not depend on the
    // separators between them.
    EXPECT_NE(std::string::npos, icon.find(dir.str())) << icon;
    EXPECT_NE(std::string::npos, icon.find("icon.png")) << icon;
}

TEST(DeviceBase, CustomisationIncludesAndRenamesOnlyItsModels)
{
    struct Row {
        const char* name;
        const char* xml;  // empty: no customisation
        bool included;
        std::string model;
    };
    // Models match without regard to case, and the child's element name does not matter, as the a
    // and b elements show. A match without a present name takes the model text as the
    // customisation spells it, hence kv2700 in small letters. Without a match the name stays as it
    // was.
    const Row rows[] = {
        {"no customisation offers all", "", true, "KV2700"},
        {"present name shown", "<control><device model=\"KV2700\" present=\"Acme 27\"/></control>", true, "Acme 27"},
        {"model without present keeps the name", "<control><device model=\"kv2700\"/></control>", true, "kv2700"},
        {"no matching child hides the type", "<control><device model=\"KV9\" present=\"Nine\"/></control>", false,
         "KV2700"},
        {"first match in document order", "<control><a model=\"KV2700\" present=\"First\"/><b model=\"KV2700\" present=\"Second\"/></control>",
         true, "First"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Testing::TempDir dir;
        DeviceBase device;
        device.set_description(read_desc(dir, "model-no=\"KV2700\""));
        // An empty xml text becomes a null element, which is how no customisation is passed.
        const auto element = *row.xml ? customisation(row.xml) : SharedPtr<Xml::Element>();
        // This call also does the renaming, so the model name has to be read after it.
        EXPECT_EQ(row.included, device.is_included(element));
        EXPECT_EQ(row.model, narrow(device.get_model_name()));
        // Once bound, the type stays included under its new name.
        if (row.included && *row.xml) {
            // By now the device may be called Acme 27, which no child lists as a model. Comparing
            // the children with the shown name would hide the type on this second call.
            EXPECT_TRUE(device.is_included(element));
        }
    }
}

TEST(DeviceBase, IconsAreScaledFrom120To32Pixels)
{
    struct Row {
        int width, height, shown_width, shown_height;
    };
    // Each side is scaled by 32/120 on its own and the fraction dropped: 119 gives 31.7 and is
    // shown as 31, and 3 gives 0.8 and is shown as 0. At 240 by 120 the icon stays twice as wide
    // as high.
    const Row rows[] = {{120, 120, 32, 32}, {119, 119, 31, 31}, {240, 120, 64, 32}, {0, 0, 0, 0}, {3, 3, 0, 0}};
    for (const auto& row : rows) {
        const auto size = palette_icon_size(row.width, row.height);
        EXPECT_EQ(row.shown_width, size.width) << row.width;
        EXPECT_EQ(row.shown_height, size.height) << row.height;
    }
}

TEST(DeviceBase, LinkCodesStartAtTheRootPort)
{
    DeviceBase device;
    // A device with nothing set up answers with a single code, and the argument alone changes it
    // from 11 to 23.
    EXPECT_EQ(std::vector<uint4>{11}, device.get_link_codes(false));
    EXPECT_EQ(std::vector<uint4>{23}, device.get_link_codes(true));
}

TEST(DeviceBase, DisconnectClientsAreKeptOnceAndDroppedWhenDead)
{
    DeviceBase device;
    Client agrees(true);
    device.add_disconnect_client(&agrees);
    // The second add of the same client must have no effect; the count of 1 after one query shows
    // it.
    device.add_disconnect_client(&agrees);
    EXPECT_TRUE(device.query_disconnect_clients());
    EXPECT_EQ(1, agrees.asked);

    // Kept on the heap so that it can be destroyed midway while the device still has it
    // registered.
    auto refuses = std::make_unique<Client>(false);
    Client after(true);
    device.add_disconnect_client(refuses.get());
    device.add_disconnect_client(&after);
    EXPECT_FALSE(device.query_disconnect_clients());
    EXPECT_EQ(0, after.asked) << "the first refusal ends the visit";
    EXPECT_FALSE(device.query_disconnect_clients_on_confirm());
    EXPECT_EQ(1, refuses->confirm_asked);

    // A client destroyed without removing itself is skipped and dropped.
    refuses.reset();
    // The device does not own its clients but must not call one that is gone. With the refusal
    // gone the rest agree, and the client behind it is asked for the first time.
    EXPECT_TRUE(device.query_disconnect_clients());
    EXPECT_EQ(1, after.asked);

    device.remove_disconnect_client(&after);
    // Removing a client that is no longer registered must do nothing. Its count stays at 1 in the
    // query that follows.
    device.remove_disconnect_client(&after);
    EXPECT_TRUE(device.query_disconnect_clients());
    EXPECT_EQ(1, after.asked);
}
