/*
 * Checks the wire form of a message and the readers that take it apart again. A message is an
 * eight-byte header, session number then message type, followed by a body; numbers are big-endian
 * and strings and blocks carry a four-byte count. The tests write fields and compare the bytes as
 * hex, or put hand-made bytes behind a header and read them from index 8. Reads share one moving
 * read index, so their order has to match the order of the writes. Much of the checking is about
 * input that ends too early: what the reader returns, what it leaves in the target and where the
 * index stops.
 */
#include "transport/messaging_message.h"

#include "foundation/tests/support/packet_hex.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Tev::Messaging::Message;

using Tev::Testing::hex_of;

// A message whose body is the given bytes, read from its start.
Message with_body(const std::string& body)
{
    Message m(1, 1);
    // The constructor has already written the eight header bytes and left the read index at 8, so
    // the body's first byte is the next one read. Index 12 in the tests below therefore means that
    // a four-byte count was consumed.
    m.add_bytes(body.data(), uint4(body.size()));
    return m;
}

TEST(MessagingMessageLayout, HeaderAndStringForms)
{
    Message m(7, 2);
    EXPECT_EQ(hex_of(m), "0000000700000002");
    EXPECT_EQ(m.get_session_no(), 7u);
    EXPECT_EQ(m.get_message_type(), 2u);
    EXPECT_EQ(m.get_read_index(), 8u);
    EXPECT_EQ(m.whats_left(), 0u);

    // Without arguments the header is still written, as two zero numbers, so such a message is
    // eight bytes long and not empty.
    Message empty;
    EXPECT_EQ(hex_of(empty), "0000000000000000");

    struct Case {
        const char* what;
        void (*write)(Message&);
        const char* body;
    } cases[] = {
        {"add_str abc", [](Message& x) { x.add_str(StrAsc("abc")); }, "00000003616263"},
        {"add_str of a C text", [](Message& x) { x.add_str("abc"); }, "00000003616263"},
        {"add_str empty", [](Message& x) { x.add_str(StrAsc()); }, "00000000"},
        {"add_str null", [](Message& x) { x.add_str(static_cast<const char*>(nullptr)); }, "00000000"},
        {"add_wstr Ab", [](Message& x) { x.add_wstr(StrUni(u"Ab")); }, "0000000200410062"},
        {"add_wstr of a C text", [](Message& x) { x.add_wstr(u"Ab"); }, "0000000200410062"},
        {"add_bstr", [](Message& x) { x.add_bstr(StrBin("\x01\x00\xFF", 3)); }, "000000030100ff"},
    };
    for (const auto& c : cases) {
        Message x(0, 0);
        c.write(x);
        // The eight header bytes take 16 hex digits; cutting them off leaves the body. A wide
        // string counts UTF-16 units, not bytes: "Ab" has count 2 followed by four bytes.
        EXPECT_EQ(hex_of(x).substr(16), c.body) << c.what;
    }
}

