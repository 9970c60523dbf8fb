// Record, list and server setting types: golden bytes, text forms with the
// fields a refused text leaves changed, JSON forms, short messages, and the
// IP manager key with its deployment setting.
#include "veyra/settings/device_list_settings.h"
#include "veyra/settings/device_record_settings.h"
#include "veyra/settings/harvex_settings.h"
#include "veyra/settings/tests/support/setting_forms.h"

#include "foundation/exceptions.h"
#include "testsupport/env_guard.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Veyra;
using namespace Veyra::Device;
using Tev::Messaging::Message;
using namespace Veyra::Testing;
using Veyra::Harvex::LogControl;
using Veyra::Harvex::SettingIpManagerKey;

namespace {

// 2021-09-09 01:46:40.250 on the 1990 scale.
const Tev::ZirDate sample_date(1'000'000'000'250'000'000LL);

// Common starting point for the clock cases. Each call builds a new object, so one case cannot
// disturb another, and all four values differ from those in the inputs, which lets a refused case
// show how far the input got before it stopped.
SettingHandle clock_schedule()
{
    auto* schedule = new ClockCheckSchedule(1);
    // The handle takes the object before the fields are filled; the plain pointer stays good
    // because the handle is what gets returned.
    SettingHandle handle(schedule);
    schedule->schedule_on = true;
    schedule->base = sample_date;
    schedule->interval = 86400000;
    schedule->max_deviation = 1000;
    return handle;
}

} // namespace

