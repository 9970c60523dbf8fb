// The transmitter's settings table: which entries a firmware version and
// satellite kind have, how each kind reads its value from a reply, and the
// forms its value takes in messages and in the command that writes it.
#include "tunevo/sessions/qs7xx_settings.h"

#include "testsupport/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using namespace Tev::Tunevo::Qs7xxHelpers;

// The table's rows (1-based, as the table lists them) offered to a
// transmitter.
std::set<int> tx_offered_rows(const char* firmware, const char* satellite)
{
    std::set<int> rows;
    int row = 0;
    for (const auto& entry : make_tx_settings()) {
        ++row;
        if (entry->is_offered(VersionNumber(firmware), satellite))
            rows.insert(row);
    }
    return rows;
}

// The number must lie between 1 and the table's size, because advancing past either end of the
// list is undefined. The returned pointer shares ownership, so the entry outlives the local table
// it was taken from.
SharedPtr<TxSettingBase> tx_row(int number)
{
    auto table = make_tx_settings();
    auto it = table.begin();
    std::advance(it, number - 1);
    return *it;
}

// write_value appends a whole record after the message's header. Cutting the header off leaves two
// bytes of identifier, two bytes of length and then the value, so callers find the value at offset
// 4.
std::string tx_value_record(TxSettingBase& entry)
{
    Message message;
    entry.write_value(message);
    return std::string(reinterpret_cast<const char*>(message.get_storage()) + Message::header_size,
                       message.length() - Message::header_size);
}

TEST(TxSettingsTable, EntriesFollowFirmwareAndSatellite)
{
    struct Case {
        const char* firmware;
        const char* satellite;
        std::vector<int> present;
        std::vector<int> absent;
    };
    // The rows pin range edges. Rows 3 and 5 are offered at 5.255 and gone at 5.256, while row 4
    // is still absent at 5.255. Row 38 is there at 7.0 and row 39 at 8.0, but 7.5 has neither.
    // With an empty satellite kind, 6.0 offers the GOES rows 6, 12, 20 and 25, whereas plain
    // METEOSAT gets neither those nor the METEOSAT_SRD rows.
    const Case cases[] = {
        {"5.3", "", {3, 5, 15, 16, 17, 19, 38}, {1, 4, 6, 7, 18, 20, 21, 12, 25}},
        {"6.0", "", {4, 6, 18, 20, 12, 25}, {1, 3, 5, 15, 16, 17, 19, 7, 21}},
        {"6.0", "GOES", {6, 12, 20, 25}, {7, 13, 21, 26}},
        {"7.0", "METEOSAT_SRD", {1, 7, 13, 21, 26, 38}, {6, 12, 20, 25, 39}},
        {"7.0", "meteosat_srd", {7, 13, 21, 26}, {6, 12, 20, 25}},
        {"7.0", "METEOSAT", {1, 4}, {6, 7, 12, 13, 20, 21, 25, 26}},
        {"7.5", "GOES", {1, 6}, {38, 39}},
        {"8.0", "GOES", {39}, {38}},
        {"2.9", "", {}, {2, 8, 22, 29, 40, 51}},
        {"5.255", "", {3, 5}, {4}},
        {"5.256", "", {}, {3, 5}},
    };
    for (const auto& c : cases) {
        auto rows = tx_offered_rows(c.firmware, c.satellite);
        // A case lists only the rows it cares about; a row in neither list goes unchecked.
        for (int present : c.present)
            EXPECT_EQ(rows.count(present), 1u) << c.firmware << " " << c.satellite << " row " << present;
        for (int absent : c.absent)
            EXPECT_EQ(rows.count(absent), 0u) << c.firmware << " " << c.satellite << " row " << absent;
    }
    // The tests address entries by position, so an entry added or removed in the middle shifts the
    // later row numbers. The pinned size catches such a change, but not a reordering.
    EXPECT_EQ(make_tx_settings().size(), 51u);
}

