#include "foundation/events.h"

#include "foundation/tests/support/gui_loop.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tev;

namespace {

struct Recorder : EventReceiver {
    std::vector<uint4> types;
    void receive(SharedPtr<Event>& event) override { types.push_back(event->get_type()); }
};

struct OtherValidated : InstanceValidator {};

// Two registering bases: each sub-object is its own live instance.
struct TwoBases : Recorder, OtherValidated {};

struct CountedEvent : Event {
    static inline std::atomic<int> alive{0};
    CountedEvent(uint4 type, EventReceiver* receiver) : Event(type, receiver) { ++alive; }
    ~CountedEvent() override { --alive; }
};

struct NoteDispatcher : EventDispatcher {
    static inline std::atomic<int> deleted{0};
    std::vector<EventReceiver*> unregistered;
    void post(Event* event) override { delete event; }
    void post(SharedPtr<Event>) override {}
    void unregisterRcvr(EventReceiver* receiver) override { unregistered.push_back(receiver); }
    void post_quit(int4) override {}
    ~NoteDispatcher() override { ++deleted; }
};

} // namespace

TEST(EventTypes, AreZlibCrc32OfTheText)
{
    const std::vector<std::string> names = {
        "OneShot::event_thread_fired",
        "Tev::Win32::ProgramRunner::event_program_ended",
        "Tev::Win32::AppExcluder::comm_event_signalled",
        "",
        "a",
    };
    std::string code = "import sys, zlib\nfor n in sys.argv[1:]: print(zlib.crc32(n.encode()))\n";
    auto result = Testing::run_python(code, names);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const auto& name : names) {
        uint8 expected = 0;
        lines >> expected;
        EXPECT_EQ(Event::register_type(name.c_str()), expected) << "text \"" << name << "\"";
        EXPECT_EQ(Event::register_type(name.c_str()), Event::register_type(name.c_str())) << name;
    }
}

TEST(InstanceValidator, LivenessAndClassFollowTheObject)
{
    EXPECT_FALSE(InstanceValidator::is_valid_instance<EventReceiver>(static_cast<EventReceiver*>(nullptr)));

    auto* recorder = new Recorder;
    EventReceiver* as_receiver = recorder;
    EXPECT_TRUE(InstanceValidator::is_valid_instance<EventReceiver>(as_receiver));
    EXPECT_TRUE(InstanceValidator::is_valid_instance<Recorder>(as_receiver));
    EXPECT_FALSE(InstanceValidator::is_valid_instance<OtherValidated>(as_receiver)) << "wrong class";
    delete recorder;
    EXPECT_FALSE(InstanceValidator::is_valid_instance<EventReceiver>(as_receiver)) << "destroyed";

    TwoBases both;
    EXPECT_TRUE(InstanceValidator::is_valid_instance<TwoBases>(static_cast<Recorder*>(&both)));
    EXPECT_TRUE(InstanceValidator::is_valid_instance<TwoBases>(static_cast<OtherValidated*>(&both)));
    EXPECT_TRUE(InstanceValidator::is_valid_instance<Recorder>(static_cast<OtherValidated*>(&both)))
        << "cross cast through the dynamic type";

    OtherValidated original;
    OtherValidated copy(original);
    EXPECT_TRUE(InstanceValidator::is_valid_instance<OtherValidated>(&copy)) << "a copy registers itself";
}

TEST(InstanceValidator, ManyThreadsRegisterAndTestAtOnce)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                Recorder r;
                if (!InstanceValidator::is_valid_instance<EventReceiver>(&r))
                    ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(EventReceiver, SerialsGrowAndTellALaterObjectAtTheSameAddress)
{
    alignas(Recorder) unsigned char storage[sizeof(Recorder)];
    auto* first = new (storage) Recorder;
    uint4 first_serial = first->get_receiver_serial();
    CountedEvent event(1, first);
    EXPECT_EQ(event.get_receiver_serial(), first_serial);
    first->~Recorder();

    auto* second = new (storage) Recorder;
    EXPECT_EQ(static_cast<EventReceiver*>(second), event.get_receiver()) << "same address";
    EXPECT_GT(second->get_receiver_serial(), first_serial);
    uint4 live = 0;
    EXPECT_TRUE(EventReceiver::live_serial(event.get_receiver(), live));
    EXPECT_NE(live, event.get_receiver_serial());
    second->~Recorder();

    CountedEvent late(1, event.get_receiver());
    EXPECT_EQ(late.get_receiver_serial(), 0xFFFFFFFFu) << "addressed to a dead receiver";
}

TEST(EventPost, WithoutADispatcher)
{
    EventDispatcher::set_dispatcher(nullptr);
    Recorder receiver;
    int before = CountedEvent::alive.load();

    auto* quiet = new CountedEvent(7, &receiver);
    quiet->post(true);
    EXPECT_EQ(CountedEvent::alive.load(), before) << "a quiet post deletes the event";

    auto* loud = new CountedEvent(7, &receiver);
    EXPECT_THROW(loud->post(false), Event::BadPost);
    EXPECT_EQ(CountedEvent::alive.load(), before + 1) << "the event stays with the caller";
    EXPECT_FALSE(loud->was_delivered());
    EXPECT_STREQ(Event::BadPost().what(), "Event post failed");
    delete loud;
}