TEST(MessagingMessageLayout, AgreesWithPythonStruct)
{
    StrUni wide;
    // The ten UTF-8 bytes are 1 + 2 + 3 + 4 for the four characters. The last one needs a
    // surrogate pair, so the written count is 5 units, which a count of characters would get
    // wrong.
    wide.append_utf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 10);  // A, e acute, euro, a face
    Message m(0xDEADBEEF, 6);
    m.add_uint4(42);
    m.add_str(StrAsc("caf\xC3\xA9"));
    m.add_wstr(wide);
    m.add_bool(true);
    m.add_uint2(0xBEEF);
    m.add_int8(-3);
    m.add_bstr(StrBin("\x00\x01", 2));
    // The expected bytes come from an independent encoder. The > prefix in struct means big-endian
    // without padding, and len(w) // 2 turns the UTF-16 byte length into the unit count. The
    // script ends without a newline because its output is compared whole.
    auto py = Tev::Testing::run_python(
        "import struct, sys\n"
        "def s(b): return struct.pack('>I', len(b)) + b\n"
        "w = 'A\\u00e9\\u20ac\\U0001F600'.encode('utf-16-be')\n"
        "b = struct.pack('>III', 0xDEADBEEF, 6, 42) + s('caf\\u00e9'.encode('utf-8'))\n"
        "b += struct.pack('>I', len(w) // 2) + w + struct.pack('>?Hq', True, 0xBEEF, -3) + s(b'\\0\\1')\n"
        "sys.stdout.write(b.hex())\n");
    ASSERT_EQ(py.exit_code, 0) << py.err;
    EXPECT_EQ(hex_of(m), py.out);

    uint4 number;
    StrAsc text;
    StrUni back;
    bool flag;
    uint2 u2;
    int8 i8;
    StrBin block;
    // The body has no field tags, so the reads must repeat the types and order of the writes
    // above. The final check that nothing is left shows that the readers consumed exactly what the
    // writers produced.
    ASSERT_TRUE(m.read_uint4(number));
    EXPECT_EQ(number, 42u);
    ASSERT_TRUE(m.read_str(text));
    EXPECT_EQ(text.to_string(), "caf\xC3\xA9");
    ASSERT_TRUE(m.read_wstr(back));
    EXPECT_TRUE(back.view() == wide.view());
    ASSERT_TRUE(m.read_bool(flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(m.read_uint2(u2));
    EXPECT_EQ(u2, 0xBEEF);
    ASSERT_TRUE(m.read_int8(i8));
    EXPECT_EQ(i8, -3);
    ASSERT_TRUE(m.read_bstr(block));
    EXPECT_EQ(hex_of(block.data(), block.length()), "0001");
    EXPECT_EQ(m.whats_left(), 0u);
}

TEST(MessagingMessageReading, ShortStringsLeaveTheTarget)
{
    {
        // The literal is split after \x05 because a hex escape would otherwise swallow the letters
        // a and b as further digits. The explicit length keeps the zero bytes, at which a plain C
        // string would end.
        Message m = with_body(std::string("\0\0\0\x05" "ab", 6));
        StrAsc text("keep");
        EXPECT_FALSE(m.read_str(text));
        EXPECT_EQ(text.to_string(), "keep");
        EXPECT_EQ(m.get_read_index(), 12u) << "just after the count";
    }
    {
        Message m = with_body(std::string("\0\0\0\x02\0\x41", 6));
        StrUni text(u"keep");
        EXPECT_FALSE(m.read_wstr(text)) << "one unit where two are announced";
        EXPECT_TRUE(text.view() == u"keep");
    }
    {
        // A count whose doubled size wraps 32 bits must not pass the check.
        Message m = with_body(std::string("\x80\0\0\x01\0\x41", 6));
        StrUni text;
        // 0x80000001 units doubled is 0x100000002, which in 32 bits becomes 2, just the number of
        // bytes that follow. The size has to be checked without that wrap, or the read would be
        // accepted.
        EXPECT_FALSE(m.read_wstr(text));
    }
    {
        Message m = with_body(std::string("\0\0\0", 3));
        StrBin bytes;
        EXPECT_FALSE(m.read_bstr(bytes)) << "fewer than four bytes for the count";
        // An incomplete count is not consumed, unlike a complete count with too little data behind
        // it, which moves the index to 12.
        EXPECT_EQ(m.get_read_index(), 8u);
    }
    {
        Message m = with_body(std::string("\0\0\0\x01\x03", 5));
        StrBin bytes("\x01\x02", 2);
        // With true as the second argument the block is added after the bytes already in the
        // target; the next case shows that the default replaces them.
        EXPECT_TRUE(m.read_bstr(bytes, true));
        EXPECT_EQ(hex_of(bytes.data(), bytes.length()), "010203");
    }
    {
        Message m = with_body(std::string("\0\0\0\x01\x03", 5));
        StrBin bytes("\x01\x02", 2);
        EXPECT_TRUE(m.read_bstr(bytes));
        EXPECT_EQ(hex_of(bytes.data(), bytes.length()), "03");
    }
    {
        Message m = with_body(std::string("\0\0\0\0", 4));
        StrAsc text("x");
        EXPECT_TRUE(m.read_str(text));
        EXPECT_EQ(text.length(), 0u) << "an empty string empties the target";
    }
}

TEST(MessagingMessageReading, NumbersAndSkips)
{
    Message m = with_body(std::string("\0\0\x01\x02", 4));
    uint4 value;
    ASSERT_TRUE(m.read_uint4(value));
    EXPECT_EQ(value, 258u);
    // Going back to index 8 lets the same four bytes be read in the other byte order: 00 00 01 02
    // is 258 in big-endian order and 0x02010000 in little-endian order.
    m.set_read_index(8);
    ASSERT_TRUE(m.read_uint4(value, true));
    EXPECT_EQ(value, 0x02010000u) << "native order on a little-endian machine";
    EXPECT_FALSE(m.read_uint4(value));
    EXPECT_EQ(value, 0x02010000u) << "a failed read leaves the output";

    Message n = with_body(std::string("\xFF\xFE\x01", 3));
    int2 i2;
    uint1 b;
    ASSERT_TRUE(n.read_int2(i2));
    EXPECT_EQ(i2, -2);
    n.set_read_index(8);
    ASSERT_TRUE(n.read_int2(i2, true));
    EXPECT_EQ(i2, int2(0xFEFF));
    int8 i8;
    // An int8 is eight bytes wide, not eight bits, and one byte is left here. The failed read must
    // leave the index at 10, or read_byte would miss the last byte.
    EXPECT_FALSE(n.read_int8(i8));
    EXPECT_EQ(n.get_read_index(), 10u);
    ASSERT_TRUE(n.read_byte(b));
    EXPECT_EQ(b, 1);
    bool flag;
    EXPECT_FALSE(n.read_bool(flag));
    uint2 u2;
    EXPECT_FALSE(n.read_uint2(u2));

    Message s = with_body("abcdef");
    EXPECT_FALSE(s.skip_bytes(7));
    EXPECT_EQ(s.get_read_index(), 8u);
    // The index is 8, and 8 + 0xFFFFFFFF is 7 in 32 bits, which would look like a position inside
    // the message. The count has to be compared with what is left instead of being added first.
    EXPECT_FALSE(s.skip_bytes(0xFFFFFFFFu)) << "no wrap of the position";
    EXPECT_TRUE(s.skip_bytes(6));
    EXPECT_EQ(s.whats_left(), 0u);
    // Skipping nothing succeeds even at the very end, so a caller needs no special case for a
    // length of zero.
    EXPECT_TRUE(s.skip_bytes(0));

    Message r = with_body("abcdef");
    char buf[8] = {};
    // Seven bytes are asked for and six are there. The read takes no partial data, which is why
    // the next one still begins at "ab".
    EXPECT_FALSE(r.read_bytes(buf, 7));
    EXPECT_TRUE(r.read_bytes(buf, 2));
    EXPECT_EQ(std::string(buf, 2), "ab");
    // The target has no header and already holds one byte, so the test can tell adding to a packet
    // from overwriting it.
    Packet target(0);
    target.add_byte('>');
    EXPECT_FALSE(r.read_packet(target, 5));
    EXPECT_EQ(target.length(), 1u) << "nothing moves when the bytes are not all there";
    EXPECT_TRUE(r.read_packet(target, 4));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.get_storage()), target.length()), ">cdef");
}

