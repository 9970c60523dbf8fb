// Pelgram messages: their bytes, their descriptions, which types need
// encryption, and the hexadecimal record checksum.
#include "veyra/pelgram/pelgram_message.h"

#include "foundation/hex_text.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using Tev::Pelgram::Bmp5Message;
using Tev::Pelgram::Message;
using Tev::Pelgram::PelCtrlMessage;

namespace {

// Covers the whole body from its first byte, whatever the read index, so the type and transaction
// bytes come first: type 9 with no payload gives 0900.
std::string body_hex(Message& message)
{
    return Tev::hex_text(message.get_storage(), message.length());
}

// Pairs what describe returned with what it wrote, since the tests check the two separately.
struct Description {
    bool result;
    std::string text;
};

Description describe(Message& message)
{
    std::ostringstream out;
    bool result = message.describe(out);
    return {result, out.str()};
}

// Closes one quoted field and opens the next. The text itself begins and ends without a quote, so
// the expected strings are built from bare fields joined by this.
const char* const sep = "\",\"";

} // namespace

TEST(PelgramMessage, NewMessagesHoldTwoZeroBytesAndReadAfterThem)
{
    PelCtrlMessage pelctrl;
    Bmp5Message bmp5;
    // The casts give the braced list one element type; pointers to two different derived classes
    // would not deduce to one.
    for (Message* message : {static_cast<Message*>(&pelctrl), static_cast<Message*>(&bmp5)}) {
        EXPECT_EQ(message->length(), 2u);
        EXPECT_EQ(message->get_read_index(), 2u);
        // Length and read index both stand at 2, just after the type and transaction bytes, which
        // leaves 2 - 2 = 0 bytes to read.
        EXPECT_EQ(message->whats_left(), 0u);
        EXPECT_EQ(message->get_message_type(), 0);
        EXPECT_EQ(message->get_transaction_no(), 0);
        EXPECT_EQ(message->get_send_class(), 0);
        EXPECT_EQ(message->get_source_address(), 0);
        EXPECT_EQ(message->get_destination_address(), 0);
    }
    EXPECT_EQ(pelctrl.get_protocol(), Message::protocol_pelctrl);
    EXPECT_EQ(bmp5.get_protocol(), Message::protocol_bmp5);
    // The type is written as two hexadecimal digits, the transaction number and addresses in
    // decimal.
    EXPECT_EQ(describe(pelctrl).text, std::string("src: 0") + sep + "dest: 0" + sep + "proto: PelCtrl" + sep +
                                          "type: 0x00" + sep + "tran: 0");
}

TEST(PelgramMessage, TypeTransactionAndPayloadAreTheBodyBytes)
{
    PelCtrlMessage message;
    message.set_message_type(0x0F);
    message.set_transaction_no(3);
    message.add_uint2(0x1234);
    message.add_uint4(0xA1B2C3D4);
    message.add_byte(0x7F);
    // Values go in with the high byte first: 0x1234 becomes 12 34. Two control bytes and 2 + 4 + 1
    // of payload make nine bytes, or eighteen digits.
    EXPECT_EQ(body_hex(message), "0f031234a1b2c3d47f");
    // Adding does not move the read index, so the first read still begins at byte 2 and the values
    // come back in the order they were added.
    EXPECT_EQ(message.read_uint2(), 0x1234);
    EXPECT_EQ(message.read_uint4(), 0xA1B2C3D4u);

    // A copy shares the bytes and keeps every header value.
    message.set_send_class(2);
    message.set_source_address(4094);
    message.set_destination_address(7);
    PelCtrlMessage copy(message);
    // The write goes through the copy and is read back through the original, which could not see
    // it if the bytes had been duplicated.
    copy.set_message_type(0x10);
    EXPECT_EQ(message.get_message_type(), 0x10);
    EXPECT_EQ(copy.get_send_class(), 2);
    EXPECT_EQ(copy.get_source_address(), 4094);
    EXPECT_EQ(copy.get_destination_address(), 7);
    EXPECT_EQ(copy.get_created_at(), message.get_created_at());
}

