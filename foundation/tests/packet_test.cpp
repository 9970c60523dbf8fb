#include "foundation/packet.h"
#include "foundation/zir_date.h"

#include "foundation/tests/support/packet_hex.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using Tev::Testing::hex_of;

std::string hex_of(const StrBin& bytes) { return hex_of(bytes.data(), bytes.length()); }

// A packet whose storage has gone, as a derived message can leave it.
struct BarePacket : Packet {
    BarePacket() { storage.clear(); }
};

TEST(PacketEncoding, AgreesWithPythonStruct)
{
    for (bool swap : {true, false}) {
        Packet p(0);
        p.add_byte(0xAB);
        p.add_bool(true);
        p.add_bool(false);
        p.add_uint2(0x1234, swap);
        p.add_int2(-2, swap);
        p.add_uint4(0xDEADBEEF, swap);
        p.add_int4(-123456, swap);
        p.add_int8(-(int8(1) << 40) - 5, swap);
        p.add_uint8(std::numeric_limits<uint8>::max() - 1, swap);
        p.add_float(1.5f, swap);
        p.add_float(-0.1f, swap);
        p.add_double(3.141592653589793, swap);
        p.add_double(-1e300, swap);
        p.add_asciiz("hi");
        p.add_asciiz("");
        p.add_bytes("\x01\x02\x03", 3, swap);  // raw bytes: reversed only with swap

        std::string order = swap ? ">" : "<";
        auto py = Tev::Testing::run_python(
            "import struct, sys\n"
            "o = sys.argv[1]\n"
            "b = struct.pack(o + 'B??HhIiqQffdd', 0xAB, True, False, 0x1234, -2, 0xDEADBEEF, -123456,\n"
            "                -(1 << 40) - 5, 2**64 - 2, 1.5, -0.1, 3.141592653589793, -1e300)\n"
            "b += b'hi\\0' + b'\\0' + (b'\\3\\2\\1' if o == '>' else b'\\1\\2\\3')\n"
            "sys.stdout.write(b.hex())\n",
            {order});
        ASSERT_EQ(py.exit_code, 0) << py.err;
        EXPECT_EQ(hex_of(p), py.out) << "swap " << swap;

        EXPECT_EQ(p.read_byte(), 0xAB);
        EXPECT_TRUE(p.read_bool());
        EXPECT_FALSE(p.read_bool());
        EXPECT_EQ(p.read_uint2(swap), 0x1234);
        EXPECT_EQ(p.read_int2(swap), -2);
        EXPECT_EQ(p.read_uint4(swap), 0xDEADBEEFu);
        EXPECT_EQ(p.read_int4(swap), -123456);
        EXPECT_EQ(p.read_int8(swap), -(int8(1) << 40) - 5);
        EXPECT_EQ(p.read_uint8(swap), std::numeric_limits<uint8>::max() - 1);
        EXPECT_EQ(p.read_float(swap), 1.5f);
        EXPECT_EQ(p.read_float(swap), -0.1f);
        EXPECT_EQ(p.read_double(swap), 3.141592653589793);
        EXPECT_EQ(p.read_double(swap), -1e300);
        StrAsc text("old");
        p.read_asciiz(text);
        EXPECT_EQ(text.to_string(), "hi");
        p.read_asciiz(text);
        EXPECT_EQ(text.length(), 0u);
        EXPECT_EQ(p.whats_left(), 3u);
    }
}