TEST(EventDispatcher, InstallingReplacesAndReceiversUnregister)
{
    int deleted = NoteDispatcher::deleted.load();
    auto* first = new NoteDispatcher;
    EventDispatcher::set_dispatcher(first);
    EXPECT_EQ(EventDispatcher::get_dispatcher(), first);

    EventReceiver* address;
    {
        Recorder receiver;
        address = &receiver;
    }
    ASSERT_EQ(first->unregistered.size(), 1u);
    EXPECT_EQ(first->unregistered[0], address);

    EventDispatcher::set_dispatcher(new NoteDispatcher);
    EXPECT_EQ(NoteDispatcher::deleted.load(), deleted + 1) << "the old dispatcher is deleted";
    EventDispatcher::set_dispatcher(nullptr);
    EXPECT_EQ(NoteDispatcher::deleted.load(), deleted + 2);
    EXPECT_EQ(EventDispatcher::get_dispatcher(), nullptr);
}

TEST(EventDispatcher, QueuedEventsOfADeadReceiverAreNotDelivered)
{
    Testing::EventLoop loop;
    auto* gone = new Recorder;
    Recorder stays;
    (new CountedEvent(1, gone))->post();
    (new CountedEvent(2, &stays))->post();
    delete gone;
    ASSERT_TRUE(loop.pump_until([&] { return !stays.types.empty(); }, 5000));
    EXPECT_EQ(stays.types, std::vector<uint4>{2});
}

TEST(TraceFile, NameIsTheProgramPathWithRpt)
{
    struct Row {
        const char* program;
        const char* report;
    };
    const Row rows[] = {
        {"C:\\x\\y\\tool.exe", "C:\\x\\y\\tool.rpt"},
        {"/usr/lib/tev/tunevo", "/usr/lib/tev/tunevo.rpt"},
        {"/opt/a.b/tool", "/opt/a.b/tool.rpt"},
        {"/opt/tool.tar.gz", "/opt/tool.tar.rpt"},
        {"C:tool.exe", "C:tool.rpt"},
        {"tool", "tool.rpt"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(trace_file_name_for(row.program).c_str(), row.report) << row.program;
}

TEST(TraceFile, EachOpeningAppendsAHeader)
{
    Testing::TempDir dir;
    StrAsc path((dir / "tool.rpt").string().c_str());
    set_trace_file_name(path);
    EXPECT_STREQ(trace_file_name().c_str(), path.c_str());
    for (const char* text : {"first report\n", "second report\n"}) {
        std::FILE* file = open_trace_file();
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }
    std::string content = Testing::read_file(dir / "tool.rpt");
    std::regex shape(
        "(\n\n/{60}\nCurrent time: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] "
        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n(first|second) report\n){2}");
    EXPECT_TRUE(std::regex_match(content, shape)) << content;

    set_trace_file_name((dir / "missing" / "tool.rpt").string().c_str());
    EXPECT_EQ(open_trace_file(), nullptr);
}

namespace {

std::vector<std::string> listed_instances()
{
    std::ostringstream out;
    InstanceValidator::list_instances(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct QuitNoteDispatcher : NoteDispatcher {
    std::vector<int4> quits;
    void post_quit(int4 code) override { quits.push_back(code); }
};

} // namespace

TEST(InstanceValidator, ListingNamesTheMostDerivedClassOfEachLiveInstance)
{
    std::vector<std::string> before = listed_instances();
    std::vector<std::string> during;
    {
        Recorder recorder;
        TwoBases two;
        during = listed_instances();
    }
    std::vector<std::string> added;
    std::set_difference(during.begin(), during.end(), before.begin(), before.end(), std::back_inserter(added));
    // Each registering base of TwoBases is listed, both as the whole object.
    EXPECT_EQ(added, (std::vector<std::string>{"(anonymous namespace)::Recorder", "(anonymous namespace)::TwoBases",
                                               "(anonymous namespace)::TwoBases"}));
    EXPECT_EQ(listed_instances(), before) << "gone instances are no longer listed";
}

TEST(EventDispatcher, RequestQuitGoesToTheInstalledDispatcherOnly)
{
    EventDispatcher::set_dispatcher(nullptr);
    EXPECT_NO_THROW(EventDispatcher::request_quit(3)) << "without a dispatcher nothing happens";
    auto* dispatcher = new QuitNoteDispatcher;
    EventDispatcher::set_dispatcher(dispatcher);
    EventDispatcher::request_quit(7);
    EventDispatcher::request_quit(-1);
    EXPECT_EQ(dispatcher->quits, (std::vector<int4>{7, -1}));
    EventDispatcher::set_dispatcher(nullptr);
}