TEST(PelgramMessage, DescriptionsByProtocol)
{
    PelCtrlMessage pelctrl;
    pelctrl.set_message_type(15);
    pelctrl.set_transaction_no(3);
    pelctrl.set_source_address(4094);
    pelctrl.set_destination_address(1);
    Description d = describe(pelctrl);
    EXPECT_FALSE(d.result);
    EXPECT_EQ(d.text, std::string("src: 4094") + sep + "dest: 1" + sep + "proto: PelCtrl" + sep + "type: 0x0f" +
                          sep + "tran: 3");

    struct ProtocolRow {
        int4 protocol;
        uint1 type;
        std::string text;
        bool result;
    };
    // Only BMP5 with type 0xA1 returns true. The same type under PelCtrl and the neighbouring type
    // 0xA0 under BMP5 show that both conditions are needed. Datagram, encrypted and unknown
    // protocols show neither type nor transaction.
    const ProtocolRow rows[] = {
        {Message::protocol_bmp5, 0xA1, std::string("proto: BMP5") + sep + "type: 0xa1" + sep + "tran: 200", true},
        {Message::protocol_bmp5, 0xA0, std::string("proto: BMP5") + sep + "type: 0xa0" + sep + "tran: 200", false},
        {Message::protocol_pelctrl, 0xA1, std::string("proto: PelCtrl") + sep + "type: 0xa1" + sep + "tran: 200",
         false},
        {Message::protocol_datagram, 0xA1, "proto: datagram", false},
        {Message::protocol_encrypted, 0xA1, "proto: encrypted", false},
        {4, 0xA1, "proto: unknown", false},
        {-1, 0xA1, "proto: unknown", false},
    };
    for (const ProtocolRow& row : rows) {
        // One class serves all rows because set_protocol replaces the protocol it was made with;
        // the text thus follows the stored value, not the class.
        Bmp5Message message;
        message.set_protocol(row.protocol);
        message.set_message_type(row.type);
        // 200 and the source address 65535 lie above the signed 8-bit and 16-bit ranges, so a
        // signed reading would print them as negative numbers.
        message.set_transaction_no(200);
        message.set_source_address(65535);
        Description got = describe(message);
        EXPECT_EQ(got.text, std::string("src: 65535") + sep + "dest: 0" + sep + row.text) << row.protocol;
        EXPECT_EQ(got.result, row.result) << row.protocol;
    }
}

TEST(PelgramMessage, ShortBodyIsDescribedAsEmpty)
{
    // A message made with a shorter header has no room for its type byte.
    Message message(0);
    Description d = describe(message);
    EXPECT_FALSE(d.result);
    // The header fields are still written and the protocol is PelCtrl by default; the word empty
    // stands where type and transaction would be.
    EXPECT_EQ(d.text, std::string("src: 0") + sep + "dest: 0" + sep + "proto: PelCtrl" + sep + "empty");
}

TEST(PelgramMessage, EncryptedTypes)
{
    PelCtrlMessage pelctrl;
    Bmp5Message bmp5;
    std::string secret_types;
    // The counter is wider than a byte on purpose: a one-byte counter would go from 255 back to 0
    // and the loop would never end.
    for (unsigned type = 0; type < 256; ++type) {
        pelctrl.set_message_type(uint1(type));
        bmp5.set_message_type(uint1(type));
        if (pelctrl.needs_encryption())
            secret_types += std::to_string(type) + " ";
        EXPECT_TRUE(bmp5.needs_encryption()) << type;
    }
    // The second half of the list is the first with 128 added: 7 gives 135, 19 gives 147. The top
    // bit of the type therefore does not alter the answer.
    EXPECT_EQ(secret_types, "7 8 15 16 17 18 19 135 136 143 144 145 146 147 ");
    EXPECT_FALSE(Message().needs_encryption());
}

TEST(HexRecord, DigitValues)
{
    EXPECT_EQ(Tev::Pelgram::hex_digit_value('0'), 0);
    EXPECT_EQ(Tev::Pelgram::hex_digit_value('9'), 9);
    EXPECT_EQ(Tev::Pelgram::hex_digit_value('A'), 10);
    EXPECT_EQ(Tev::Pelgram::hex_digit_value('f'), 15);
    // Mostly the characters just outside the accepted ranges: the slash precedes 0, the colon
    // follows 9, and G and g follow F and f.
    for (char bad : {'g', 'G', ':', ' ', '\0', '/'}) {
        try {
            Tev::Pelgram::hex_digit_value(bad);
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining characters are still tried.
            ADD_FAILURE() << int(bad);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid hexadecimal character");
        }
    }
}