TEST(StructuredSettings, GoldenBytesReadBackToTheSameBytes)
{
    struct Case {
        const char* name;
        SettingHandle setting;
        // Makes a second setting of the same type to read into, so the values compared afterwards
        // can only have come from the bytes or from the type's own defaults.
        std::function<SettingHandle()> fresh;
        std::vector<uint1> bytes;
    };
    auto collect = new CollectSchedule(5);
    collect->schedule_on = false;
    // Small, different numbers in neighbouring fields make a swapped field visible in the bytes,
    // and 0x01020304 does the same for the byte order within one field.
    collect->base = Tev::ZirDate(1);
    collect->collect_interval = 1;
    collect->primary_collect_interval = 2;
    collect->primary_max_retry_count = 3;
    collect->secondary_collect_interval = 0x01020304;
    auto poll = new LowLevelPollSchedule(14);
    poll->interval = 1000;
    // A negative offset shows that the field is signed: -5 is written as FF FF FF FB.
    poll->router_offset = -5;
    poll->computer_offset = 7;
    auto dial = new DialStringList(24);
    dial->elements = {{500, "ATD5"}};
    auto synch = new FileSynchControlEx(114);
    // The order in the message is pattern, directory, force flag, four-byte file limit and the
    // record flag, so true, 10, false become FF, 00 00 00 0A, 00.
    synch->elements = {{"*.dat", "d", true, 10, false}};
    auto old_synch = new SettingFileSynchControl(96);
    // The older form stops after the force flag: the same two strings, with no file limit and no
    // record flag.
    old_synch->elements = {{"a", "b", true}};
    auto neighbours = new AllowedPelgramNeighbours(93);
    // Range bounds take two bytes each, so 4094 is 0F FE. These are also the lowest and highest
    // bounds that the address list cases in TextForms leave acceptable, as 0 and 4095 are refused
    // there.
    neighbours->ranges.add_range(1, 4094);
    auto tcp_out = new PelgramTcpOutAddresses(115);
    // The address is a two-byte number in front of the host string, not a four-byte one like the
    // list count before it.
    tcp_out->addresses = {{7, "h"}};
    auto pool = new PooledTerminalServersSetting(124);
    pool->elements = {{"h:1", true}};
    auto inlocs = new SettingInlocIds(38);
    // 258 is 01 02 in two bytes, which shows the byte order of the id. The name is wide, so its
    // length of 1 stands for two bytes.
    inlocs->elements = {{258, u"T"}};
    // Lists begin with a four-byte entry count, while plain records have none. In the clock case
    // the flag FF is followed by eight bytes of date, then 86400000 as 05 26 5C 00 and 1000 as 00
    // 00 03 E8. The program info is twenty zero bytes: a four-byte code, an eight-byte date and
    // two empty strings that consist of their lengths alone.
    std::vector<Case> const cases = {
        {"clock check schedule", clock_schedule(), [] { return SettingHandle(new ClockCheckSchedule(1)); },
         {0xFF, 0x0D, 0xE0, 0xB6, 0xB3, 0xB6, 0x4A, 0xB2, 0x80, 0x05, 0x26, 0x5C, 0x00, 0, 0, 0x03, 0xE8}},
        {"collect schedule", SettingHandle(collect), [] { return SettingHandle(new CollectSchedule(5)); },
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 1, 2, 3, 4}},
        {"program info with empty names", SettingHandle(new LoggerProgramInfo(13)),
         [] { return SettingHandle(new LoggerProgramInfo(13)); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"poll schedule", SettingHandle(poll), [] { return SettingHandle(new LowLevelPollSchedule(14)); },
         {0, 0, 0x03, 0xE8, 0xFF, 0xFF, 0xFF, 0xFB, 0, 0, 0, 7}},
        {"country code", SettingHandle(new TapiCountryCode(64)), [] { return SettingHandle(new TapiCountryCode(64)); },
         {0, 0, 0, 1, 0, 0, 0, 24, 'U', 'n', 'i', 't', 'e', 'd', ' ', 'S', 't', 'a', 't', 'e', 's', ' ', 'o', 'f',
          ' ', 'A', 'm', 'e', 'r', 'i', 'c', 'a'}},
        {"dial strings", SettingHandle(dial), [] { return SettingHandle(new DialStringList(24)); },
         {0, 0, 0, 1, 0, 0, 0x01, 0xF4, 0, 0, 0, 4, 'A', 'T', 'D', '5'}},
        {"file synch", SettingHandle(synch), [] { return SettingHandle(new FileSynchControlEx(114)); },
         {0, 0, 0, 1, 0, 0, 0, 5, '*', '.', 'd', 'a', 't', 0, 0, 0, 1, 'd', 0xFF, 0, 0, 0, 10, 0x00}},
        {"old file synch", SettingHandle(old_synch), [] { return SettingHandle(new SettingFileSynchControl(96)); },
         {0, 0, 0, 1, 0, 0, 0, 1, 'a', 0, 0, 0, 1, 'b', 0xFF}},
        {"neighbours", SettingHandle(neighbours), [] { return SettingHandle(new AllowedPelgramNeighbours(93)); },
         {0, 0, 0, 1, 0x00, 0x01, 0x0F, 0xFE}},
        {"tcp out", SettingHandle(tcp_out), [] { return SettingHandle(new PelgramTcpOutAddresses(115)); },
         {0, 0, 0, 1, 0, 7, 0, 0, 0, 1, 'h'}},
        {"terminal servers", SettingHandle(pool), [] { return SettingHandle(new PooledTerminalServersSetting(124)); },
         {0, 0, 0, 1, 0, 0, 0, 3, 'h', ':', '1', 0xFF}},
        {"input locations", SettingHandle(inlocs), [] { return SettingHandle(new SettingInlocIds(38)); },
         {0, 0, 0, 1, 0x01, 0x02, 0, 0, 0, 1, 0, 'T'}},
        {"log control", SettingHandle(new LogControl(2)), [] { return SettingHandle(new LogControl(2)); },
         {0xFF, 0x00, 0x00, 0x00, 0x05, 0x00, 0x12, 0x4F, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(*c.setting), c.bytes);
        SettingHandle fresh = c.fresh();
        Message in = message_of(c.bytes);
        ASSERT_TRUE(fresh->read(in));
        EXPECT_EQ(in.whats_left(), 0u);
        EXPECT_EQ(written(*fresh), c.bytes);
        // Compares the text as well, so that the new setting has to agree with the original in a
        // second form that does not depend on write.
        EXPECT_EQ(text_of(*fresh), text_of(*c.setting));
    }
}

TEST(StructuredSettings, TextForms)
{
    struct Case {
        const char* name;
        // A function instead of a finished setting, because an accepted case needs a second
        // setting with the same starting state further down.
        std::function<SettingHandle()> make;
        const char* text;
        bool accepted;
        const char* formatted;   // after the parse, accepted or not
    };
    // The lambda captures the pointer, not the characters. That holds because the callers pass
    // string literals, which outlive every call; a temporary string would not do here.
    auto pool_with = [](const char* address) {
        return [address] {
            auto* pool = new PooledTerminalServersSetting(124);
            pool->elements = {{address, true}};
            return SettingHandle(pool);
        };
    };
    // The existing entry tells a refused parse that leaves the map alone from one that clears it
    // first.
    auto tcp_with_one = [] {
        auto* tcp = new PelgramTcpOutAddresses(115);
        tcp->addresses = {{1, "old"}};
        return SettingHandle(tcp);
    };
    auto fresh_addresses = [] { return SettingHandle(new PelgramAddressesList(110)); };
    // Records store their fields one by one and stop at the first bad one: "0 {not a date} 1 2"
    // switches the flag off and leaves the rest, while an open brace refuses the text before any
    // field is touched. Counted lists keep the complete entries, so three announced and two given
    // leaves two. The tcp map and the terminal servers change only when the whole text is good.
    // For a repeated tcp address the later host wins, and the output is in address order.
    std::vector<Case> const cases = {
        {"clock schedule", clock_schedule, "0 {20210909 01:46:40.250} 5 6", true, "0 {20210909 01:46:40.250} 5 6"},
        {"clock schedule FALSE", clock_schedule, "FALSE {19900101 00:00:00} 1 2", true,
         "0 {19900101 00:00:00.000} 1 2"},
        {"clock schedule yes keeps every field", clock_schedule, "yes {19900101 00:00:00} 1 2", false,
         "1 {20210909 01:46:40.250} 86400000 1000"},
        {"clock schedule without a deviation", clock_schedule, "0 {19900101 00:00:00} 1", false,
         "0 {19900101 00:00:00.000} 1 1000"},
        {"clock schedule bad date", clock_schedule, "0 {not a date} 1 2", false,
         "0 {20210909 01:46:40.250} 86400000 1000"},
        {"clock schedule unbalanced", clock_schedule, "0 {19900101 1 2", false,
         "1 {20210909 01:46:40.250} 86400000 1000"},
        {"collect schedule with five arguments", [] { return SettingHandle(new CollectSchedule(5)); },
         "true {20210909 01:46:40} 10 20 3", false, "1 {20210909 01:46:40.000} 10 20 3 0"},
        {"collect schedule without a base", [] { return SettingHandle(new CollectSchedule(5)); }, "1", false,
         "1 {19900101 00:00:00.000} 0 0 0 0"},
        {"program info", [] { return SettingHandle(new LoggerProgramInfo(13)); },
         "4 \"CPU:my prog.kv9\" {20210909 01:46:40} \"compiled fine\"", true,
         "4 \"CPU:my prog.kv9\" {20210909 01:46:40} \"compiled fine\""},
        {"program info without result", [] { return SettingHandle(new LoggerProgramInfo(13)); },
         "4 \"p\" {20210909 01:46:40}", false, "4 \"p\" {20210909 01:46:40} \"\""},
        {"poll schedule negative offset", [] { return SettingHandle(new LowLevelPollSchedule(14)); }, "1000 -5 7",
         true, "1000 -5 7"},
        {"poll schedule interval saturates", [] { return SettingHandle(new LowLevelPollSchedule(14)); },
         "4294967296 0 0", true, "4294967295 0 0"},
        {"country code", [] { return SettingHandle(new TapiCountryCode(64)); }, "49 {Germany}", true,
         "49 {Germany}\n"},
        {"country code, name missing", [] { return SettingHandle(new TapiCountryCode(64)); }, "49", false,
         "49 {United States of America}\n"},
        {"dial strings appended", [] { return SettingHandle(new DialStringList(24)); },
         "2 {0 {ATZ}} {500 {ATD 5}}", true, "2\n{0 {ATZ}}\n{500 {ATD 5}}\n"},
        {"dial strings: three announced, two given", [] { return SettingHandle(new DialStringList(24)); },
         "3 {0 {a}} {1 {b}}", false, "2\n{0 {a}}\n{1 {b}}\n"},
        {"dial string without contents", [] { return SettingHandle(new DialStringList(24)); }, "1 {5}", false,
         "0\n"},
        {"file synch with options", [] { return SettingHandle(new FileSynchControlEx(114)); },
         "{{pattern} {dir} --force=true --max-files=10}\n", true, "{{pattern} {dir} --force=true --max-files=10}\n"},
        {"file synch defaults", [] { return SettingHandle(new FileSynchControlEx(114)); },
         "{p d --record-if-skipped=1} {q e --force=false}", true,
         "{{p} {d} --record-if-skipped=true}\n{{q} {e}}\n"},
        {"file synch max-files 0", [] { return SettingHandle(new FileSynchControlEx(114)); },
         "{p d --max-files=0}", false, ""},
        {"file synch unknown option", [] { return SettingHandle(new FileSynchControlEx(114)); },
         "{p d} {q e --fast=1}", false, "{{p} {d}}\n"},
        {"file synch bad force", [] { return SettingHandle(new FileSynchControlEx(114)); }, "{p d --force=yes}",
         false, ""},
        {"old file synch", [] { return SettingHandle(new SettingFileSynchControl(96)); }, "{a b TRUE} {c d 0}", true,
         "{{a} {b} 1}\n{{c} {d} 0}\n"},
        {"old file synch without force", [] { return SettingHandle(new SettingFileSynchControl(96)); }, "{a b}",
         false, ""},
        {"address ranges merge", fresh_addresses, "1 {5 10} {8 20}", true, "1 {5 20}"},
        {"address bound 0", fresh_addresses, "0", false, ""},
        {"address bound 4095", fresh_addresses, "{1 4095}", false, ""},
        {"address range of three", fresh_addresses, "{1 2 3}", false, ""},
        {"address range refused keeps the old list",
         [] {
             // Holds 3 to 4 in advance. In "7 0" the 7 alone would be fine, but the 0 refuses the
             // whole text, and the 7 must not have been added by then.
             auto* list = new PelgramAddressesList(110);
             list->ranges.add_range(3, 4);
             return SettingHandle(list);
         },
         "7 0", false, "{3 4}"},
        {"tcp out: the later entry wins", [] { return SettingHandle(new PelgramTcpOutAddresses(115)); },
         "{9 {10.0.0.1}} {2 host} {9 {10.0.0.2}}", true, "{2 {host}}\n{9 {10.0.0.2}}\n"},
        {"tcp out address 0", [] { return SettingHandle(new PelgramTcpOutAddresses(115)); }, "{0 h}", true,
         "{0 {h}}\n"},
        {"tcp out address 5000 keeps the old map", tcp_with_one, "{5000 h}", false, "{1 {old}}\n"},
        {"tcp out without an IP address", tcp_with_one, "{4}", false, "{1 {old}}\n"},
        {"terminal servers", [] { return SettingHandle(new PooledTerminalServersSetting(124)); },
         "{host:23 TRUE} {10.1.1.1:4001}", true, "\r\n{ host:23 true }\r\n{ 10.1.1.1:4001 false }"},
        {"terminal server without a colon", pool_with("a:1"), "{host}", false, "\r\n{ a:1 true }"},
        {"terminal server port 0", pool_with("a:1"), "{host:0}", false, "\r\n{ a:1 true }"},
        {"terminal server port 70000", pool_with("a:1"), "{host:70000}", false, "\r\n{ a:1 true }"},
        {"terminal server bad flag", pool_with("a:1"), "{host:1 maybe}", false, "\r\n{ a:1 true }"},
        {"input locations", [] { return SettingHandle(new SettingInlocIds(38)); },
         "2 {1 {Batt V}} {2 caf\xC3\xA9}", true, "2\n{1 {Batt V}}\n{2 {caf\xC3\xA9}}\n"},
        {"input location without a name", [] { return SettingHandle(new SettingInlocIds(38)); }, "1 {1}", false,
         "0\n"},
        {"log control", [] { return SettingHandle(new LogControl(2)); }, "false 3 100", true, "0 3 100"},
        {"log control no", [] { return SettingHandle(new LogControl(2)); }, "no 5 100", false, "1 5 1200000"},
        {"log control TRUE 3", [] { return SettingHandle(new LogControl(2)); }, "TRUE 3", false, "1 3 1200000"},
        {"system clock GMT", [] { return SettingHandle(new Harvex::SettingSystemClock(9)); }, "GMT", true, "gmt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingHandle setting = c.make();
        EXPECT_EQ(setting->parse(c.text), c.accepted);
        // The formatted text is compared for refused input as well; the fields that a refused
        // parse has already changed are part of what callers see, so a change in the order of the
        // fields shows up here.
        EXPECT_EQ(text_of(*setting), c.formatted);
        if (c.accepted) {
            // The second parse starts from a new setting rather than from the one just filled,
            // since a type that adds to its entries would otherwise hold them twice. The two texts
            // must then match, including forms that print differently from the input, such as file
            // synch entries without their default options.
            SettingHandle again = c.make();
            EXPECT_TRUE(again->parse(text_of(*setting).c_str())) << "the formatted text parses";
            EXPECT_EQ(text_of(*again), text_of(*setting));
        }
    }
}

TEST(StructuredSettings, TheClockScheduleFormatsItsDateInBracesWithMilliseconds)
{
    // This type prints milliseconds with three digits even when they are zero, as in 00:00:00.000,
    // whereas the program info prints the same date without a fraction.
    EXPECT_EQ(text_of(*clock_schedule()), "1 {20210909 01:46:40.250} 86400000 1000");
    // A new setting already holds a country, so text with only a code leaves that default name
    // beside the new number.
    EXPECT_EQ(text_of(TapiCountryCode(64)), "1 {United States of America}\n");
}

TEST(StructuredSettings, JsonForms)
{
    struct Case {
        const char* name;
        std::function<SettingHandle()> make;
        const char* json;
        bool accepted;
        const char* formatted;   // text form after the read
    };
    // Entry 9 is gone in the refused case that uses this list: the JSON read empties the list
    // first and then keeps the entries that were complete, here only entry 1.
    auto inlocs_with_one = [] {
        auto* inlocs = new SettingInlocIds(38);
        inlocs->elements = {{9, u"old"}};
        return SettingHandle(inlocs);
    };
    // Members are taken in field order and a failure keeps the earlier ones: without "interval"
    // the flag and date are new, the numbers old. An absent flag counts as false, even if the
    // setting had it on, and a flag may also be a string or a number. Numbers are stricter: "2",
    // true and null are refused, while fractions are cut, 2.9 to 2, and 1e12 is held to 2147483647
    // for a signed offset. A range needs two numbers, and a third is ignored, although the text
    // form refuses it.
    std::vector<Case> const cases = {
        {"clock schedule", [] { return SettingHandle(new ClockCheckSchedule(1)); },
         R"({"schedule_on": true, "base": "2021-09-09T01:46:40.25", "interval": 5, "max_deviation": 6})", true,
         "1 {20210909 01:46:40.250} 5 6"},
        {"clock schedule, flag absent", clock_schedule,
         R"({"base": "1990-01-01T00:00:00", "interval": 5, "max_deviation": 6})", true,
         "0 {19900101 00:00:00.000} 5 6"},
        {"clock schedule, flag as a string", [] { return SettingHandle(new ClockCheckSchedule(1)); },
         R"({"schedule_on": "TRUE", "base": "1990-01-01", "interval": 1, "max_deviation": 2})", true,
         "1 {19900101 00:00:00.000} 1 2"},
        {"clock schedule without interval", clock_schedule,
         R"({"schedule_on": false, "base": "1990-01-01T00:00:00", "max_deviation": 6})", false,
         "0 {19900101 00:00:00.000} 86400000 1000"},
        {"clock schedule with a numeric date", clock_schedule,
         R"({"schedule_on": true, "base": 5, "interval": 1, "max_deviation": 2})", false,
         "1 {20210909 01:46:40.250} 86400000 1000"},
        {"clock schedule not an object", clock_schedule, "[1]", false, "1 {20210909 01:46:40.250} 86400000 1000"},
        {"poll schedule", [] { return SettingHandle(new LowLevelPollSchedule(14)); },
         R"({"interval": 1, "router_offset": -5, "computer_offset": 1e12})", true, "1 -5 2147483647"},
        {"program info, name not a text", [] { return SettingHandle(new LoggerProgramInfo(13)); },
         R"({"resp_code": 1, "program_name": null})", false, "1 \"\" {19900101 00:00:00} \"\""},
        {"input locations, second without a name", inlocs_with_one,
         R"([{"logger_id": 1, "field_name": "a"}, {"logger_id": 2}])", false, "1\n{1 {a}}\n"},
        {"address ranges", [] { return SettingHandle(new PelgramAddressesList(110)); }, "[[1, 3], [2, 9, 0]]", true,
         "{1 9}"},
        {"address range of one number", [] { return SettingHandle(new PelgramAddressesList(110)); }, "[[1, 3], [4]]",
         false, "{1 3}"},
        {"file synch needs max_files", [] { return SettingHandle(new FileSynchControlEx(114)); },
         R"([{"source_pattern": "a", "dest_dir": "b", "force": 1}])", false, ""},
        {"terminal servers", [] { return SettingHandle(new PooledTerminalServersSetting(124)); },
         R"([{"address": "h:1"}])", true, "\r\n{ h:1 false }"},
        {"list from an object", [] { return SettingHandle(new DialStringList(24)); }, R"({"delay": 1})", false,
         "0\n"},
        {"log control", [] { return SettingHandle(new LogControl(2)); },
         R"({"bale_count": 2, "bale_size": 3})", true, "0 2 3"},
        {"log control without bale_size", [] { return SettingHandle(new LogControl(2)); },
         R"({"to_disc": false, "bale_count": 2})", false, "0 2 1200000"},
        {"log control, to_disc a number", [] { return SettingHandle(new LogControl(2)); },
         R"({"to_disc": 0, "bale_count": 2, "bale_size": 3})", true, "0 2 3"},
        {"log control, bale_count a text", [] { return SettingHandle(new LogControl(2)); },
         R"({"to_disc": false, "bale_count": "2", "bale_size": 3})", false, "0 5 1200000"},
        {"log control, bale_size a flag", [] { return SettingHandle(new LogControl(2)); },
         R"({"to_disc": false, "bale_count": 2, "bale_size": true})", false, "0 2 1200000"},
        {"log control, bale_count null", [] { return SettingHandle(new LogControl(2)); },
         R"({"to_disc": true, "bale_count": null, "bale_size": 3})", false, "1 5 1200000"},
        {"log control, fractions cut", [] { return SettingHandle(new LogControl(2)); },
         R"({"to_disc": "true", "bale_count": 2.9, "bale_size": 3000.5})", true, "1 2 3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingHandle setting = c.make();
        EXPECT_EQ(setting->read_json(json_of(c.json)), c.accepted);
        // Checked whether or not the JSON was accepted, and in text form, so one expected string
        // shows all fields at once.
        EXPECT_EQ(text_of(*setting), c.formatted);
    }
    // An empty handle has to give a plain refusal, separate from the case above of a JSON value
    // that is not an object.
    EXPECT_FALSE(ClockCheckSchedule(1).read_json(Tev::Json::ValueHandle()));
}

TEST(StructuredSettings, JsonMembersCarryTheFieldNamesInOrder)
{
    // The comparison is on the exact text, so it fixes the member names and their order. The date
    // drops trailing zeros here, .25, where the text form prints .250.
    EXPECT_EQ(json_text(*clock_schedule()),
              R"({"schedule_on": true,"base": "2021-09-09T01:46:40.25","interval": 86400000,"max_deviation": 1000})");
    auto synch = FileSynchControlEx(114);
    // Only pattern and directory are given, so the others show their defaults, with a file limit
    // of 4294967295. JSON writes every field, unlike the text form, which leaves out options at
    // their default.
    synch.elements = {{"p", "d"}};
    EXPECT_EQ(json_text(synch),
              R"([{"source_pattern": "p","dest_dir": "d","force": false,"max_files": 4294967295,"record_if_skipped": false}])");
    auto neighbours = AllowedPelgramNeighbours(93);
    neighbours.ranges.add_range(1, 4094);
    // Ranges are written as bare pairs of numbers, not as objects with named members like the
    // other lists.
    EXPECT_EQ(json_text(neighbours), "[[1,4094]]");
    EXPECT_EQ(json_text(LogControl(2)), R"({"to_disc": true,"bale_count": 5,"bale_size": 1200000})");
}

TEST(StructuredSettings, ShortMessagesFailAndLeaveWhatEachTypeSays)
{
    struct Case {
        const char* name;
        SettingHandle setting;
        std::vector<uint1> bytes;
        const char* formatted;   // after the failed read
    };
    // Each setting starts with an entry that does not occur in its message. Whether that entry
    // survives, stands beside new ones or vanishes is what tells the types apart.
    auto dial = new DialStringList(24);
    dial->elements = {{1, "held"}};
    auto synch = new SettingFileSynchControl(96);
    synch->elements = {{"old", "old", false}};
    auto tcp = new PelgramTcpOutAddresses(115);
    tcp->addresses = {{1, "old"}};
    auto pool = new PooledTerminalServersSetting(124);
    pool->elements = {{"old:1", false}};
    // The clock message ends after flag, date and interval. Flag 0 and interval 9 are stored, but
    // the date, although its eight bytes were all there, stays old because it is stored only once
    // the read has succeeded. Dial strings keep "held" and gain the one whole entry; the old file
    // synch list is cleared before its first entry is read; the tcp map and the terminal servers
    // are replaced only after a complete read. The count of FF FF FF FF also has to fail from the
    // missing bytes.
    std::vector<Case> const cases = {
        {"clock schedule keeps its date", clock_schedule(), {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9},
         "0 {20210909 01:46:40.250} 9 1000"},
        {"dial strings append what was read", SettingHandle(dial),
         {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 'x', 0, 0, 0, 3}, "2\n{1 {held}}\n{2 {x}}\n"},
        {"old file synch empties first", SettingHandle(synch), {0, 0, 0, 1, 0, 0, 0, 1, 'a'}, ""},
        {"tcp out keeps the old map", SettingHandle(tcp), {0, 0, 0, 2, 0, 5, 0, 0, 0, 1, 'h', 0, 6}, "{1 {old}}\n"},
        {"terminal servers keep the old list", SettingHandle(pool), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 'h', 0},
         "\r\n{ old:1 false }"},
        {"log control keeps what it read", SettingHandle(new LogControl(2)), {0x00, 0, 0, 0, 7, 0}, "0 7 1200000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Message in = message_of(c.bytes);
        EXPECT_FALSE(c.setting->read(in));
        EXPECT_EQ(text_of(*c.setting), c.formatted);
    }
}

TEST(IpManagerKey, TextMessageAndJsonForms)
{
    // Exactly 32 hexadecimal digits with letters in both cases. Since the accepted text is
    // compared with this string, parse has to keep the case as typed.
    std::string const digits = "0123456789abcdefABCDEF0123456789";
    struct Case {
        std::string text;
        bool accepted;
    } const cases[] = {
        {digits, true},
        {"  \t" + digits + " and more", true},
        {digits.substr(1), false},
        {digits + "0", false},
        {digits + "g", false},
        {"", false},
    };
    // Parse skips white space in front and ends the key at the next white space, so " and more" is
    // ignored. Characters directly attached to the key count as part of it: 31 digits, 33 digits
    // and 32 digits followed by g are all refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The constructor takes "held" although it is no valid key, which gives the refused cases
        // a value that no accepted input could produce.
        SettingIpManagerKey key(14, "held");
        EXPECT_EQ(key.parse(c.text.c_str()), c.accepted);
        EXPECT_EQ(text_of(key), c.accepted ? digits : "held");
    }
    // A JSON key is the key alone: what the server would not take is
    // refused and the key stays.
    const Case json_cases[] = {
        {"\"" + digits + "\"", true},
        {"\"ab\"", false},
        {"\"" + std::string(32, 'z') + "\"", false},
        {"\" " + digits + "\"", false},
        {"\"" + digits + "0\"", false},
        {"5", false},
    };
    // JSON does no trimming, so a leading space that parse would skip makes the string 33
    // characters long and is refused.
    for (const Case& c : json_cases) {
        SCOPED_TRACE(c.text);
        SettingIpManagerKey key(14, "held");
        EXPECT_EQ(key.read_json(json_of(c.text)), c.accepted);
        EXPECT_EQ(text_of(key), c.accepted ? digits : "held");
    }

    SettingIpManagerKey key(14);
    // The length says 31 and 31 bytes follow, so the message itself is complete; the read fails
    // because of the key's length and not because bytes run out.
    std::vector<uint1> short_key = {0, 0, 0, 31};
    short_key.resize(4 + 31, '0');
    Message cut = message_of(short_key);
    EXPECT_FALSE(key.read(cut));
    // 'z' is no hexadecimal digit. A message is held to the length of 32 but not to the digits, so
    // bytes that parse and read_json refuse are taken and must be written back unchanged.
    std::vector<uint1> any_bytes = {0, 0, 0, 32};
    any_bytes.resize(4 + 32, 'z');
    Message whole = message_of(any_bytes);
    EXPECT_TRUE(key.read(whole)) << "the server's own value is taken as it sends it";
    EXPECT_EQ(written(key), any_bytes);
}

TEST(IpManagerKey, TheDefaultIsReadFromTheDeploymentSetting)
{
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    // file_variable names the environment variable that holds the path of the key file. The test
    // sets it three times and reads after each, so read has to look the variable up on every call;
    // a remembered result would break the later steps.
    env.set(Harvex::DefaultIpManagerKey::file_variable, (dir / "missing.key").string());
    try {
        Harvex::DefaultIpManagerKey::read();
        // Written as try and catch because the message is checked too: it must contain the name of
        // the file, which EXPECT_THROW could not verify. This line is reached only if read did not
        // throw.
        ADD_FAILURE() << "a missing file is an error";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_NE(std::string(e.what()).find("missing.key"), std::string::npos) << e.what();
    }
    // Sixteen digits, half a key, so a file that exists and can be read is still an error when its
    // contents do not fit.
    std::filesystem::path const bad = dir.write("bad.key", "0123456789abcdef\n");
    // Both key files are limited to reading and writing by their owner, so the bad and the good
    // one differ only in their contents.
    std::filesystem::permissions(bad, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    env.set(Harvex::DefaultIpManagerKey::file_variable, bad.string());
    EXPECT_THROW(Harvex::DefaultIpManagerKey::read(), Tev::MsgExcept);

    // The newline at the end is not part of the key, and the lower-case letters in the first half
    // come back as capitals. That differs from parse, which leaves the case alone.
    std::filesystem::path const good = dir.write("good.key", "0123456789abcdef0123456789ABCDEF\n");
    std::filesystem::permissions(good, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    env.set(Harvex::DefaultIpManagerKey::file_variable, good.string());
    EXPECT_EQ(std::string(Harvex::DefaultIpManagerKey::read().c_str()), "0123456789ABCDEF0123456789ABCDEF");
}
