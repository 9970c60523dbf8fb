#include "gui/app_base.h"

#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "foundation/zir_date.h"
#include "gui/event_sink.h"
#include "platform/files.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Tev;
using namespace Tev::Gui;
using Tev::Testing::pump_until;
using namespace std::chrono_literals;

namespace {

const uint4 answer_type = Event::register_type("GuiTests::event_answer");

struct Answer : Event {
    Answer(EventReceiver* receiver, int value) : Event(answer_type, receiver), value(value) {}
    int value;
};

void post_answer(EventReceiver* receiver, int value) { (new Answer(receiver, value))->post(false); }

int value_of(SharedPtr<Event>& event) { return static_cast<Answer&>(*event).value; }

// A receiver that records what reached it and on which thread.
struct Recorder : EventReceiver {
    std::vector<int> values;
    std::vector<uint4> threads;
    std::function<void(int)> on_value;

    void receive(SharedPtr<Event>& event) override
    {
        values.push_back(value_of(event));
        threads.push_back(Platform::current_thread_id());
        if (on_value)
            on_value(values.back());
    }
};

// A hidden window that counts raw window messages and burns a little time on
// each, so that handling is slower than posting.
struct BusyWindow : MessageWindow {
    std::atomic<long> handled{0};
    BusyWindow() : MessageWindow("busy") {}
    LResult on_message(uint4 message, WParam, LParam) override
    {
        if (message != Platform::message_user)
            return 0;
        auto until = std::chrono::steady_clock::now() + 50us;
        while (std::chrono::steady_clock::now() < until) {
        }
        ++handled;
        return 0;
    }
};

class Services : public ::testing::Test {
protected:
    void start(bool nested_delivery = false)
    {
        ProgramServices::Hooks hooks;
        hooks.on_quit = [this](int code) {
            quit_code = code;
            if (wxTheApp)
                wxTheApp->ExitMainLoop();
        };
        hooks.on_exception = [this](const std::exception* e) { exceptions.push_back(e ? e->what() : "?"); };
        services = std::make_unique<ProgramServices>(
            ProgramServices::Settings{"GuiTests::MessageWindow", nested_delivery}, std::move(hooks));
    }

    void TearDown() override { services.reset(); }

    std::unique_ptr<ProgramServices> services;
    std::optional<int> quit_code;
    std::vector<std::string> exceptions;
};

} // namespace

TEST_F(Services, StartInOrderAndStopInReverseAsOftenAsAsked)
{
    for (int round = 0; round < 2; ++round) {
        start(round == 1);
        EXPECT_TRUE(MessageWindow::is_initialised()) << "round " << round;
        EXPECT_EQ(EventDispatcher::get_dispatcher(), &services->get_dispatcher()) << "round " << round;
        EXPECT_EQ(ZirDate::clock_mode, ZirDate::clock_local) << "round " << round;
        services.reset();
        EXPECT_FALSE(MessageWindow::is_initialised()) << "round " << round;
        EXPECT_EQ(EventDispatcher::get_dispatcher(), nullptr) << "round " << round;
    }
}

TEST_F(Services, AFailedStartLeavesNothingBehind)
{
    // Someone holds the class name already: the first step fails.
    ASSERT_TRUE(Platform::register_window_class("GuiTests::MessageWindow", &Platform::def_window_proc));
    EXPECT_THROW(start(), std::exception);
    EXPECT_FALSE(MessageWindow::is_initialised());
    EXPECT_EQ(EventDispatcher::get_dispatcher(), nullptr);
    EXPECT_TRUE(Platform::unregister_window_class("GuiTests::MessageWindow"));
}

TEST_F(Services, AWorkersPostIsDeliveredOnTheGuiThreadByTheToolkitsLoop)
{
    start();
    Recorder recorder;
    std::thread worker([&] { post_answer(&recorder, 42); });
    worker.join();
    ASSERT_TRUE(pump_until([&] { return !recorder.values.empty(); }));
    EXPECT_EQ(recorder.values, std::vector<int>{42});
    EXPECT_EQ(recorder.threads.front(), Platform::current_thread_id());

    // Timer expiries take the same road.
    struct Client : OneShotClient {
        int fired = 0;
        void on_one_shot_fired(uint4) override { ++fired; }
    } client;
    services->get_timer().arm(&client, 10);
    EXPECT_TRUE(pump_until([&] { return client.fired == 1; }));
}