TEST(MessagingMessageReading, CountedListsAppendUntilTheFirstCut)
{
    struct Case {
        const char* what;
        std::string body;
        bool whole;
        std::vector<uint2> after;   // the list held 9 before
    } cases[] = {
        {"two items", std::string("\0\0\0\x02\0\x01\0\x02", 8), true, {9, 1, 2}},
        {"none", std::string("\0\0\0\0", 4), true, {9}},
        {"no count", std::string("\0\0", 2), false, {9}},
        {"the third cut short", std::string("\0\0\0\x03\0\x01\0\x02\0", 9), false, {9, 1, 2}},
        {"a huge count alone", std::string("\xFF\xFF\xFF\xFF", 4), false, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Message m = with_body(c.body);
        std::vector<uint2> list{9};
        // read_counted takes the count itself and then calls the given reader for one item at a
        // time. Items read before a failure stay in the list: with count 3 and five bytes, 1 and 2
        // are added, the single byte left fails as a third, and the result is false.
        EXPECT_EQ(m.read_counted(list, [&](uint2& item) { return m.read_uint2(item); }), c.whole);
        EXPECT_EQ(list, c.after);
        EXPECT_LT(list.capacity(), 16u) << "the count alone reserves nothing";
    }
}

TEST(MessagingMessageConstruction, FromBuffersQueuesAndPackets)
{
    const unsigned char bytes[] = {0, 0, 0, 9, 0, 0, 0, 4, 0xAA};
    // With false the message uses the caller's bytes in place, so the array has to outlive it and
    // writing to the message throws. With true it gets its own copy.
    Message rented(bytes, sizeof bytes, false);
    EXPECT_EQ(rented.get_storage(), bytes);
    EXPECT_EQ(rented.get_session_no(), 9u);
    EXPECT_EQ(rented.get_message_type(), 4u);
    uint1 b;
    ASSERT_TRUE(rented.read_byte(b));
    EXPECT_EQ(b, 0xAA);
    EXPECT_THROW(rented.add_str("x"), Stream::WriteException);

    Message copied(bytes, sizeof bytes, true);
    EXPECT_NE(copied.get_storage(), bytes);
    // Seven bytes cannot hold the header, so construction throws instead of giving a message whose
    // header reads would fail later.
    EXPECT_THROW(Message(bytes, 7, true), Stream::WriteException);

    Tev::ByteQueue queue(10);
    unsigned char twenty[20];
    for (int i = 0; i < 20; ++i)
        twenty[i] = static_cast<unsigned char>(i);
    queue.push(twenty, 20);
    // Twelve of the twenty bytes move from the front of the queue into the message, leaving eight.
    // Bytes 4 to 7 hold the values 4 to 7, hence the type 0x04050607. The next attempt asks for
    // nine of the eight left and must take none.
    Message cut(queue, 12);
    EXPECT_EQ(queue.size(), 8u);
    EXPECT_EQ(cut.length(), 12u);
    EXPECT_EQ(cut.get_read_index(), 8u);
    EXPECT_EQ(cut.get_message_type(), 0x04050607u);
    EXPECT_THROW(Message(queue, 9), Stream::ReadException);
    EXPECT_EQ(queue.size(), 8u) << "a short queue keeps its bytes";

    Message shallow(cut, false);
    EXPECT_EQ(shallow.get_storage(), cut.get_storage());
    Message deep(cut, true);
    EXPECT_NE(deep.get_storage(), cut.get_storage());
    EXPECT_EQ(deep.get_read_index(), 8u);

    // The packet has three zero header bytes and then a 1, four bytes in all. That is enough for a
    // session number of 1, but the type would need bytes 4 to 7, so asking for it throws.
    Packet odd(3);
    odd.add_byte(1);
    Message from_packet(odd, false);
    EXPECT_EQ(from_packet.get_header_length(), 3u) << "keeps the other's header length";
    EXPECT_EQ(from_packet.get_session_no(), 1u);
    EXPECT_THROW(from_packet.get_message_type(), Stream::ReadException) << "shorter than a header";
}

} // namespace

