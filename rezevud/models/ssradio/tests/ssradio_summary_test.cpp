// The radios' configuration summaries against their descriptions: the
// six types' (14 v8 in the shared fixture library, 30 v1 in the radios'
// own) and the JX263A's and JX271's (62 v0, 67 v0, the radios' own), in
// creation order with their values.
#include "foundation/exceptions.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/ssradio/tests/support/ssradio_plan.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Lines = std::vector<std::string>;

// The path is joined from string literals when compiling, so TEV_SOURCE_DIR has to be defined as a
// quoted string by the build.
const char* const shared_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// The cases fill this by position, so the order of the fields matters: in the ME cases the sixth
// value is the ME rate, with a 0 before it to leave the RS-232 rate alone. A field inserted in the
// middle would silently shift the values of such rows.
struct RadioSetup {
    const char* wired = nullptr;   // null: stand-alone
    bool managed = false;
    int4 power_mode = 0;
    int4 retry_level = 1;
    uint4 rs232_rate = 0;          // 0: as built
    int4 me_rate = 0;              // 0: as the join left it
    bool constrained = false;
    uint4 beacon_ms = 0;           // 0: unset
    uint4 verify_ms = 0;
    std::vector<uint2> neighbours = {};
};

// The summary of a radio of the type set up so, hop sequence 2, net
// address 5, Pelgram address 12.
Lines summary_of(uint4 type, const RadioSetup& setup)
{
    SsPlan plan;
    SpreadSpectrumRadio& radio = plan.add_radio(type, "Hill", "Radio");
    radio.set_pelgram_address(12);
    RadioNetworkMember& layer = radio.radio_layer();
    layer.set_hop_sequence(2, true, false);
    layer.set_net_address(5, true, false);
    layer.set_power_mode(setup.power_mode, true, false);
    layer.set_retry_level(setup.retry_level, true, false);
    radio.set_is_managed(setup.managed);
    if (setup.wired != nullptr) {
        std::string wired = setup.wired;
        uint4 n = 0;
        // "A+B": two wired ports, each to a logger of its own.
        for (std::size_t start = 0; start <= wired.size();) {
            const std::size_t plus = wired.find('+', start);
            const std::string name = wired.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            ++n;
            SsLogger& logger = plan.add_logger(("Base" + std::to_string(n)).c_str(), uint2(40 + n));
            EXPECT_TRUE(plan.link_logger(radio, ss_named_stack(radio, name.c_str())->get_type_id(), logger)) << name;
            start = plus == std::string::npos ? wired.size() + 1 : plus + 1;
        }
    }
    if (setup.rs232_rate != 0)
        dynamic_cast<Rs232StackMember&>(*ss_named_stack(radio, "RS-232")->get_members().front())
            .set_baud_rate(setup.rs232_rate, false);
    // Both ME ports are tried because the types differ in which they have; a 71 has just the
    // master.
    if (setup.me_rate != 0)
        for (const char* name : {"QR I/O ME", "QR I/O ME Master"})
            if (auto stack = ss_named_stack(radio, name))
                dynamic_cast<QrioStackMember&>(*stack->get_members().front()).set_me_baud_rate(setup.me_rate);
    uint4 n = 0;
    // Each neighbour is a separate radio in its own station, linked over the radio port, so the
    // list in the summary comes from real links.
    for (uint2 address : setup.neighbours) {
        SpreadSpectrumRadio& far = plan.add_radio(type, ("Far" + std::to_string(++n)).c_str(), "Far");
        far.set_pelgram_address(address);
        plan.link_radios(radio, far);
    }
    // After the links: a join gives the Pelgram layer the link's values.
    PelgramStackMember& pelgram = *radio.pelgram_layer(radio.get_family().radio_stack);
    pelgram.set_constrained(setup.constrained, true);
    if (setup.beacon_ms != 0)
        pelgram.set_beacon_interval(setup.beacon_ms, true);
    if (setup.verify_ms != 0)
        pelgram.set_verify_interval(setup.verify_ms, true);
    // Guards the setup itself: without a wired port the radio must be alone, and with one it must
    // not be.
    EXPECT_TRUE(radio.is_stand_alone() == (setup.wired == nullptr));
    return ss_summary_lines(*radio.make_config_summary());
}

