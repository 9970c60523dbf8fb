// Each boot-loader dialogue against its stand-in (standins/boot_loaders)
// over TCP: the stand-in speaks the device's side as its documentation
// says, checks what it gets with its own signatures, and has fault knobs.
// The loaders' time-outs run on the virtual clock; the stand-in answers in
// real time.
#include "apps/tunevo/osloaders/dk72a_loader.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "apps/tunevo/osloaders/qrterm_loader.h"
#include "apps/tunevo/osloaders/simple_srecord.h"
#include "apps/tunevo/osloaders/tests/support/boot_loader_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using namespace Tev::OsLoader;
using Tev::Testing::BootLoaderFixture;

class BootLoaderStandins : public BootLoaderFixture {
protected:
    bool completed() const { return !events.completes.empty(); }
    // Pumps for the stand-in's answers and moves the clock on a step only
    // once the dialogue has nothing in flight either way: the loader's time
    // passes only while it waits on a device that has answered everything,
    // as it would at a device. Step 0 never moves it (the device answers
    // everything in time).
    bool run_to_end(uint4 step, uint4 limit)
    {
        if (step == 0)
            return pump_until([&] { return completed(); }, limit);
        for (uint4 passed = 0; passed <= limit; passed += step) {
            if (!caught_up() || completed())
                return completed();
            advance(step);
        }
        return completed();
    }
    // What the stand-in said, for a failure's message.
    std::string said() const
    {
        std::string all;
        for (const auto& line : peer->lines())
            all += line + "\n";
        return all;
    }
    std::size_t count_ok_fragments()
    {
        std::size_t n = 0;
        for (const auto& line : peer->lines())
            if (line.rfind("event fragment ", 0) == 0 && line.size() > 3 && line.substr(line.size() - 3) == " ok")
                ++n;
        return n;
    }
};

TEST_F(BootLoaderStandins, TheRecordImageGoesThroughResetEchoEraseAndRecords)
{
    struct Case {
        const char* name;
        bool reset_first;
        std::string knobs;
        uint4 step;   // of the clock while the stand-in is silent
        bool succeeds;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"plain", false, "", 0, true, "has been sent"},
        {"reset first, echo after three", true, "echo_after=3", 100, true, "has been sent"},
        {"unanswered reset", true, "reset=none", 500, true, "has been sent"},
        {"a nak, then on", false, "answers=06,15,06", 0, true, "has been sent"},
        {"an early end", false, "answers=06,04", 0, false, "EOT received before the last record was sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.completes.clear();
        start_standin("records");
        if (!c.knobs.empty()) {
            ASSERT_TRUE(command("set " + c.knobs));
        }
        SharedPtr<LargeSRecordLoader> loader(new LargeSRecordLoader(timer, "", {}));
        loader->set_reset_first(c.reset_first);
        loader->open(StrAsc(make_image("hex", {"--model", "HKS970", "--address", "5C00"}).c_str()));
        std::size_t records = loader->get_records().size();
        start_over_standin(*loader);
        ASSERT_TRUE(run_to_end(c.step, 20000)) << said();
        EXPECT_EQ(events.completes[0].succeeded, c.succeeds) << events.completes[0].text;
        EXPECT_NE(events.completes[0].text.find(c.text), std::string::npos) << events.completes[0].text;
        if (c.succeeds) {
            EXPECT_NE(events.completes[0].text.find("Its signature is " + facts["sig"] + " (0x"), std::string::npos);
            ASSERT_TRUE(sync_log());
            // Every record once, the repeated one twice; the signature records among them.
            EXPECT_EQ(count_events("record "), records + (c.knobs.find("15") != std::string::npos ? 1 : 0));
            bool stored = false;
            for (const auto& line : peer->lines())
                stored = stored ||
                         (line.rfind("event record ", 0) == 0 && line.find(" :02FFF000") != std::string::npos);
            EXPECT_TRUE(stored) << "the image's signature record";
        }
        if (c.reset_first) {
            EXPECT_NE(await_event("reset code=0"), "");
        }
        peer.reset();
    }
}

TEST_F(BootLoaderStandins, TheSRecordsAreCheckedAndTakenOneALine)
{
    start_standin("srecord");
    SharedPtr<SimpleSRecord> loader(new SimpleSRecord(timer));
    std::string path = make_image("srec", {"--records", "6"});
    loader->open(StrAsc(path.c_str()));
    start_over_standin(*loader);
    ASSERT_TRUE(run_to_end(0, 20000)) << said();
    EXPECT_TRUE(events.completes[0].succeeded) << events.completes[0].text;
    EXPECT_EQ(events.completes[0].text, path + " has been sent.");
    ASSERT_TRUE(sync_log());
    EXPECT_EQ(count_events("line "), 8u);

    events.completes.clear();
    peer.reset();
    start_standin("srecord");
    ASSERT_TRUE(command("set answers=06,15,15,15,15"));
    loader->open(StrAsc(path.c_str()));
    start_over_standin(*loader);
    ASSERT_TRUE(run_to_end(0, 20000)) << said();
    EXPECT_EQ(events.completes[0].text, "Aborted due to too many retries on fragment 1.");
}