TEST(PacketEncoding, CasesOfThePacketRules)
{
    Packet p(8);
    EXPECT_EQ(p.length(), 8u);
    EXPECT_EQ(hex_of(p), "0000000000000000");
    EXPECT_EQ(p.whats_left(), 0u);
    EXPECT_EQ(p.get_read_index(), 8u);
    p.add_uint4(1, true);
    EXPECT_EQ(hex_of(p), "000000000000000000000001");
    p.add_uint4(1, false);
    EXPECT_EQ(hex_of(p), "00000000000000000000000101000000");

    Packet q(0);
    q.add_bytes("\x12\x34", 2);
    EXPECT_EQ(q.read_uint2(true), 0x1234);
    q.set_read_index(0);
    EXPECT_EQ(q.read_uint2(false), 0x3412);

    Packet b(0);
    b.add_bool(bool(7));
    b.add_byte(0x80);
    EXPECT_EQ(hex_of(b), "0180");
    b.read_byte();
    EXPECT_TRUE(b.read_bool());

    // Swapped runs longer than the writer's reversing buffer, into an owned
    // packet and into one whose room they overflow: every byte reversed once.
    for (uint4 count : {63u, 64u, 65u, 129u, 300u}) {
        std::string run;
        for (uint4 i = 0; i < count; ++i)
            run += char(i * 7 + 1);
        std::string const reversed(run.rbegin(), run.rend());
        for (bool room : {false, true}) {
            Packet r = room ? Packet(70, 1) : Packet(1);
            if (room)
                r.add_byte(0xEE);
            r.add_bytes(run.data(), count, true);
            ASSERT_EQ(r.length(), count + 1) << count << " room " << room;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.get_storage()) + 1, count), reversed)
                << count << " room " << room;
        }
    }
}

TEST(PacketReading, FailedReadLeavesThePositionAndBytes)
{
    Packet p(0);
    p.add_bytes("\x0A\x0B\x0C", 3);
    EXPECT_THROW(p.read_uint4(), Stream::ReadException);
    EXPECT_EQ(p.get_read_index(), 0u);
    EXPECT_EQ(p.read_byte(), 0x0A);
    EXPECT_THROW(p.read_double(), Stream::ReadException);
    EXPECT_THROW(p.read_int8(), Stream::ReadException);
    EXPECT_EQ(p.read_uint2(), 0x0B0C);
    EXPECT_THROW(p.read_byte(), Stream::ReadException);
    try {
        p.read_bool();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Stream read exception");
    }
    // A count that would wrap the 32-bit offset is still refused.
    unsigned char sink[4];
    p.set_read_index(2);
    EXPECT_THROW(p.read_bytes(sink, 0xFFFFFFFFu), Stream::ReadException);
    EXPECT_EQ(p.get_read_index(), 2u);
}

TEST(PacketReading, ZeroTerminatedStrings)
{
    Packet p(0);
    p.add_asciiz("");
    StrAsc text("x");
    p.read_asciiz(text);
    EXPECT_EQ(text.length(), 0u);
    EXPECT_EQ(p.whats_left(), 0u);

    Packet unterminated(0);
    unterminated.add_bytes("abc", 3);
    EXPECT_THROW(unterminated.read_asciiz(text), Stream::ReadException);
    EXPECT_EQ(text.to_string(), "abc");
}

TEST(PacketReading, ReadBytesToChecksTotalLengthFirst)
{
    Packet source(2);
    source.add_bytes("\x01\x02\x03", 3);  // length 5, 3 after the header

    Packet target(0);
    EXPECT_THROW(source.read_bytes_to(target, 6), Stream::ReadException);
    EXPECT_EQ(target.length(), 0u) << "nothing moves when the whole packet is too short";
    EXPECT_EQ(source.get_read_index(), 2u);

    // 4 is within the total length but one more than is left: three move.
    EXPECT_THROW(source.read_bytes_to(target, 4), Stream::ReadException);
    EXPECT_EQ(hex_of(target), "010203");

    Packet again(2);
    again.add_bytes("\x01\x02\x03", 3);
    StrBin bytes;
    bytes.append("zz", 2);
    again.read_bytes_to(bytes, 3, true);
    EXPECT_EQ(hex_of(bytes), "030201");
    again.set_read_index(2);
    again.read_bytes_to(bytes, 2);
    EXPECT_EQ(hex_of(bytes), "0102");
    EXPECT_THROW(again.read_bytes_to(bytes, 9), Stream::ReadException);
    EXPECT_EQ(hex_of(bytes), "0102") << "target untouched when the count exceeds the length";
}

