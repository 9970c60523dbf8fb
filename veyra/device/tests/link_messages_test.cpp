// The link messages getter against the stand-in server, over TCP and in
// process: the records in the message's order, an empty list, failures with
// an empty list, and answers whose records run short of their count.
#include "veyra/device/link_messages.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Veyra::Device::LinkWfMessages;
using Veyra::Device::LinkWfMessagesGetter;
using Veyra::Device::LinkWfMessagesGetterClient;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;

namespace {

// Keeps the whole list for the field checks and puts its size into the event text, so one string
// comparison covers outcome and count: "complete 1 of 3" is a success with three records,
// "complete 0 of 0" a failure that handed over none.
class LinkLogClient : public LinkWfMessagesGetterClient, public Heard {
public:
    void on_complete(LinkWfMessagesGetter*, uint4 outcome, const LinkWfMessages& messages) override
    {
        heard_messages = messages;
        add("complete " + std::to_string(outcome) + " of " + std::to_string(messages.size()));
    }
    LinkWfMessages heard_messages;
};

class LinkLog : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }

    // The log size is taken before the start, so a caller can pass it to await_bodies and look
    // only at what this transaction added. The wait is checked with EXPECT because gtest's ASSERT
    // macros return without a value and do not compile in a function that returns one.
    std::size_t fetch(LinkWfMessagesGetter& getter, LinkLogClient& client)
    {
        getter.set_device_name(u"logger");
        std::size_t before = log().size();
        getter.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, 1));
        return before;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, LinkLog, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

std::string utf8_of(const StrUni& text)
{
    StrAsc bytes = text.to_utf8();
    return std::string(bytes.c_str(), bytes.length());
}

} // namespace

TEST_P(LinkLog, RecordsInTheMessagesOrder)
{
    LinkLogClient empty;
    LinkWfMessagesGetter getter;
    std::size_t before = fetch(getter, empty);
    EXPECT_EQ(empty.events, std::vector<std::string>{"complete 1 of 0"});
    EXPECT_EQ(await_bodies("in", 1027, before).at(0), u4_hex(1));

    // The times run 5000000000, 1000, 3000, so sorting by time would put link_up first. The first
    // one also exceeds 4294967295 and would not survive a cut to 32 bits.
    script({"link-message logger 2 5000000000 port_failed 0a0b", "link-message logger 0 1000 link_up",
            "link-message logger 1 3000 retry_süd ff"});
    LinkLogClient client;
    fetch(getter, client);
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 of 3"});
    const LinkWfMessages& heard = client.heard_messages;
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(utf8_of(heard[0].text), "port_failed");
    EXPECT_EQ(heard[0].time.get_count(), 5000000000LL);
    EXPECT_EQ(heard[0].severity, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(heard[0].detail.data()), heard[0].detail.length()),
              "\x0a\x0b");
    EXPECT_EQ(utf8_of(heard[1].text), "link_up") << "not sorted by time";
    EXPECT_EQ(heard[1].time.get_count(), 1000);
    // link_up was scripted without a detail field, which arrives as a length of zero.
    EXPECT_EQ(heard[1].detail.length(), 0u);
    EXPECT_EQ(utf8_of(heard[2].text), "retry_süd");
    EXPECT_EQ(heard[2].severity, 1u);
    EXPECT_EQ(getter.get_transaction_state(), 0u);
}

TEST_P(LinkLog, FailuresAndAnswersCutShort)
{
    // An answer that ends inside its records is heard as "0 of 0", not as a shorter list: the
    // client gets the full list or nothing.
    struct LinkLogRow {
        const char* what;
        std::vector<std::string> script;
        std::string heard;
    } rows[] = {
        {"device not defined", {"fault 114 outcome 0"}, "complete 4 of 0"},
        {"device session lost", {"fault 1027 close 3"}, "complete 3 of 0"},
        {"records cut short of their count",
         {"link-message logger 0 1 first", "link-message logger 0 2 second", "fault 1027 truncate 40"},
         "complete 0 of 0"},
        {"answer cut before its count", {"fault 1027 truncate 6"}, "complete 0 of 0"},
    };
    for (const LinkLogRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        LinkLogClient client;
        LinkWfMessagesGetter getter;
        fetch(getter, client);
        // fetch returns at the first event, so this wait is what lets the comparison below catch a
        // second completion.
        nothing_more();
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard});
    }
}

TEST_P(LinkLog, ACountBeyondTheBytesReservesNothing)
{
    // The server's own answer is held back, so the one sent by hand below is what ends the
    // transaction.
    script({"fault 1027 drop"});
    LinkLogClient client;
    LinkWfMessagesGetter getter;
    getter.set_device_name(u"logger");
    std::size_t before = log().size();
    getter.start(&client, &owner);
    // The request has to be in the log first: the answer is addressed with the session number the
    // getter holds by then.
    ASSERT_EQ(await_bodies("in", 1027, before).size(), 1u);
    // A count of four thousand million records and none of them.
    script({"send " + std::to_string(getter.get_device_session_no()) + " 1028 " + u4_hex(1) + "ffffffff"});
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 0 of 0"});
}

TEST_P(LinkLog, StartChecks)
{
    LinkWfMessagesGetter getter;
    getter.set_device_name(u"logger");
    // A null client is passed over without an exception, and the same getter can still be started
    // afterwards.
    getter.start(nullptr, &owner);
    EXPECT_EQ(getter.get_transaction_state(), 0u) << "no live client: nothing starts";
    LinkLogClient client;
    getter.start(&client, &owner);
    EXPECT_THROW(getter.start(&client, &owner), Veyra::ClientBase::exc_invalid_state);
    // The refused second start leaves the first one running, so its completion still arrives.
    ASSERT_TRUE(await_events(client.events, 1));
}