TEST(HexRecord, ChecksumAndValidity)
{
    const char* record = ":0300300002337A1E";
    // The 15 characters are the colon and seven pairs: 03 + 00 + 30 + 00 + 02 + 33 + 7A = E2, and
    // 100 - E2 = 1E, all in hexadecimal.
    EXPECT_EQ(Tev::Pelgram::hex_record_checksum(record, 15), 0x1E);
    // Without the colon, and with the length cutting a pair in half.
    EXPECT_EQ(Tev::Pelgram::hex_record_checksum("0300300002337A", 14), 0x1E);
    // The length takes in the 1 of the last pair but not its second digit; the lone digit is
    // ignored and the sum is still E2.
    EXPECT_EQ(Tev::Pelgram::hex_record_checksum(":0300300002337A1", 16), 0x1E);
    // A sum of zero gives 0 and not 0x100, as the result is kept to one byte.
    EXPECT_EQ(Tev::Pelgram::hex_record_checksum(":00000000", 9), 0);
    // FF + 01 is 0x100, whose low byte is 0, so the carry is dropped before the checksum is
    // formed.
    EXPECT_EQ(Tev::Pelgram::hex_record_checksum(":FF01", 5), 0);
    EXPECT_THROW(Tev::Pelgram::hex_record_checksum(":03X0", 5), std::invalid_argument);

    struct RecordRow {
        const char* text;
        bool valid;
    };
    // Each row goes in with its full length, the last pair being the checksum to compare.
    // Lower-case digits are accepted.
    const RecordRow rows[] = {
        {":0300300002337A1E", true},
        {":0300300002337a1e", true},
        {":0300300002337A1F", false},
        {":1300300002337A1E", false},
        {":0300300002337B1E", false},
        {"0300300002337A1E0", false},   // no colon
        {":1E", false},                  // too short to hold a checksum after data
        {":", false},
        {":00000000", true},
        {":03003000023G7A1E", false},   // a bad digit is false, not an exception
        {":0300300002337A1Z", false},
    };
    for (const RecordRow& row : rows)
        EXPECT_EQ(Tev::Pelgram::hex_record_is_valid(row.text, uint4(std::strlen(row.text))), row.valid) << row.text;
    // Changing any digit makes the example invalid.
    std::string good = ":0300300002337A1E";
    // Starts at 1 to leave the colon alone. Changing one digit moves the sum by less than 256 and
    // never by 0, so it cannot cancel out in a single byte.
    for (std::size_t i = 1; i < good.size(); ++i) {
        std::string changed = good;
        // A digit that is already 5 becomes 6, so the record really differs on each pass.
        changed[i] = changed[i] == '5' ? '6' : '5';
        EXPECT_FALSE(Tev::Pelgram::hex_record_is_valid(changed.c_str(), uint4(changed.size()))) << changed;
    }
}

namespace {

// Puts the tick count at a chosen value for the rest of the test.
class TickAt {
public:
    // Runs even when a failed ASSERT leaves the test early, so a shifted clock does not reach the
    // tests that follow.
    ~TickAt() { Tev::Platform::set_tick_offset(0); }
    void place(uint4 tick)
    {
        // The old offset is removed first because tick_count would include it. With a true count
        // of 5000 shown as 1000000, placing 1005000 without this would yield an offset of only
        // 5000.
        Tev::Platform::set_tick_offset(0);
        // Computed in signed 64 bits, as the wanted tick may lie below the present count and the
        // difference is then negative.
        Tev::Platform::set_tick_offset(std::int64_t(tick) - std::int64_t(Tev::Platform::tick_count()));
    }
};

} // namespace

TEST(PelgramMessageCopy, KeepsTheHeaderButCountsItsOwnAge)
{
    TickAt tick;
    tick.place(1000000);
    PelCtrlMessage source;
    source.set_message_type(0x0F);
    source.set_transaction_no(9);
    source.add_uint2(0xBEEF);
    source.set_send_class(2);
    source.set_source_address(4094);
    source.set_destination_address(17);
    // 5 s after a tick read once the source exists (a busy machine may have
    // let the clock move on before it was made).
    const uint4 made_by = Tev::Platform::tick_count();
    tick.place(made_by + 5000);

    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "bytes copied" : "bytes shared");
        Message copy(source, 0, deep);
        EXPECT_EQ(copy.get_send_class(), 2);
        EXPECT_EQ(copy.get_protocol(), Message::protocol_pelctrl);
        EXPECT_EQ(copy.get_source_address(), 4094);
        EXPECT_EQ(copy.get_destination_address(), 17);
        EXPECT_EQ(body_hex(copy), "0f09beef");
        // The limit leaves room for a slow machine, yet stays well below the 5000 an inherited
        // creation time would give.
        EXPECT_LT(copy.get_age(), 1000u) << "its own age starts at the copy";
        EXPECT_GE(source.get_age(), 5000u) << "the source keeps its own";
        copy.set_message_type(0x10);
        EXPECT_EQ(source.get_message_type(), deep ? 0x0F : 0x10);
        // Undoes the write, which in the shared pass went through to the source; the deep pass
        // expects 0x0F there again.
        source.set_message_type(0x0F);
    }
    // The plain copy is the same message handed on: its age is the source's.
    Message same(source);
    EXPECT_EQ(same.get_created_at(), source.get_created_at());
}