namespace {

// ---- standard strings, floating values, counted blocks and header setters ----

TEST(MessagingMessageStandardForms, StringsWrittenAndRead)
{
    Message m(1, 2);
    m.add_str(std::string("a\0b", 3));
    m.add_wstr(StrUni(u"\u00e9z"));
    EXPECT_EQ(hex_of(m), "0000000100000002" "00000003610062" "0000000200e9007a");
    std::string text("old");
    EXPECT_TRUE(m.read_str(text));
    EXPECT_EQ(text, std::string("a\0b", 3));
    std::u16string wide(u"old");
    EXPECT_TRUE(m.read_wstr(wide));
    EXPECT_EQ(wide, u"\u00e9z");

    // The rows fix where the index stops: 8 when the count itself is cut, 12 once the count was
    // read, whatever happens afterwards. Five wide units need ten bytes, so the row with eight
    // bytes left fails although 5 is less than 8.
    struct Row {
        const char* what;
        std::string body;
        bool wide;
        bool result;
        uint4 read_index;   // afterwards
    } rows[] = {
        {"empty string", std::string("\0\0\0\0", 4), false, true, 12},
        {"empty wide string", std::string("\0\0\0\0", 4), true, true, 12},
        {"count 5, 8 bytes left", std::string("\0\0\0\x05" "abcdefgh", 12), true, false, 12},
        {"count 3, 2 bytes left", std::string("\0\0\0\x03" "ab", 6), false, false, 12},
        {"count cut short", std::string("\0\0", 2), false, false, 8},
        {"wide count that wraps when doubled", std::string("\x80\0\0\x01\0\x41", 6), true, false, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Message r = with_body(row.body);
        std::string narrow("keep");
        std::u16string units(u"keep");
        EXPECT_EQ(row.wide ? r.read_wstr(units) : r.read_str(narrow), row.result);
        if (row.result) {
            EXPECT_TRUE(row.wide ? units.empty() : narrow.empty());
        } else {
            EXPECT_EQ(narrow, "keep");
            EXPECT_EQ(units, u"keep");
        }
        EXPECT_EQ(r.get_read_index(), row.read_index);
    }
}

TEST(MessagingMessageStandardForms, FloatingValues)
{
    // The same value 1.5 is stored four times: as a double in big-endian and then little-endian
    // order, and as a float in the same two orders. The flag true selects the second order on a
    // little-endian machine.
    Message m = with_body(Tev::Testing::bytes_from_hex("3ff8000000000000" "000000000000f83f" "3fc00000" "0000c03f"));
    double d = 0;
    float f = 0;
    EXPECT_TRUE(m.read_double(d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(m.read_double(d, true));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(m.read_float(f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(m.read_float(f, true));
    EXPECT_EQ(f, 1.5f);
    // Too few bytes: false and nothing consumed.
    Message short_one = with_body(std::string("\x3f\xf8\0\0\0\0\0", 7));
    EXPECT_FALSE(short_one.read_double(d));
    EXPECT_EQ(short_one.get_read_index(), 8u);
    // The seven bytes that were too few for a double still serve a float, since nothing was
    // consumed. That leaves three bytes, so the second float fails and the index stays at 12.
    EXPECT_TRUE(short_one.read_float(f));
    EXPECT_FALSE(short_one.read_float(f));
    EXPECT_EQ(short_one.get_read_index(), 12u);
    // The packet's own readers still answer on a message.
    Message plain = with_body(Tev::Testing::bytes_from_hex("3ff8000000000000"));
    // In C++ a reader declared in a derived class hides base overloads of the same name unless
    // they are brought in again. This call compiles and answers only while the form without
    // arguments stays visible.
    EXPECT_EQ(plain.read_double(), 1.5);
}

TEST(MessagingMessageStandardForms, CountedBlocksIntoABoundedBuffer)
{
    struct Row {
        const char* what;
        std::string body;
        uint4 capacity;
        bool result;
        std::string bytes;   // the buffer's first bytes afterwards
        uint4 read_index;
    } rows[] = {
        {"fits", std::string("\0\0\0\x03" "abc", 7), 4, true, "abc*", 15},
        {"fits exactly", std::string("\0\0\0\x03" "abc", 7), 3, true, "abc*", 15},
        {"beyond the capacity", std::string("\0\0\0\x03" "abc", 7), 2, false, "****", 12},
        {"beyond the message", std::string("\0\0\0\x05" "abc", 7), 8, false, "****", 12},
        {"count 0", std::string("\0\0\0\0", 4), 0, true, "****", 12},
        {"no count", std::string("\0", 1), 8, false, "****", 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Message m = with_body(row.body);
        char buffer[8];
        std::memset(buffer, '*', sizeof buffer);
        // The value 99 marks an output that was not written. The stars in the buffer do the same
        // for the data, and the fourth star also shows that a three-byte block does not run on
        // past its end.
        uint4 count = 99;
        EXPECT_EQ(m.read_counted_bytes(buffer, row.capacity, count), row.result);
        EXPECT_EQ(std::string(buffer, 4), row.bytes);
        EXPECT_EQ(m.get_read_index(), row.read_index);
        if (row.result) {
            // The expected count is the position of the first star: 3 for "abc*" and 0 for "****".
            // It works because no block contains a star itself.
            EXPECT_EQ(count, row.bytes.find('*') == std::string::npos ? 4u : uint4(row.bytes.find('*')));
        } else {
            EXPECT_EQ(count, 99u);
        }
    }
}

TEST(MessagingMessageStandardForms, HeaderSetters)
{
    Message m(7, 9);
    m.add_uint4(0xAABBCCDD);
    m.add_bytes("xy", 2);
    // The index is put in the middle of the body on purpose. The setters overwrite four header
    // bytes in place, so the length, the body and the read position must stay as they were.
    m.set_read_index(10);
    m.set_session_no(258);
    EXPECT_EQ(hex_of(m), "0000010200000009aabbccdd7879");
    m.set_message_type(0x01020304);
    EXPECT_EQ(hex_of(m), "0000010201020304aabbccdd7879");
    EXPECT_EQ(m.get_session_no(), 258u);
    EXPECT_EQ(m.get_message_type(), 0x01020304u);
    EXPECT_EQ(m.get_read_index(), 10u);
}

TEST(MessagingMessageStandardForms, EveryCutOfAMessage)
{
    // Each reader over every prefix of a message holding one of each form:
    // a reader that runs short answers false and never reads past the end.
    Message whole(1, 1);
    whole.add_str(std::string("text"));
    whole.add_wstr(StrUni(u"wide"));
    whole.add_double(2.5);
    whole.add_float(0.5f);
    whole.add_str(std::string("blk"));
    std::string bytes(reinterpret_cast<const char*>(whole.get_storage()), whole.length());
    // The cuts start at 8 because the header has to be there to build a message. The whole is 47
    // bytes: 8 for the header, then 8, 12, 8, 4 and 7 for the five fields.
    for (std::size_t cut = 8; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        Message m(bytes.data(), uint4(cut), false);
        std::string narrow;
        std::u16string wide;
        double d;
        float f;
        char block[3];
        uint4 count;
        // The && chain stops at the first reader that fails, so later readers never start from a
        // misplaced index. The chain is true for the uncut message alone, as its last field ends
        // on the last byte.
        bool all = m.read_str(narrow) && m.read_wstr(wide) && m.read_double(d) && m.read_float(f) &&
                   m.read_counted_bytes(block, sizeof block, count);
        EXPECT_EQ(all, cut == bytes.size());
        EXPECT_LE(m.get_read_index(), cut);
    }
}

} // namespace