TEST(PacketReading, ReadsAtAnOffsetWithoutMoving)
{
    Packet p(0);
    p.add_uint4(0x01020304);
    EXPECT_EQ(p.read_uint4_at(0), 0x01020304u);
    EXPECT_EQ(p.read_uint2_at(2), 0x0304);
    EXPECT_EQ(p.read_byte_at(3), 4);
    EXPECT_EQ(p.get_read_index(), 0u);
    EXPECT_THROW(p.read_uint2_at(3), Stream::ReadException);
}

TEST(PacketWriting, ReplaceByOffset)
{
    Packet p(3);
    p.replace_uint2(0xABCD, 1, true);
    EXPECT_EQ(hex_of(p), "00abcd");
    EXPECT_THROW(p.replace_uint2(0x1111, 2, true), Stream::WriteException);
    EXPECT_THROW(p.replace_uint2(0x1111, 2, false), Stream::WriteException);
    EXPECT_THROW(p.replace_uint4(0x1111, 0xFFFFFFFFu, true), Stream::WriteException);
    EXPECT_EQ(hex_of(p), "00abcd") << "a refused replacement changes nothing";
    p.replace_uint2(0xABCD, 1, false);
    EXPECT_EQ(hex_of(p), "00cdab");
    p.set_first_byte(1);
    p.replace_byte_1(2);
    p.replace_byte_2(3);
    EXPECT_EQ(hex_of(p), "010203");
    EXPECT_EQ(p.length(), 3u);
    EXPECT_EQ(p.get_read_index(), 3u);
}

TEST(PacketWriting, AddFileReadsInChunksUpToTheCount)
{
    Tev::Testing::TempDir dir;
    std::string content;
    for (int i = 0; i < 1300; ++i)
        content += char(i * 7);
    auto path = dir.write("data.bin", content);
    for (uint4 count : {1000u, 5000u, 0u, 512u}) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        Packet p(0);
        p.add_file(file, count);
        std::fclose(file);
        uint4 want = count < 1300 ? count : 1300;
        ASSERT_EQ(p.length(), want) << "count " << count;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.get_storage()), want), content.substr(0, want));
    }
}

TEST(PacketStorage, SharingAndCopies)
{
    Packet a(4);
    Packet b(a);
    a.add_byte(9);
    EXPECT_EQ(b.length(), 5u) << "appended through one, seen by the other";
    b.set_read_index(5);
    a.clear();
    EXPECT_EQ(b.length(), 4u) << "clear truncates the shared bytes to the header";
    EXPECT_EQ(b.whats_left(), 0u) << "a read position beyond the cut leaves nothing";
    EXPECT_THROW(b.read_byte(), Stream::ReadException);

    Packet c(6);
    c.add_bytes("xy", 2);
    c.set_read_index(7);
    Packet shallow(c, 0, false);
    EXPECT_EQ(shallow.get_header_length(), 6u);
    EXPECT_EQ(shallow.get_read_index(), 7u);
    EXPECT_EQ(shallow.get_storage(), c.get_storage());

    Packet raised(c, 8, false);
    EXPECT_EQ(raised.get_read_index(), 8u) << "read position raised to the header";

    Packet deep(c, 2, true);
    EXPECT_NE(deep.get_storage(), c.get_storage());
    EXPECT_EQ(deep.get_header_length(), 2u);
    EXPECT_EQ(deep.get_read_index(), 7u);
    deep.replace_byte(1, 0);
    EXPECT_EQ(c.get_storage()[0], 0) << "a deep copy owns its bytes";

    Packet assigned(1);
    assigned = c;
    EXPECT_EQ(assigned.get_storage(), c.get_storage());
    EXPECT_EQ(assigned.get_header_length(), 6u);
    EXPECT_EQ(assigned.get_read_index(), 7u);
}