TEST_F(Services, APostWhileAModalDialogIsOpenFollowsTheNestedDeliveryFlag)
{
    // The first answer opens a modal dialog inside receive(); another answer
    // is posted while it is open. The dispatcher holds it back only while
    // answers of the first one's batch still wait behind it.
    struct Case {
        bool nested_delivery;
        bool batch_waits;
        bool delivered_inside;
    };
    const Case cases[] = {
        {false, false, true},
        {false, true, false},
        {true, false, true},
        {true, true, true},
    };
    for (const Case& c : cases) {
        start(c.nested_delivery);
        {
            Recorder recorder;
            // Marks the point behind the late answer in the GUI thread's queue.
            struct Marker : MessageWindow {
                bool seen = false;
                Marker() : MessageWindow("marker") {}
                LResult on_message(uint4, WParam, LParam) override
                {
                    seen = true;
                    return 0;
                }
            } marker;
            std::optional<bool> late_inside;
            recorder.on_value = [&](int value) {
                if (value != 1)
                    return;
                wxDialog dialog(nullptr, wxID_ANY, "modal");
                std::thread([&] {
                    post_answer(&recorder, 3);
                    marker.post_message(Platform::message_user);
                }).join();
                wxTimer poll(&dialog);
                dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                    if (marker.seen) {
                        late_inside = std::count(recorder.values.begin(), recorder.values.end(), 3) == 1;
                        dialog.EndModal(wxID_OK);
                    }
                });
                poll.Start(10);
                dialog.ShowModal();
            };
            std::thread([&] {
                post_answer(&recorder, 1);
                if (c.batch_waits)
                    post_answer(&recorder, 2);
            }).join();
            std::size_t all = c.batch_waits ? 3 : 2;
            ASSERT_TRUE(pump_until([&] { return recorder.values.size() == all; }))
                << "nested " << c.nested_delivery << ", batch waits " << c.batch_waits;
            ASSERT_TRUE(late_inside.has_value());
            EXPECT_EQ(*late_inside, c.delivered_inside)
                << "nested " << c.nested_delivery << ", batch waits " << c.batch_waits;
        }
        services.reset();
    }
}

TEST_F(Services, PostsReachTheirReceiversInsideANativeMessageBox)
{
    start();
    Recorder recorder;
    Testing::UserInput input;
    bool inside = false;
    wxMessageDialog* open_box = nullptr;
    recorder.on_value = [&](int) {
        inside = open_box != nullptr;
        // The user answers the box.
        std::thread([] {
            std::this_thread::sleep_for(50ms);
            wxUIActionSimulator().Char(WXK_RETURN);
        }).detach();
    };
    wxFrame frame(nullptr, wxID_ANY, "owner");
    frame.Show();
    wxMessageDialog box(&frame, "Waiting for the device", "Test", wxOK);
    open_box = &box;
    // The answer arrives while the box is up.
    std::thread([&] {
        std::this_thread::sleep_for(200ms);
        post_answer(&recorder, 7);
    }).detach();
    box.ShowModal();
    open_box = nullptr;
    ASSERT_TRUE(pump_until([&] { return !recorder.values.empty(); }));
    EXPECT_TRUE(inside) << "the answer was delivered while the box was shown";
}

TEST_F(Services, AFloodFromAWorkerStarvesNeitherTimersNorPainting)
{
    start();
    BusyWindow busy;
    wxFrame frame(nullptr, wxID_ANY, "flood", wxDefaultPosition, wxSize(200, 150));
    std::atomic<bool> flooding{true};
    // Ticks and paints count once the loop has handled some of the flood:
    // on a loaded machine the worker may start late, and the toolkit's own
    // events may take the first turns of the loop.
    auto in_flood = [&] { return flooding && busy.handled > 0; };
    int ticks_during_flood = 0;
    int paints_during_flood = 0;
    frame.Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(&frame);
        if (in_flood())
            ++paints_during_flood;
    });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (flooding)
            frame.Refresh();
        if (in_flood())
            ++ticks_during_flood;
    });
    frame.Show();
    timer.Start(20);
    Recorder recorder;
    // The worker floods until the main loop has shown it is not starved, or
    // until the pump gives up: a loaded machine slows the loop without
    // making a fault of it.
    std::thread worker([&] {
        auto until = std::chrono::steady_clock::now() + 12s;
        while (flooding && std::chrono::steady_clock::now() < until) {
            busy.post_message(Platform::message_user);
            post_answer(&recorder, 0);
        }
        flooding = false;
    });
    bool enough = pump_until([&] { return ticks_during_flood >= 5 && paints_during_flood >= 3; }, 10s);
    bool still_flooding = flooding.load();
    flooding = false;
    worker.join();
    timer.Stop();
    EXPECT_TRUE(enough && still_flooding) << ticks_during_flood << " ticks and " << paints_during_flood
                                          << " paints while the worker posted";
    EXPECT_GT(busy.handled.load(), 0);
}