struct Case {
    const char* what;
    uint4 type;
    RadioSetup setup;
    Lines lines;
};

// The library object is never used by name, but it has to exist before the first summary is made
// and stay until the last.
void run(const char* library_dir, const std::vector<Case>& cases)
{
    SsLibrary library(library_dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(summary_of(c.type, c.setup), c.lines);
    }
}

// The six types' common head: power mode 0, retry level 1.
Lines six_head(const Lines& tail, const char* power = "8=0 9=1 18=50 19=65535", const char* retry = "13=3 14=1 24=400")
{
    std::string p = power, r = retry;
    // Cuts one setting out of a string such as "8=0 9=1 18=50 19=65535". The search takes the
    // first match, so 8 has to stand before 18 and 9 before 19, or the longer id would be hit. For
    // the last entry no space is found, and substr stops at the end of the string.
    auto value = [](const std::string& all, const char* id) {
        const std::string key = std::string(id) + "=";
        const std::size_t at = all.find(key);
        return key + all.substr(at + key.size(), all.find(' ', at) - at - key.size());
    };
    // The two question marks are places to be filled: a case that forgets setting 0 or 6 keeps the
    // mark and fails visibly.
    Lines lines = {"0=?", "6=?", value(p, "8"), value(p, "9"), "10=2", value(r, "13"), value(r, "14"), "17=5| 0",
                   value(p, "18"), value(p, "19"), value(r, "24")};
    // A line whose id is already held replaces it in place, and a new id goes to the end. With
    // "0=3", "6=1" and "1=8", the first two are replaced and the third is appended. The part
    // before the equals sign is compared whole, so 1 does not match 10.
    for (const std::string& line : tail) {
        bool replaced = false;
        for (std::string& held : lines)
            if (held.substr(0, held.find('=')) == line.substr(0, line.find('='))) {
                held = line;
                replaced = true;
            }
        if (!replaced)
            lines.push_back(line);
    }
    return lines;
}

// Setting 0 follows the attachment and setting 6 is 2 for a lone radio or a ticked box, in which
// case 25 carries the address. Rates are matched by threshold: 19200 gives 3 and 19199 gives 2.
// Power mode 5 and retry level 9 fall back to the values of 0 and 1.
TEST(SsRadioSummary, TheJx263FamilyByAttachment)
{
    RadioSetup alone;
    alone.constrained = true;
    alone.beacon_ms = 60000;
    // Shown as whole seconds in setting 31, cut and not rounded: 2500 gives 2.
    alone.verify_ms = 2500;
    // Runs of addresses are joined, so 3, 4 and 5 become (3, 5), while 9 stands alone as (9, 9).
    // The 4001 is left out.
    alone.neighbours = {3, 4, 5, 9, 4001};
    run(shared_library,
        {
            // The description keeps the list as range components: the
            // compact form read into them.
            {"stand-alone, constrained with a beacon set", 11, alone,
             six_head({"0=6", "6=2", "31=2", "30=0", "33=(3, 5) (9, 9)", "25=12"})},
            {"SDC8, box clear", 11, {"SDC8"}, six_head({"0=3", "6=1", "1=8"})},
            {"SDC8, box set", 11, {"SDC8", true}, six_head({"0=3", "6=2", "1=8", "25=12"})},
            {"SDC7", 12, {"SDC7"}, six_head({"0=3", "6=1", "1=7"})},
            {"SDC10", 13, {"SDC10"}, six_head({"0=3", "6=1", "1=10"})},
            {"SDC11", 11, {"SDC11"}, six_head({"0=3", "6=1", "1=11"})},
            {"an SDC port wins over RS-232", 11, {"RS-232+SDC7"}, six_head({"0=3", "6=1", "1=7"})},
            {"QR I/O ME at 38400", 11, {"QR I/O ME", false, 0, 1, 0, 38400}, six_head({"0=2", "6=1", "34=2"})},
            {"QR I/O ME at 19200", 11, {"QR I/O ME", false, 0, 1, 0, 19200}, six_head({"0=2", "6=1", "34=1"})},
            {"ME master at 9600", 11, {"QR I/O ME Master", false, 0, 1, 0, 9600},
             six_head({"0=5", "6=1", "34=0"})},
            {"RS-232 at 38400", 11, {"RS-232", false, 0, 1, 38400}, six_head({"0=1", "6=1", "7=4"})},
            {"RS-232 at 19199", 11, {"RS-232", false, 0, 1, 19199}, six_head({"0=1", "6=1", "7=2"})},
            {"RS-232 at 19200", 11, {"RS-232", false, 0, 1, 19200}, six_head({"0=1", "6=1", "7=3"})},
            {"RS-232 at 4800", 11, {"RS-232", false, 0, 1, 4800}, six_head({"0=1", "6=1", "7=1"})},
            {"RS-232 at 1200", 11, {"RS-232", false, 0, 1, 1200}, six_head({"0=1", "6=1", "7=0"})},
            {"power 1, retry 0", 11, {"SDC8", false, 1, 0},
             six_head({"0=3", "6=1", "1=8"}, "8=4 9=12 18=20 19=18", "13=0 14=0 24=65535")},
            {"power 2, retry 2", 11, {"SDC8", false, 2, 2},
             six_head({"0=3", "6=1", "1=8"}, "8=7 9=82 18=80 19=78", "13=5 14=2 24=400")},
            {"power 5, retry 3", 11, {"SDC8", false, 5, 3},
             six_head({"0=3", "6=1", "1=8"}, "8=0 9=1 18=50 19=65535", "13=7 14=3 24=400")},
            {"retry 9", 11, {"SDC8", false, 0, 9}, six_head({"0=3", "6=1", "1=8"})},
        });
}