TEST(PacketStorage, CapacityConstructorStartsWithoutBytes)
{
    Packet p(64, 8);
    EXPECT_EQ(p.length(), 0u);
    EXPECT_EQ(p.get_header_length(), 8u);
    for (int i = 0; i < 8; ++i)
        p.add_byte(0xEE);
    p.add_uint2(0x0102);
    EXPECT_EQ(p.read_uint2(), 0x0102);
}

// A packet made with room for its bytes (a capacity, or a copy of a
// caller's bytes) keeps them in that room while they fit and moves them to
// the heap when a write needs more; either way it reads and writes alike.
TEST(PacketStorage, BytesInTheirRoomAndBeyondIt)
{
    const unsigned char source[6] = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* what;
        std::function<Packet()> make;
        uint4 room;
    } cases[] = {
        {"capacity", [] { return Packet(6, 2); }, 6},
        {"capacity 0", [] { return Packet(0, 0); }, 0},
        {"copy", [&] { return Packet(source, 6, 2, true); }, 6},
    };
    for (const auto& c : cases) {
        Packet p = c.make();
        const unsigned char* room = p.get_storage();
        // Filled up to the room: the bytes stay where they are.
        while (p.length() < c.room)
            p.add_byte(uint1(0x40 + p.length()));
        EXPECT_EQ(p.get_storage(), room) << c.what;
        std::string filled(reinterpret_cast<const char*>(p.get_storage()), p.length());
        // One more byte, then a swapped pair: beyond the room, on the heap.
        p.add_byte(0x7A);
        p.add_bytes("\x01\x02", 2, true);
        EXPECT_EQ(p.length(), c.room + 3) << c.what;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.get_storage()), c.room), filled) << c.what;
        EXPECT_EQ(p.get_storage()[c.room], 0x7A) << c.what;
        EXPECT_EQ(p.get_storage()[c.room + 1], 0x02) << c.what;
        EXPECT_EQ(p.get_storage()[c.room + 2], 0x01) << c.what;
        p.replace_byte(0x55, c.room);
        EXPECT_EQ(p.get_storage()[c.room], 0x55) << c.what;
        EXPECT_THROW(p.replace_byte(0, c.room + 3), Stream::WriteException) << c.what;
        p.clear();
        EXPECT_EQ(p.length(), p.get_header_length()) << c.what;

        // Within the room: replace, read past the end, truncate, reset.
        Packet q = c.make();
        while (q.length() < c.room)
            q.add_byte(9);
        if (c.room > 0) {
            q.replace_byte(0x11, c.room - 1);
            EXPECT_EQ(q.get_storage()[c.room - 1], 0x11) << c.what;
        }
        EXPECT_THROW(q.replace_byte(0, c.room), Stream::WriteException) << c.what;
        unsigned char sink[8];
        EXPECT_THROW(q.read_bytes_at(sink, 1, c.room), Stream::ReadException) << c.what;
        q.clear();
        EXPECT_EQ(q.length(), q.get_header_length()) << c.what;
    }
}

TEST(PacketStorage, RentedBytesAreReadOnly)
{
    const unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Packet p(bytes, 10, 3, false);
    EXPECT_EQ(p.get_storage(), bytes);
    EXPECT_EQ(p.read_byte(), 3);
    EXPECT_EQ(p.whats_left(), 6u);
    EXPECT_THROW(p.add_byte(1), Stream::WriteException);
    EXPECT_THROW(p.add_uint4(1), Stream::WriteException);
    EXPECT_THROW(p.add_asciiz("a"), Stream::WriteException);
    EXPECT_THROW(p.replace_byte(1, 0), Stream::WriteException);
    // Every form of append, swapped or not and however short, is refused alike.
    for (uint4 count : {0u, 1u, 2u}) {
        for (bool swap : {false, true}) {
            EXPECT_THROW(p.add_bytes(bytes, count, swap), Stream::WriteException) << count << " swap " << swap;
        }
    }
    EXPECT_EQ(bytes[0], 0);
    p.clear();  // truncating is allowed
    EXPECT_EQ(p.length(), 3u);
    try {
        p.add_bool(true);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Stream write exception");
    }

    Packet copied(bytes, 10, 3, true);
    EXPECT_NE(copied.get_storage(), bytes);
    copied.add_byte(10);
    EXPECT_EQ(copied.length(), 11u);

    EXPECT_THROW(Packet(bytes, 2, 3, false), Stream::WriteException);
    EXPECT_THROW(Packet(bytes, 2, 3, true), Stream::WriteException);
}