// A session's answers come so: each handled message posts the next. Every
// round of idle handling sends an idle event to every window, so a chain
// that took a round a message cost a program of many windows as much again
// for each; it now runs in few rounds, not one a message.
TEST_F(Services, AChainOfPostsEachPostingTheNextTakesFewRoundsOfIdleEvents)
{
    start();
    wxFrame frame(nullptr, wxID_ANY, "chain", wxDefaultPosition, wxSize(200, 150));
    frame.Show();
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    constexpr int links = 200;
    int idle_rounds = 0;
    frame.Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
        ++idle_rounds;
        event.Skip();
    });
    Recorder recorder;
    recorder.on_value = [&](int value) {
        if (value < links)
            post_answer(&recorder, value + 1);
    };
    post_answer(&recorder, 1);
    ASSERT_TRUE(pump_until([&] { return recorder.values.size() == std::size_t(links); }));
    // One round would do; a loaded machine may cut the budget of some short.
    EXPECT_LT(idle_rounds, links / 4) << "rounds of idle events for " << links << " messages";
    std::vector<int> expected(links);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(recorder.values, expected);
}

TEST_F(Services, AQuitFromAWorkerEndsTheMainLoopWithItsCode)
{
    start();
    std::thread worker([] {
        std::this_thread::sleep_for(50ms);
        EventDispatcher::get_dispatcher()->post_quit(7);
    });
    wxTheApp->OnRun();
    worker.join();
    ASSERT_TRUE(quit_code.has_value());
    EXPECT_EQ(*quit_code, 7);
}

TEST_F(Services, AnExceptionFromAReceiverIsReportedAndLaterEventsStillArrive)
{
    start();
    Recorder recorder;
    recorder.on_value = [](int value) {
        if (value == 1)
            throw std::runtime_error("receiver failed");
    };
    std::thread([&] {
        post_answer(&recorder, 1);
        post_answer(&recorder, 2);
    }).join();
    ASSERT_TRUE(pump_until([&] { return recorder.values.size() == 2; }));
    EXPECT_EQ(exceptions, std::vector<std::string>{"receiver failed"});
}

TEST_F(Services, ClosingADialogDuringADeviceReadDropsTheLateAnswer)
{
    start();
    // The dialog's receiver is a member: it goes when the dialog goes.
    struct ReadDialog : wxDialog {
        std::shared_ptr<int> answers;
        EventSink sink;
        explicit ReadDialog(std::shared_ptr<int> answers)
            : wxDialog(nullptr, wxID_ANY, "reading"), answers(answers),
              sink(this, [this](SharedPtr<Event>&) { ++*this->answers; })
        {
        }
    };
    struct Case {
        const char* name;
        bool queued_before_close;
    };
    for (const Case c : {Case{"answer queued, then the dialog closes", true},
                         Case{"the dialog closes, then the answer comes", false}}) {
        auto answers = std::make_shared<int>(0);
        auto* dialog = new ReadDialog(answers);
        dialog->Show();
        EventReceiver* address = &dialog->sink;
        if (c.queued_before_close)
            std::thread([&] { post_answer(address, 1); }).join();
        dialog->Destroy();
        ASSERT_TRUE(pump_until([] { return wxTopLevelWindows.empty(); })) << c.name;
        bool refused = false;
        std::thread([&] {
            try {
                post_answer(address, 2);
            } catch (const Event::BadPost&) {
                refused = true;
            }
        }).join();
        EXPECT_TRUE(refused) << c.name << ": a post to a gone receiver is refused";
        // An answer would come through the queue: once nothing waits, none came.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(*answers, 0) << c.name;
    }

    // The sink still delivers while its window lives.
    auto answers = std::make_shared<int>(0);
    ReadDialog live(answers);
    std::thread([&] { post_answer(&live.sink, 3); }).join();
    EXPECT_TRUE(pump_until([&] { return *answers == 1; }));
}

TEST(XdgPaths, TheToolkitsFoldersAreThoseOfThePlatformLayer)
{
    Testing::TempDir home;
    Testing::EnvGuard env;
    env.set("XDG_CONFIG_HOME", (home.path() / "config").string());
    env.set("XDG_DATA_HOME", (home.path() / "data").string());
    wxString before = wxTheApp->GetAppName();
    wxTheApp->SetAppName("Plotwise");
    wxStandardPaths& paths = xdg_standard_paths();
    EXPECT_EQ(paths.GetUserConfigDir().utf8_string(), (home.path() / "config").string());
    EXPECT_EQ(paths.GetUserDataDir().utf8_string(), (home.path() / "data" / "Quorrel" / "Plotwise").string())
        << "where the maker's default folder of the program lies";
    EXPECT_EQ(paths.GetUserDataDir().utf8_string(), Platform::native_path("c:\\Quorrel\\Plotwise"));
    wxTheApp->SetAppName(before);
}
