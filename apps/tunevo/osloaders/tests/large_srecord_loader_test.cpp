// The record-image loader behind a recording driver on the virtual clock:
// what open makes of images from the stand-ins' generator and of broken
// ones, and the device dialogue (reset, model echo, erase, records) with
// the test answering for the device.
#include "apps/tunevo/osloaders/large_srecord_loader.h"

#include "apps/tunevo/osloaders/loader_support.h"
#include "apps/tunevo/osloaders/tests/support/boot_loader_fixture.h"
#include "foundation/exceptions.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::OsLoader::LargeSRecordLoader;
using Tev::Testing::BootLoaderFixture;

class RecordImage : public BootLoaderFixture {
protected:
    SharedPtr<LargeSRecordLoader> make(const std::string& model = "",
                                       const LargeSRecordLoader::Descriptions& descriptions = {})
    {
        return SharedPtr<LargeSRecordLoader>(new LargeSRecordLoader(timer, StrAsc(model.c_str()), descriptions));
    }

    std::string open_error(LargeSRecordLoader& loader, const std::string& path)
    {
        try {
            loader.open(StrAsc(path.c_str()));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "opened";
    }

    // An HKS970 image: a model record at 0x5C00, four data records, the end.
    std::string hks970(std::vector<std::string> more = {})
    {
        std::vector<std::string> args{"--model", "HKS970", "--address", "5C00"};
        args.insert(args.end(), more.begin(), more.end());
        return make_image("hex", args);
    }

    // Runs the loader to its record phase: model echoed, flash erased.
    void to_records(LargeSRecordLoader& loader)
    {
        start(loader);
        answer(loader, loader.get_model_text().to_string());
        answer(loader, "\x06");
        ASSERT_EQ(loader.get_state(), LargeSRecordLoader::state_records);
    }

    std::string last_record_sent() const
    {
        for (auto it = driver->sends.rbegin(); it != driver->sends.rend(); ++it)
            if (!it->empty() && (*it)[0] == ':')
                return *it;
        return {};
    }
};

TEST_F(RecordImage, BrokenImagesFailOpenWithTheirLineAndLeaveTheLoaderIdle)
{
    struct Case {
        const char* name;
        std::string content;
        std::string error;
    };
    const std::string model = ":075C0000484B533937300017\n";
    const std::string end = ":00000001FF\n";
    const std::vector<Case> cases = {
        {"empty", "", "No valid s-records in the file"},
        {"blank line", model + "\n" + end, "Invalid s-record in line 2"},
        {"blank line after CR", model + "\r\n\r\n" + end, "Invalid s-record in line 2"},
        {"bad checksum", model + ":0400000001020304F1\n" + end, "Invalid s-record in line 2"},
        {"too short", ":00F\n", "Invalid s-record in line 1"},
        {"colon inside", model + ":04000000:1020304F2\n" + end, "Invalid s-record in line 2"},
        {"end record without line feed", model + ":00000001FF", "The last s-record does not terminate the file"},
        {"no end record", model, "The last s-record does not terminate the file"},
        {"model at another address", ":075C1000484B533937300007\n" + end, "Unable to locate the device type"},
        {"unknown model", ":075C0000484B533937310016\n" + end, "Unable to locate the device type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto loader = make();
        EXPECT_EQ(open_error(*loader, write_file("broken.a43", c.content)), c.error);
        EXPECT_EQ(loader->get_state(), LargeSRecordLoader::state_idle);
    }
    auto loader = make();
    EXPECT_EQ(open_error(*loader, (folder.path() / "missing.a43").string()).rfind("Unable to open the file", 0), 0u);
}

TEST_F(RecordImage, AModelFoundInTheImageAddsTheSignatureRecordsBeforeTheEnd)
{
    auto loader = make();
    std::string path = hks970();
    loader->open(StrAsc(path.c_str()));
    EXPECT_EQ(loader->get_model_text().to_string(), "HKS970");
    EXPECT_EQ(loader->get_signature_address(), 0x1FFF0u);
    uint2 signature = uint2(std::stoi(facts["sig"]));
    EXPECT_EQ(loader->get_image_signature(), signature);
    const auto& records = loader->get_records();
    ASSERT_EQ(records.size(), 6u + 2u);
    // The segment 0x1000, then the signature as two bytes at 0xFFF0.
    EXPECT_EQ(records[5].to_string(), ":020000021000EC");
    std::string expected = ":02FFF000" + Tev::OsLoader::LoaderSupport::hex4(signature).to_string();
    EXPECT_EQ(records[6].to_string().substr(0, expected.size()), expected);
    EXPECT_TRUE(Tev::OsLoader::LoaderSupport::is_hex_record(records[6]));
    EXPECT_EQ(records[7].to_string(), ":00000001FF");
    uint4 total = 0;
    for (const auto& record : records)
        total += record.length() + 2;
    EXPECT_EQ(loader->get_total(), total) << "the gauge's total counts every record sent";
}

TEST_F(RecordImage, AGivenModelReadsNoRecordAndAddsNoSignature)
{
    auto loader = make("QR830");
    loader->open(StrAsc(hks970().c_str()));
    EXPECT_EQ(loader->get_model_text().to_string(), "QR830");
    EXPECT_EQ(loader->get_signature_address(), 0u);
    EXPECT_EQ(loader->get_records().size(), 6u);
}

TEST_F(RecordImage, TheDescriptionsReplaceOrExtendTheDefaultModels)
{
    auto read = [&](const std::string& name, const std::string& srecord) {
        write_file(name + ".dd", "<device-description model-no='" + name +
                                     "' device-type='12'><os-config protocol='srecord'>" + srecord +
                                     "</os-config></device-description>");
        return SharedPtr<Tev::Tunevo::DeviceDesc>(new Tev::Tunevo::DeviceDesc(
            StrAsc((folder.path() / (name + ".dd")).string().c_str()), StrAsc(folder.str().c_str())));
    };
    LargeSRecordLoader::Descriptions descriptions = {
        read("A", "<srecord model-no='hks970' model-address='4096' os-sig-address='8192' should-confirm='true'/>"),
        read("B", "<srecord model-no='NEW1' model-address='256' os-sig-address='0' should-confirm='true'/>"),
        read("C", "<srecord model-no='NEW2' model-address='512' os-sig-address='0' should-confirm='false'/>"),
        read("D", ""),
    };
    auto loader = make("", descriptions);
    const auto& models = loader->get_models();
    ASSERT_EQ(models.size(), Tev::OsLoader::default_large_srecord_models().size() + 1);
    int hks970_rows = 0;
    for (const auto& entry : models) {
        if (entry.model_text.compare_no_case("HKS970")) {
            ++hks970_rows;
            EXPECT_EQ(entry.model_address, 4096u);
            EXPECT_EQ(entry.signature_address, 8192u);
        }
    }
    EXPECT_EQ(hks970_rows, 1);
    EXPECT_EQ(models.back().model_text.to_string(), "NEW1");
    EXPECT_EQ(models.back().model_address, 256u);
    // The image's model row now sits at 0x1000 and is found there.
    loader->open(StrAsc(make_image("hex", {"--model", "HKS970", "--address", "1000"}).c_str()));
    EXPECT_EQ(loader->get_signature_address(), 8192u);

    descriptions.push_back(SharedPtr<Tev::Tunevo::DeviceDesc>());
    EXPECT_THROW(make("", descriptions), Tev::SharedPtrException<Tev::Tunevo::DeviceDesc>);
}

TEST_F(RecordImage, TheRecordsGoOneAnAnswerAndTheEndRecordsEotEndsInSuccess)
{
    auto loader = make();
    std::string path = hks970();
    loader->open(StrAsc(path.c_str()));
    start(*loader);
    EXPECT_EQ(driver->sends.front(), "HKS970");
    ASSERT_FALSE(events.statuses.empty());
    EXPECT_NE(events.statuses.back().text.find("type code from a HKS970"), std::string::npos);
    // An echo inside other bytes counts; the erase wait follows.
    answer(*loader, "xxHKS9");
    EXPECT_EQ(loader->get_state(), LargeSRecordLoader::state_model);
    answer(*loader, "70yy");
    EXPECT_EQ(loader->get_state(), LargeSRecordLoader::state_erase);
    EXPECT_EQ(events.statuses.back().text, "Waiting for the device to erase flash");

    answer(*loader, "\x15");
    EXPECT_EQ(loader->get_state(), LargeSRecordLoader::state_erase) << "only 0x06 ends the erase wait";
    answer(*loader, "\x06");
    std::size_t records = loader->get_records().size();
    for (std::size_t i = 0; i + 1 < records; ++i) {
        EXPECT_EQ(driver->sends.back(), "\r\n");
        answer(*loader, "\x06");
    }
    EXPECT_EQ(last_record_sent(), ":00000001FF");
    std::size_t sends = driver->sends.size();
    // What follows the completing byte in the same delivery is not read.
    answer(*loader, std::string("\x04\x15\x06", 3));
    ASSERT_TRUE(pump_until([&] { return !events.completes.empty(); }, 5000));
    EXPECT_EQ(driver->sends.size(), sends);
    ASSERT_EQ(events.completes.size(), 1u);
    EXPECT_TRUE(events.completes[0].succeeded);
    EXPECT_EQ(events.completes[0].flag, 0);
    std::string signature = Tev::OsLoader::LoaderSupport::signature_text(uint2(std::stoi(facts["sig"])), false)
                                .to_string();
    EXPECT_EQ(events.completes[0].text,
              "<p>The OS, " + path + ", has been sent.</p>\n<p>Its signature is " + signature + "</p>");
    EXPECT_EQ(events.statuses.back().text, "Record " + std::to_string(records - 2) + " acknowledged");
    EXPECT_EQ(loader->get_state(), LargeSRecordLoader::state_idle);
    EXPECT_EQ(timer->armed_count(), 0u);
}

TEST_F(RecordImage, AnEraseDoneAtOnceMayShareTheEchosDelivery)
{
    for (bool wait_for_erase : {true, false}) {
        SCOPED_TRACE(wait_for_erase);
        auto loader = make();
        loader->set_wait_for_erase(wait_for_erase);
        loader->open(StrAsc(hks970().c_str()));
        start(*loader);
        answer(*loader, "HKS970\x06");
        EXPECT_EQ(loader->get_state(), LargeSRecordLoader::state_records);
        // Without the erase wait the 0x06 answers nothing yet: the first record is still out.
        EXPECT_EQ(loader->get_records().size(), 8u) << "the first record is out, not taken";
        EXPECT_EQ(last_record_sent(), loader->get_records().front().to_string());
        EXPECT_TRUE(events.statuses.empty() ||
                    events.statuses.back().text.find("acknowledged") == std::string::npos);
        loader->cancel();
    }
}

TEST_F(RecordImage, AnswersThatEndTheTransferEarlyGiveTheirTexts)
{
    struct Case {
        const char* name;
        std::string answers;   // after the first record
        std::string text;
    };
    const std::vector<Case> cases = {
        {"eot before the last record", "\x06\x04", "EOT received before the last record was sent"},
        {"four naks", "\x15\x15\x15\x15", "Too many retries for record 0"},
        {"naks on a later record", std::string("\x06\x15\x15\x15\x15", 5), "Too many retries for record 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.statuses.clear();
        events.completes.clear();
        auto loader = make();
        loader->open(StrAsc(hks970().c_str()));
        to_records(*loader);
        answer(*loader, c.answers);
        ASSERT_TRUE(pump_until([&] { return !events.completes.empty(); }, 5000));
        EXPECT_FALSE(events.completes[0].succeeded);
        EXPECT_EQ(events.completes[0].text, c.text);
        EXPECT_TRUE(loader->get_records().empty());
    }
}

TEST_F(RecordImage, SilenceEndsEachPhaseAfterItsTime)
{
    struct Case {
        const char* name;
        int phase;         // 0 model, 1 erase, 2 records
        uint4 step;
        uint4 limit;
        std::string text;
        std::size_t sends; // how often the last thing was sent
    };
    const std::vector<Case> cases = {
        {"no echo: 600 repeats", 0, 100, 61000, "Timed out waiting for the device type echo", 601},
        {"no erase answer", 1, 1000, 31000,
         "No ACK was received from the device to indicate that the flash erase\nwas completed.", 0},
        {"no record answer: three repeats", 2, 500, 8000, "Timed out while waiting for an s-record ack", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.statuses.clear();
        events.completes.clear();
        auto loader = make();
        loader->open(StrAsc(hks970().c_str()));
        start(*loader);
        if (c.phase >= 1)
            answer(*loader, "HKS970");
        if (c.phase >= 2)
            answer(*loader, "\x06");
        std::string repeated = c.phase == 0 ? "HKS970" : c.phase == 2 ? loader->get_records().front().to_string() : "";
        uint4 started = clock->now();
        ASSERT_TRUE(advance_until([&] { return !events.completes.empty(); }, c.step, c.limit));
        EXPECT_EQ(events.completes[0].text, c.text);
        if (c.sends != 0) {
            EXPECT_EQ(driver->count(repeated), c.sends);
        }
        if (c.phase == 0) {
            EXPECT_GE(clock->now() - started, 60000u);
        }
    }
}

TEST_F(RecordImage, AnswersAfterTheLastAcceptedRecordTouchNothing)
{
    auto loader = make();
    loader->open(StrAsc(hks970().c_str()));
    to_records(*loader);
    std::size_t records = loader->get_records().size();
    for (std::size_t i = 0; i < records; ++i)
        answer(*loader, "\x06");
    EXPECT_TRUE(loader->get_records().empty());
    std::size_t sends = driver->sends.size();
    answer(*loader, "\x06\x15");
    advance(1500);
    EXPECT_TRUE(events.completes.empty()) << "neither a failure nor a record that is not there";
    EXPECT_EQ(driver->sends.size(), sends);
    // The device's end of transmission still ends the send, as a success.
    answer(*loader, "\x04");
    ASSERT_TRUE(pump_until([&] { return !events.completes.empty(); }, 5000));
    EXPECT_TRUE(events.completes[0].succeeded);
}

TEST_F(RecordImage, TheResetIsTriedEvery500MsAndOnlyItsOwnReplyCutsItShort)
{
    auto reply = Tev::Testing::reply_frame;
    StrBin frame = Tev::OsLoader::LoaderSupport::reset_frame(0);
    const std::string reset(reinterpret_cast<const char*>(frame.data()), frame.length());

    // Unanswered: 20 more tries, then the model phase anyway.
    auto loader = make();
    loader->set_reset_first(true);
    loader->open(StrAsc(hks970().c_str()));
    start(*loader);
    EXPECT_EQ(events.statuses.front().text, "Transmitting a tunevo reset command to the device\n");
    ASSERT_TRUE(advance_until([&] { return loader->get_state() == LargeSRecordLoader::state_model; }, 500, 12000));
    EXPECT_EQ(driver->count(reset), 21u);
    EXPECT_EQ(clock->now() - 1000, 21u * 500u);
    EXPECT_NE(events.statuses.back().text.find("Do not disconnect the USB cable"), std::string::npos);

    // Another reply is ignored; type 147 with outcome 4 moves on at once.
    auto second = make();
    second->set_reset_first(true);
    second->open(StrAsc(hks970().c_str()));
    start(*second);
    answer(*second, reply(147, 3) + reply(19, 4));
    EXPECT_EQ(second->get_state(), LargeSRecordLoader::state_reset);
    answer(*second, reply(147, 4));
    EXPECT_EQ(second->get_state(), LargeSRecordLoader::state_model);
    EXPECT_EQ(driver->sends.back(), "HKS970");
}

TEST_F(RecordImage, TheResetFrameIsTheStandinsOwnFraming)
{
    for (uint2 code : {uint2(0), uint2(0xBDBC), uint2(4321)}) {
        SCOPED_TRACE(code);
        StrBin frame = Tev::OsLoader::LoaderSupport::reset_frame(code);
        auto result = Tev::Testing::run_process(
            {Tev::Testing::python_program(), "-c",
             "import sys; sys.path.insert(0, sys.argv[1]); from sig import frame, config_message; "
             "c = int(sys.argv[2]); print(frame(config_message(19, 0, [c >> 8, c & 255, 5])).hex())",
             TEV_BOOT_LOADERS_DIR, std::to_string(code)});
        EXPECT_EQ(Tev::Testing::hex_of(std::string(reinterpret_cast<const char*>(frame.data()), frame.length())) + "\n",
                  result.out);
    }
}

TEST_F(RecordImage, WrongStatesAreRefusedWithTheirTexts)
{
    auto loader = make();
    EXPECT_THROW(loader->start(SharedPtr<Tev::OsLoader::OsLoaderDriver>(), &events), Tev::MsgExcept);
    EXPECT_THROW(loader->cancel(), Tev::MsgExcept);
    loader->open(StrAsc(hks970().c_str()));
    EXPECT_EQ(open_error(*loader, hks970()), "LargeSRecordLoader object is in invalid state to be opened");
    start(*loader);
    loader->cancel();
    ASSERT_TRUE(pump_until([&] { return !events.completes.empty(); }, 5000));
    EXPECT_EQ(events.completes[0].text, "Cancelled by the user");
    EXPECT_EQ(timer->armed_count(), 0u);
    EXPECT_EQ(loader->get_file_filter().to_string(), "*.a43");
}

} // namespace
