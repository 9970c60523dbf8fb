#include "tunevo/protocol/message.h"

#include "foundation/checksums.h"
#include "foundation/tests/support/packet_hex.h"
#include "testsupport/hex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Tev::Testing::hex_of;
using Tev::Tunevo::Message;

TEST(TunevoMessage, HeaderFieldsAreReadAndWrittenInPlace)
{
    Message empty;
    EXPECT_EQ(hex_of(empty), "f20000");
    EXPECT_EQ(empty.get_read_index(), 3u);
    EXPECT_EQ(empty.whats_left(), 0u);

    Message m(Message::type_control, 7);
    m.add_uint2(0x1234);
    m.add_uint4(0xA1B2C3D4);
    m.set_tran_no(255);
    m.set_message_type(Message::response_to(Message::type_control));
    EXPECT_EQ(hex_of(m), "f293ff1234a1b2c3d4");
    EXPECT_EQ(m.get_message_type(), 147);
    EXPECT_EQ(m.get_tran_no(), 255);
    EXPECT_EQ(m.read_uint2(), 0x1234);
    // Header reads and writes leave the read position alone.
    m.set_tran_no(1);
    EXPECT_EQ(m.get_message_type(), 147);
    EXPECT_EQ(m.read_uint4(), 0xA1B2C3D4u);
    EXPECT_EQ(m.whats_left(), 0u);
}

TEST(TunevoMessage, ResponseTypesSetTheHighBit)
{
    struct Case {
        uint1 request, response;
    } cases[] = {{Message::type_get_settings, 143}, {Message::type_set_settings, 144},
                 {Message::type_get_setting_fragment, 145}, {Message::type_set_setting_fragment, 146},
                 {Message::type_control, 147}, {Message::type_file_fragment, 148},
                 {Message::type_discovery, 151}};
    for (const auto& c : cases)
        EXPECT_EQ(Message::response_to(c.request), c.response) << int(c.request);
}

TEST(TunevoMessage, OverReceivedBytes)
{
    unsigned char bytes[] = {0xF2, 0x8F, 0x05, 0x00, 0x2A};
    Message copied(bytes, sizeof bytes, true);
    Message rented(bytes, sizeof bytes, false);
    bytes[4] = 0x2B;   // the copy keeps what it was given; the rented view sees the caller's bytes
    EXPECT_EQ(copied.get_message_type(), 0x8F);
    EXPECT_EQ(copied.get_tran_no(), 5);
    EXPECT_EQ(copied.read_uint2(), 0x2A);
    EXPECT_EQ(rented.read_uint2(), 0x2B);
    EXPECT_THROW(rented.read_byte(), Stream::ReadException);

    // Exactly a header is an empty body; less than one is refused.
    Message header_only(bytes, 3, true);
    EXPECT_EQ(header_only.whats_left(), 0u);
    EXPECT_THROW(Message(bytes, 2, true), Stream::WriteException);
    EXPECT_THROW(Message(bytes, 0, false), Stream::WriteException);
}

TEST(TunevoMessage, TheNullifierMakesTheSignatureZeroAndIsReplacedWhenAppendedAgain)
{
    Message m(Message::type_control, 129);
    m.add_uint2(0);
    m.add_byte(4);
    m.append_nullifier();
    ASSERT_EQ(m.length(), 8u);
    EXPECT_EQ(Tev::calc_sig_for(m.get_storage(), m.length()), 0);
    std::string first = hex_of(m);

    // Queued a second time under another number: one pair, for the new header.
    m.set_tran_no(130);
    m.append_nullifier();
    EXPECT_EQ(m.length(), 8u);
    EXPECT_EQ(Tev::calc_sig_for(m.get_storage(), m.length()), 0);
    EXPECT_EQ(hex_of(m).substr(0, 10), "f213820000");
    EXPECT_NE(hex_of(m).substr(10), first.substr(10));

    // A message that grew after its pair keeps that pair as body bytes.
    m.add_byte(0x55);
    m.append_nullifier();
    EXPECT_EQ(m.length(), 11u);
    EXPECT_EQ(Tev::calc_sig_for(m.get_storage(), m.length()), 0);

    // A read past the old pair is brought back when the pair goes.
    Message r(Message::type_control, 1);
    r.add_byte(9);
    r.append_nullifier();
    r.set_read_index(r.length());
    r.append_nullifier();
    EXPECT_LE(r.get_read_index(), r.length());
    EXPECT_EQ(r.length(), 6u);
}

} // namespace