TEST(TxSettingsTable, RepliesGiveValuesOrNothing)
{
    struct Case {
        int row;
        const char* reply;
        bool found;
        const char* value;   // the value's message bytes after {id, length}, as text
    };
    // Row 4 is a number of two bytes: 12 becomes 00 0c, and 65536 no longer fits. It also needs
    // its line end, so "TCH=12" alone gives nothing. Row 36 differs: a missing, blank or unended
    // line still counts as found and gives "No GPS Fix". Row 50 pads its three lines with further
    // line ends.
    const Case cases[] = {
        {4, "NESID=1\r\nTCH=12\r\n", true, "\x00\x0c"},
        {4, "TCH=   12\r\n", true, "\x00\x0c"},
        {4, "tch=7\r\n", true, "\x00\x07"},
        {4, "TCH=ab\r\n", false, ""},
        {4, "TCH=65536\r\n", false, ""},
        {4, "TCH=12", false, ""},
        {4, "TCH=", false, ""},
        {4, "TBR=300\r\n", false, ""},
        {2, "NESID=CE1234A6\r\n", true, "CE1234A6"},
        {2, "NESID=  CE12\r\n", true, "CE12"},
        // An empty value stays empty: it never takes the next line's text.
        {2, "NESID=\r\nTCH=12\r\n", true, ""},
        {2, "NESID=   ", false, ""},
        {29, "Serial Number: 40315\r\n", true, "40315"},
        {29, "SERIAL NUMBER: 40315\r\n", true, "40315"},
        {29, "Serial Number:\t40315\r\n", true, "\t40315"},
        {29, "Hardware Version: 2\r\n", false, ""},
        {36, "Time of fix: 1\r\nLong: 2\r\n", true, "No GPS Fix"},
        {36, "Lat: 41.75\r\n", true, "41.75"},
        {36, "Lat:    ", true, "No GPS Fix"},
        {36, "Lat: 41.75", true, "No GPS Fix"},
        {38, "Alt 1402.5 m\r\n", true, "1402.5 m"},
        {40, "\r\n  SV Elev\r\n04 62\r\n\r\n>", true, "SV Elev\r\n04 62\r\n"},
        {40, "", true, ""},
        {50, "\nLast 1\r\nLast 2\r\nLast 3\r\n\r\n>",
         true, "Last 1\r\nLast 2\r\nLast 3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
        {45, "Temp = 24.5 C\r\n", true, "24.5 C"},
        {47, "Maximum Timed Message Length=1500\r\n", true, "1500"},
        {51, "Transmitter: Enabled\r\n", true, "Enabled"},
    };
    for (const auto& c : cases) {
        auto entry = tx_row(c.row);
        SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + " reply " + Tev::Testing::hex_of(c.reply));
        // A wrong outcome ends the whole test here, since the checks below only make sense for a
        // value that was really read.
        ASSERT_EQ(entry->read_reply(c.reply), c.found);
        if (!c.found)
            continue;
        // Building from a plain pointer stops at the first zero byte. That suits the text rows,
        // but row 4's value starts with one, so it is rebuilt with its length of 2. Text travels
        // with a closing zero byte: "CE12" is expected as five bytes, and an empty value as one.
        std::string expected = c.value;
        if (c.row == 4)
            expected = std::string(c.value, 2);
        else
            expected.push_back('\0');
        std::string record = tx_value_record(*entry);
        EXPECT_EQ(Tev::Testing::hex_of(record.substr(4)), Tev::Testing::hex_of(expected));
        // The length is sent high byte first, so 00 05 reads as 5. The casts to uint1 come before
        // the shift because a plain char may be signed, and a byte of 0x80 or more would otherwise
        // spread its sign into the high bits.
        uint2 length = uint2(uint1(record[2]) << 8 | uint1(record[3]));
        EXPECT_EQ(length, expected.size());
        EXPECT_EQ(uint2(uint1(record[0]) << 8 | uint1(record[1])), entry->get_id());
    }
}

TEST(TxSettingsTable, WrittenValuesBecomeCommandsOrStatuses)
{
    struct Case {
        int row;
        std::string value;       // as a set-settings record carries it
        bool taken;
        const char* command;     // the write command; "" for none
        bool read_only;
    };
    // The strings are built with explicit lengths because they contain zero bytes. The bytes 01 2c
    // are 1 * 256 + 44, hence "TCH=300"; a single byte is too short for row 4. Row 2 takes text
    // with or without the closing zero. Rows 29, 36 and 50 accept a value but give no command and
    // are read-only, while row 51 gives no command without being read-only.
    const Case cases[] = {
        {4, std::string("\x01\x2c", 2), true, "TCH=300\r", false},
        {4, std::string("\x00", 1), false, "", false},
        {2, std::string("CE99\0", 5), true, "NESID=CE99\r", false},
        {2, std::string("AB", 2), true, "NESID=AB\r", false},
        // A line end inside a value would end the command early and send
        // the rest as a command of its own.
        {2, std::string("AB\rSAVE\0", 8), false, "", false},
        {2, std::string("AB\nC", 4), false, "", false},
        {29, std::string("x\0", 2), true, "", true},
        {36, std::string("1\0", 2), true, "", true},
        {50, std::string("x\0", 2), true, "", true},
        {51, std::string("Disabled\0", 9), true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " value " + Tev::Testing::hex_of(c.value));
        auto entry = tx_row(c.row);
        Message request;
        request.add_bytes(c.value.data(), uint4(c.value.size()));
        // The value was appended behind the header, so reading has to start there for read_value
        // to meet its first byte.
        request.set_read_index(Message::header_size);
        ASSERT_EQ(entry->read_value(request, uint2(c.value.size())), c.taken);
        EXPECT_EQ(entry->is_read_only(), c.read_only);
        if (c.taken) {
            EXPECT_EQ(entry->get_set_command().to_string(), c.command);
        }
    }
}

TEST(TxSettingsTable, SatelliteKindsCompareWholeAndWithoutCase)
{
    // An empty kind is accepted, and case does not matter. "GOES2" shows that a matching beginning
    // is not enough. Row 2 is not tied to a kind, so it accepts an arbitrary name.
    auto goes_only = tx_row(6);
    EXPECT_TRUE(goes_only->supports_satellite(""));
    EXPECT_TRUE(goes_only->supports_satellite("goes"));
    EXPECT_FALSE(goes_only->supports_satellite("GOES2"));
    EXPECT_FALSE(goes_only->supports_satellite("METEOSAT_SRD"));
    EXPECT_TRUE(tx_row(2)->supports_satellite("anything"));
}

TEST(TxSettingsTable, UnsignedNumbersReadAsTheTransmitterWritesThem)
{
    struct Case {
        const char* text;
        bool ok;
        uint4 value;
    };
    // Leading blanks, a plus sign and leading zeros are accepted, and reading stops at the first
    // other character: "  +7x" gives 7. At least one digit is needed. 65535 is the limit passed in
    // and still counts; the last case is larger than 32 bits can hold.
    const Case cases[] = {{"12", true, 12}, {"  +7x", true, 7}, {"0065535", true, 65535}, {"65536", false, 0},
                          {"-1", false, 0}, {"", false, 0},      {" ", false, 0},         {"99999999999", false, 0}};
    for (const auto& c : cases) {
        uint4 value = 0;
        std::string text = c.text;
        EXPECT_EQ(read_tx_unsigned(text.data(), text.data() + text.size(), 65535, value), c.ok) << c.text;
        // The value is compared only after a success, so these cases promise nothing about what a
        // refused text leaves in it.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