// Without the constraint the neighbour list, setting 33, is missing altogether; with it the list
// is written even when it is empty.
TEST(SsRadioSummary, TheJx281FamilyAndStandAloneRadios)
{
    RadioSetup constrained;
    constrained.constrained = true;
    constrained.beacon_ms = 60000;
    constrained.verify_ms = 90000;
    constrained.neighbours = {5, 6, 4001};
    RadioSetup unconstrained;
    unconstrained.beacon_ms = 1999;
    unconstrained.verify_ms = 90000;
    RadioSetup lone_neighbour = constrained;
    // Both addresses lie above the limit for the list, so setting 33 has to appear with nothing in
    // it.
    lone_neighbour.neighbours = {4001, 4094};
    run(shared_library,
        {
            {"USB only", 49, {"USB"}, six_head({"0=7", "6=1"})},
            {"USB, box set", 50, {"USB", true}, six_head({"0=7", "6=2", "25=12"})},
            {"RS-232 at 38400", 51, {"RS-232", false, 0, 1, 38400}, six_head({"0=1", "6=1", "7=4"})},
            {"stand-alone, not constrained", 49, unconstrained,
             six_head({"0=6", "6=2", "31=90", "30=1", "25=12"})},
            {"stand-alone, constrained", 49, constrained,
             six_head({"0=6", "6=2", "31=90", "30=0", "33=(5, 6)", "25=12"})},
            {"stand-alone, constrained, no neighbour below 4000", 49, lone_neighbour,
             six_head({"0=6", "6=2", "31=90", "30=0", "33=", "25=12"})},
        });
}