TEST(PacketStorage, WithoutStorage)
{
    BarePacket p;
    unsigned char sink[2];
    EXPECT_THROW(p.read_bytes(sink, 1), Stream::ReadException);
    EXPECT_THROW(p.read_byte(), Stream::ReadException);
    EXPECT_THROW(p.add_bytes("a", 1), Stream::WriteException);
    EXPECT_THROW(p.add_uint2(1), Stream::WriteException);
    EXPECT_THROW(p.replace_byte(0, 0), Stream::WriteException);
    EXPECT_THROW(p.length(), Tev::SharedPtrException<Packet::IMessage>);
    EXPECT_THROW(p.whats_left(), Tev::SharedPtrException<Packet::IMessage>);
    EXPECT_THROW(p.clear(), Tev::SharedPtrException<Packet::IMessage>);
    EXPECT_THROW(p.get_storage(), Tev::SharedPtrException<Packet::IMessage>);
    EXPECT_THROW(p.get_second_byte(), Tev::SharedPtrException<Packet::IMessage>);
    EXPECT_THROW(Packet(p, 0, true), Tev::SharedPtrException<Packet::IMessage>);
}

} // namespace

namespace {

// ---- binary date forms, arrays and 8-byte replacement ----

using Tev::ZirDate;

Packet packet_of(const std::string& hex)
{
    std::string bytes = Tev::Testing::bytes_from_hex(hex);
    return Packet(bytes.data(), uint4(bytes.size()), 0, true);
}

TEST(PacketDates, WrittenFormsAndBack)
{
    const ZirDate one_and_a_half(ZirDate::nsec_per_sec * 3 / 2);
    const ZirDate before_1990(-ZirDate::nsec_per_sec * 3 / 2);
    struct Row {
        const char* what;
        std::function<void(Packet&)> write;
        std::string hex;
        std::function<ZirDate(Packet&)> read;
        ZirDate read_back;
    } rows[] = {
        {"usec of 00:00:01", [](Packet& p) { p.add_usec(ZirDate(ZirDate::nsec_per_sec)); }, "0000000186a0",
         [](Packet& p) { return p.read_usec(); }, ZirDate(ZirDate::nsec_per_sec)},
        {"usec drops below 10 us", [](Packet& p) { p.add_usec(ZirDate(123456789)); }, "000000003039",
         [](Packet& p) { return p.read_usec(); }, ZirDate(123450000)},
        {"sec with swap", [&](Packet& p) { p.add_sec(one_and_a_half, true); }, "00000001",
         [](Packet& p) { return p.read_sec(true); }, ZirDate(ZirDate::nsec_per_sec)},
        {"sec without swap", [&](Packet& p) { p.add_sec(one_and_a_half, false); }, "01000000",
         [](Packet& p) { return p.read_sec(false); }, ZirDate(ZirDate::nsec_per_sec)},
        {"nsec before 1990", [&](Packet& p) { p.add_nsec(before_1990, true); }, "ffffffffe2329b00",
         [](Packet& p) { return p.read_nsec(true); }, before_1990},
        {"nsec without swap", [&](Packet& p) { p.add_nsec(one_and_a_half, false); }, "010000000065cd1d",
         [](Packet& p) { return p.read_nsec(false); }, one_and_a_half},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Packet p;
        row.write(p);
        EXPECT_EQ(hex_of(p), row.hex);
        EXPECT_EQ(row.read(p).get_count(), row.read_back.get_count());
        EXPECT_EQ(p.whats_left(), 0u);
    }
    Packet all_ones = packet_of("ffffffff");
    EXPECT_EQ(all_ones.read_sec(true).get_count(), 4294967295LL * ZirDate::nsec_per_sec);
    // The stored stamps read the same way as the landed byte readers do.
    Packet stamp = packet_of("ffffffffffff");
    EXPECT_EQ(stamp.read_usec(), ZirDate::from_usec("\xff\xff\xff\xff\xff\xff"));
}

TEST(PacketDates, ShortInputMovesNothing)
{
    // Cut at every byte: the read fails whole and the position stays.
    const std::string full = "0102030405060708";
    for (std::size_t cut = 0; cut < 8; ++cut) {
        SCOPED_TRACE(cut);
        Packet p = packet_of(full.substr(0, cut * 2));
        EXPECT_THROW(p.read_nsec(true), Stream::ReadException);
        if (cut < 6) {
            EXPECT_THROW(p.read_usec(), Stream::ReadException);
        }
        if (cut < 4) {
            EXPECT_THROW(p.read_sec(true), Stream::ReadException);
        }
        EXPECT_EQ(p.get_read_index(), 0u);
    }
}

TEST(PacketArrays, ItemsReversedOneByOne)
{
    Packet p = packet_of("0102030405060708090a0b0c");
    uint2 items[6] = {};
    p.read_array(items, 2, 0, true);
    EXPECT_EQ(p.get_read_index(), 0u) << "a count of 0 reads nothing";
    p.read_array(items, 2, 3, true);
    EXPECT_EQ(items[0], 0x0102);
    EXPECT_EQ(items[2], 0x0506);
    p.read_array(items + 3, 2, 3, false);
    EXPECT_EQ(items[3], 0x0807);
    EXPECT_EQ(items[5], 0x0c0b);

    Packet q = packet_of("0102030405060708090a0b0c");
    unsigned char sink[16] = {};
    EXPECT_THROW(q.read_array(sink, 13, 1, false), Stream::ReadException);
    EXPECT_THROW(q.read_array(sink, 0x80000000u, 2, false), Stream::ReadException) << "the product in 64 bits";
    EXPECT_EQ(q.get_read_index(), 0u) << "the whole size is checked first";
    q.set_read_index(8);
    unsigned char three[3 * 2] = {};
    EXPECT_THROW(q.read_array(three, 3, 2, false), Stream::ReadException);
    EXPECT_EQ(hex_of(three, 3), "090a0b") << "the item before the shortfall stays";
}

TEST(PacketWriting, ReplaceEightBytes)
{
    Packet p(10);
    p.replace_int8(0x0102030405060708LL, 1, true);
    EXPECT_EQ(hex_of(p), "00010203040506070800");
    p.replace_int8(0x0102030405060708LL, 2, false);
    EXPECT_EQ(hex_of(p), "00010807060504030201");
    EXPECT_THROW(p.replace_int8(-1, 3, true), Stream::WriteException);
    EXPECT_EQ(hex_of(p), "00010807060504030201");
}

TEST(PacketReading, SecondByteAndThreeByteFloats)
{
    // The second byte is the storage's, header included, wherever reading is.
    Packet p = packet_of("09a120303980");
    p.set_read_index(4);
    EXPECT_EQ(p.get_second_byte(), 0xa1);
    EXPECT_EQ(p.get_read_index(), 4u);
    EXPECT_THROW(packet_of("09").get_second_byte(), Stream::ReadException) << "one byte";

    p.set_read_index(2);
    EXPECT_FLOAT_EQ(p.read_fs3(), 123.45f) << "in the order stored";
    EXPECT_EQ(p.get_read_index(), 5u);
    EXPECT_THROW(p.read_fs3(), Stream::ReadException) << "one byte left";
    p.set_read_index(4);
    EXPECT_THROW(p.read_fs3(), Stream::ReadException) << "two bytes left";
    EXPECT_EQ(p.get_read_index(), 4u) << "a short read moves nothing";
}

} // namespace