TEST(PelgramMessageCopy, FromReceivedBytes)
{
    unsigned char bytes[] = {0x0F, 0x03, 0x12, 0x34};
    Message owned(bytes, 4, Message::body_header_length);
    Message rented(bytes, 4, Message::body_header_length, false);
    // Changed after both messages were made, so only the one reading the array in place can
    // notice. That one needs the array to outlive it.
    bytes[0] = 0x22;
    EXPECT_EQ(owned.get_message_type(), 0x0F) << "a copy of the bytes";
    EXPECT_EQ(rented.get_message_type(), 0x22) << "the caller's bytes";
    EXPECT_EQ(owned.get_transaction_no(), 3);
    EXPECT_EQ(owned.read_uint2(), 0x1234) << "reading starts after the header";
    EXPECT_EQ(owned.get_protocol(), Message::protocol_pelctrl);
    EXPECT_EQ(owned.get_send_class(), 0);
    EXPECT_EQ(owned.get_source_address(), 0);
    EXPECT_LT(owned.get_age(), 1000u);
    // One byte cannot hold the two-byte header, so construction itself fails.
    EXPECT_THROW(Message(bytes, 1, Message::body_header_length), Stream::WriteException);
}

TEST(PelgramMessageCopy, ControlMessageOverAReceivedOne)
{
    unsigned char bytes[] = {0x0F, 0x03, 0x12, 0x34};
    // The received message treats either the first two bytes or none as its header. The control
    // message must read the same type, transaction and payload in both cases.
    for (uint4 received_header : {Message::body_header_length, 0u}) {
        SCOPED_TRACE(received_header);
        Message received(bytes, 4, received_header);
        received.set_source_address(17);
        received.set_destination_address(4094);
        received.set_send_class(2);
        PelCtrlMessage control(received);
        EXPECT_EQ(control.get_message_type(), 0x0F);
        EXPECT_EQ(control.get_transaction_no(), 3);
        EXPECT_EQ(control.read_uint2(), 0x1234) << "the payload follows the two control bytes";
        EXPECT_EQ(control.get_source_address(), 17);
        EXPECT_EQ(control.get_destination_address(), 4094);
        EXPECT_EQ(control.get_send_class(), 2);
        EXPECT_TRUE(control.needs_encryption()) << "type 15 is judged as a control message";
        control.set_transaction_no(4);
        EXPECT_EQ(received.get_transaction_no(), 4) << "the bytes are shared";
    }
}

TEST(PelgramMessageCopy, Bmp5MessagesOfATypeAndOverAnotherMessage)
{
    Bmp5Message typed(9);
    EXPECT_EQ(typed.get_protocol(), Message::protocol_bmp5);
    EXPECT_EQ(body_hex(typed), "0900") << "the type first, then a zero transaction";
    EXPECT_EQ(typed.get_read_index(), 2u);

    TickAt tick;
    tick.place(1000000);
    PelCtrlMessage control;
    control.set_message_type(0x0F);
    control.add_uint2(0xBEEF);
    control.set_source_address(17);
    const uint4 made_by = Tev::Platform::tick_count();
    tick.place(made_by + 5000);
    // Made 5 seconds after its source, so an age under a second can only come from a creation time
    // of its own.
    Bmp5Message over(control);
    EXPECT_EQ(over.get_protocol(), Message::protocol_pelctrl) << "the other's protocol is kept";
    EXPECT_EQ(over.get_source_address(), 17);
    EXPECT_EQ(over.read_uint2(), 0xBEEF);
    EXPECT_LT(over.get_age(), 1000u) << "its own creation time";
    over.set_transaction_no(5);
    EXPECT_EQ(control.get_transaction_no(), 5) << "the bytes are shared";
}

TEST(PelgramMessageCopy, AgeAcrossTheTickWrap)
{
    TickAt tick;
    // 101 ticks before the count returns to 0. Adding 300 from there gives 199, and the unsigned
    // difference 199 - 0xFFFFFF9B is still 300.
    tick.place(0xFFFFFFFFu - 100);
    PelCtrlMessage message;
    // 300 ms after a tick read once the message exists (a busy machine may
    // have let the clock move on before it was made), past the wrap.
    const uint4 made_by = Tev::Platform::tick_count();
    tick.place(made_by + 300);
    // Stops the test here if no wrap took place, as the age checks below would then prove nothing
    // about it.
    ASSERT_LT(made_by + 300, made_by) << "the wrap lies between";
    EXPECT_GE(message.get_age(), 300u);
    EXPECT_LT(message.get_age(), 1300u);
}