// These families write power mode and retry level as one setting each, 37 and 36. The power codes
// depend on the family: mode 1 gives 4 on the JX263A and 2 on the JX271. RS-232 brings 3, 4 and 5
// along with the rate, and an SDC port wins whichever port was wired first.
TEST(SsRadioSummary, TheJx263aAndJx271Families)
{
    RadioSetup spaced;
    spaced.constrained = true;
    spaced.beacon_ms = 30000;
    // One millisecond short of 46 seconds, so the expected 45 shows that the value is cut.
    spaced.verify_ms = 45999;
    // 4000 itself is already left out of the list, which fixes the limit exactly.
    spaced.neighbours = {3, 4, 5, 9, 4000};
    // The verify interval stays unset here and is expected as 0. Unlike in the six types, the list
    // is written empty even without the constraint.
    RadioSetup open;
    open.beacon_ms = 1999;
    open.power_mode = 1;
    run(shared_library,
        {
            {"JX263A, SDC8", 71, {"SDC8"}, {"0=3", "6=1", "10=2", "17=5", "37=0", "36=1", "1=8"}},
            {"JX263A, SDC8 and RS-232", 71, {"SDC8+RS-232"}, {"0=3", "6=1", "10=2", "17=5", "37=0", "36=1", "1=8"}},
            {"JX264A, ME master at 19200, box set", 72, {"QR I/O ME Master", true, 2, 3, 0, 19200},
             {"0=5", "6=2", "10=2", "17=5", "37=5", "36=3", "34=1", "25=12"}},
            {"JX263A, RS-232 at 1200", 71, {"RS-232", false, 3, 0, 1200},
             {"0=1", "6=1", "10=2", "17=5", "37=0", "36=0", "7=0", "3=0", "4=0", "5=0"}},
            {"JX263A, RS-232 at 57600", 71, {"RS-232", false, 4, 2, 57600},
             {"0=1", "6=1", "10=2", "17=5", "37=0", "36=2", "7=5", "3=0", "4=0", "5=0"}},
            {"JX263A, RS-232 at 115200", 71, {"RS-232", false, 1, 1, 115200},
             {"0=1", "6=1", "10=2", "17=5", "37=4", "36=1", "7=6", "3=0", "4=0", "5=0"}},
            {"JX263A, USB", 71, {"USB"}, {"0=7", "6=1", "10=2", "17=5", "37=0", "36=1"}},
            {"JX263A, stand-alone, constrained", 71, spaced,
             {"0=6", "6=2", "10=2", "17=5", "37=0", "36=1", "31=45", "30=0", "33=(3, 5) (9, 9)", "25=12"}},
            {"JX263A, stand-alone, open", 71, open,
             {"0=6", "6=2", "10=2", "17=5", "37=4", "36=1", "31=0", "30=1", "33=", "25=12"}},
            {"JX271, power 3", 78, {"SDC7", false, 3}, {"0=3", "6=1", "17=5", "37=1", "36=1", "10=2", "1=7"}},
            {"JX271, power 1", 78, {"SDC7", false, 1}, {"0=3", "6=1", "17=5", "37=2", "36=1", "10=2", "1=7"}},
            {"JX272, power 4", 79, {"SDC10", false, 4}, {"0=3", "6=1", "17=5", "37=3", "36=1", "10=2", "1=10"}},
            {"JX273 has no hop sequence", 80, {"SDC11", false, 2}, {"0=3", "6=1", "17=5", "37=0", "36=1", "1=11"}},
            {"JX278, RS-232 at 38400, box set", 109, {"RS-232", true, 0, 1, 38400},
             {"0=1", "6=2", "17=5", "37=0", "36=1", "10=2", "7=4", "3=0", "4=0", "5=0", "25=12"}},
        });
}

TEST(SsRadioSummary, ADescriptionWithoutASettingFailsNamingIt)
{
    // Declared before the library, so the directory is removed after the library object is gone.
    Tev::Testing::TempDir dir;
    // The description knows setting 0 and nothing else, so 6 is the first one that the summary
    // fails to find.
    dir.write("lib/own.dd", "<device-description model-no='JX281' device-type='30'>"
                            "<setting-catalog major-version='1'>"
                            "<setting id='0' name='Active Interface'><uint1 name='Active Interface'/></setting>"
                            "</setting-catalog></device-description>");
    SsLibrary library((dir / "lib").string().c_str());
    SsPlan plan;
    SpreadSpectrumRadio& radio = plan.add_radio(49);
    // Just std::invalid_argument is caught, so another kind of exception fails the test, and a
    // summary made without error is reported by FAIL.
    try {
        radio.make_config_summary();
        FAIL() << "made";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("need setting 6"), std::string::npos) << e.what();
    }
}

} // namespace