TEST_F(BootLoaderStandins, TheBootTerminalSendsPaddedFragmentsTheDeviceChecks)
{
    struct Case {
        const char* name;
        int method;
        std::string knobs;
        std::string text;   // empty: success
        uint4 early = 0;    // ms the clock moves at once, the device's answer still on its way
    };
    const std::vector<Case> cases = {
        {"powered up", QrtermLoader::method_direct, "", ""},
        // The loader's 100 ms pass before the device answers, as on a loaded
        // machine: the synch byte goes twice, and the host's answer to the
        // device's synch comes before the header.
        {"the synch sent again to a busy device", QrtermLoader::method_direct, "lag=400", "", 100},
        {"the reset sent again to a busy device", QrtermLoader::method_reset, "lag=400", "", 300},
        {"from the terminal", QrtermLoader::method_terminal, "entry=prompt", ""},
        {"the terminal's four returns", QrtermLoader::method_terminal, "entry=cr4", ""},
        {"reset first", QrtermLoader::method_reset, "", ""},
        {"reset first on a busy device", QrtermLoader::method_reset, "lag=700", ""},
        {"a silent erase", QrtermLoader::method_direct, "erase=silent", ""},
        {"a wrong signature", QrtermLoader::method_direct, "signature=wrong", "Invalid fragment signature received."},
        {"no reboot", QrtermLoader::method_direct, "reboot=0", "No response from the device after reboot."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.completes.clear();
        start_standin("terminal");
        if (!c.knobs.empty()) {
            ASSERT_TRUE(command("set " + c.knobs));
        }
        SharedPtr<QrtermLoader> loader(new QrtermLoader(timer, c.method));
        loader->open(StrAsc(make_image("boot", {"--order", "be", "--code", "256", "--length", "2500"}).c_str()));
        start_over_standin(*loader);
        if (c.early != 0)
            advance(c.early);
        ASSERT_TRUE(run_to_end(2000, 130000)) << said();
        if (c.text.empty()) {
            EXPECT_TRUE(events.completes[0].succeeded) << events.completes[0].text;
            ASSERT_TRUE(sync_log());
            EXPECT_NE(await_event("header big length=2500 fragments=3"), "");
            EXPECT_EQ(count_ok_fragments(), 3u) << "the stand-in's own running signature, filler included";
            EXPECT_NE(await_event("rebooted"), "");
        } else {
            EXPECT_EQ(events.completes[0].text.rfind(c.text, 0), 0u) << events.completes[0].text;
        }
        peer.reset();
    }
}

TEST_F(BootLoaderStandins, TheObjectImageGoesAsSignedFragmentsAfterTheDeviceCode)
{
    struct Case {
        const char* name;
        std::string image_code;
        std::string knobs;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"its device code", "0x1234", "code=0x1234 wake_after=5", ""},
        {"code 0 and 0xBA", "0", "answer=ba", ""},
        {"a wrong signature", "0x1234", "signature=wrong", "Invalid signature received for packet 0"},
        {"another device", "0x1234", "code=0x1299", "Failed to receive the expected synch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.completes.clear();
        start_standin("object");
        ASSERT_TRUE(command("set " + c.knobs));
        SharedPtr<QrosLoader> loader(new QrosLoader(timer));
        loader->open(StrAsc(make_image("object", {"--segment", "32768", "--code", c.image_code, "--model", "KV830",
                                                  "--size", "32768"})
                                .c_str()));
        start_over_standin(*loader);
        ASSERT_TRUE(run_to_end(100, 20000)) << said();
        if (c.text.empty()) {
            EXPECT_TRUE(events.completes[0].succeeded) << events.completes[0].text;
            EXPECT_EQ(events.completes[0].flag, 1);
            EXPECT_NE(await_event("end 128"), "");
            EXPECT_EQ(count_ok_fragments(), 128u);
        } else {
            EXPECT_EQ(events.completes[0].text.rfind(c.text, 0), 0u) << events.completes[0].text;
            EXPECT_NE(await_event("end"), "") << "the device is told with 0xFF 0xFF";
        }
        peer.reset();
    }
}

TEST_F(BootLoaderStandins, TheSonicSensorPacesTheLinesWithXonAndXoff)
{
    start_standin("sonic");
    ASSERT_TRUE(command("set other=1 xoff=2 xon=3"));
    SharedPtr<Dk72aLoader> loader(new Dk72aLoader(timer));
    std::string content;
    for (int i = 0; i < 5; ++i)
        content += ":0400000001020304F2\n";
    loader->open(StrAsc(write_file("sensor.hex", content).c_str()));
    start_over_standin(*loader);
    // Line 1 is answered by another byte: line 2 at once, without the clock.
    EXPECT_NE(await_event("line 2 "), "");
    // Line 2 by XOFF: line 3 half a second of quiet later, and the XON that
    // answers it sends line 4 at once.
    ASSERT_TRUE(caught_up()) << "the XOFF was not taken";
    advance(400);
    ASSERT_TRUE(caught_up());
    EXPECT_EQ(count_events("line "), 2u);
    advance(100);
    EXPECT_NE(await_event("line 4 "), "") << "line 3 and, by its answer, line 4";
    advance(100);
    EXPECT_NE(await_event("line 5 "), "");
    advance(100);
    ASSERT_TRUE(pump_until([&] { return completed(); }, 5000));
    EXPECT_TRUE(events.completes[0].succeeded);
}

} // namespace
