/*
 * Checks the progress state that a worker writes and a window draws, without either of them.
 * gauge_steps turns large counts into a range and a position for a gauge. ProgressModel takes
 * figures, text, cancel requests and an end, passes a cancel to its handler and reports changes to
 * its listener. The rules that matter most are about order: a cancel is heard once per run, the
 * first end stands, and restart opens a new run.
 */
#include "gui/core/progress_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tev::Gui;

TEST(ProgressModel, GaugeSteps)
{
    struct StepsCase {
        uint8 done, total;
        GaugeSteps shown;
    };
    // This needs far more than 31 bits, so uint8 here has to be a wide integer and not an
    // eight-bit one.
    const uint8 big = uint8(1) << 40;
    const StepsCase cases[] = {
        {0, 100, {100, 0}},
        {50, 100, {100, 50}},
        {150, 100, {100, 100}},
        {0, 0, {1, 0}},
        {5, 0, {1, 1}},
        {big / 2, big, {0x7FFFFFFF, 0x7FFFFFFF / 2}},
        {big, big, {0x7FFFFFFF, 0x7FFFFFFF}},
        {0x7FFFFFFF, 0x7FFFFFFF, {0x7FFFFFFF, 0x7FFFFFFF}},
    };
    // Totals up to 0x7FFFFFFF are used as they are and larger ones are scaled to that range, so
    // half of big shows as 0x3FFFFFFF. A total of 0 still gets a range of 1: 5 of 0 is drawn full
    // and 0 of 0 empty. A done beyond the total stops at the total.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        EXPECT_EQ(gauge_steps(c.done, c.total), c.shown);
    }
}

// Each case plays what the worker and the user do, then checks what the
// window would draw and what the worker heard.
TEST(ProgressModel, Rules)
{
    using Step = std::function<void(ProgressModel&)>;
    struct RuleCase {
        const char* rule;
        bool offered;
        std::vector<Step> steps;
        double fraction;
        // Whether the cancel button may still be used. It goes away once a cancel is asked or the
        // job ends, while cancel_asked stays true after the end.
        bool cancel_shown;
        bool cancel_asked;
        int cancels_heard;
        ProgressEnd end;
        std::string end_text;
    };
    // The inner lambda copies d and t because the Step runs long after this call has returned.
    auto done = [](uint8 d, uint8 t) { return Step([=](ProgressModel& m) { m.set_done(d, t); }); };
    auto cancel = Step([](ProgressModel& m) { m.request_cancel(); });
    auto restart = Step([](ProgressModel& m) { m.restart(); });
    auto finish = [](ProgressEnd how, const char* text) {
        return Step([=](ProgressModel& m) { m.finish(how, text); });
    };
    const RuleCase cases[] = {
        {"a new job is empty and may be cancelled", true, {}, 0.0, true, false, 0, ProgressEnd::running, ""},
        {"the fraction is done over total", true, {done(25, 100)}, 0.25, true, false, 0, ProgressEnd::running, ""},
        {"the fraction clamps to 1", true, {done(300, 100)}, 1.0, true, false, 0, ProgressEnd::running, ""},
        {"no total is no progress", true, {done(7, 0)}, 0.0, true, false, 0, ProgressEnd::running, ""},
        {"a cancel asked is heard by the worker", true, {cancel}, 0.0, false, true, 1,
         ProgressEnd::running, ""},
        {"a cancel is asked once", true, {cancel, cancel}, 0.0, false, true, 1, ProgressEnd::running, ""},
        {"a cancel not offered is refused", false, {cancel}, 0.0, false, false, 0, ProgressEnd::running, ""},
        {"cancel after the end does nothing", true, {finish(ProgressEnd::succeeded, "sent"), cancel}, 0.0, false,
         false, 0, ProgressEnd::succeeded, "sent"},
        {"the end is told once", true,
         {cancel, finish(ProgressEnd::cancelled, "stopped"), finish(ProgressEnd::failed, "late failure")}, 0.0,
         false, true, 1, ProgressEnd::cancelled, "stopped"},
        {"running is no end", true, {finish(ProgressEnd::running, "x")}, 0.0, true, false, 0,
         ProgressEnd::running, ""},
        {"the figures stand after the end", true,
         {done(40, 80), finish(ProgressEnd::failed, "lost"), done(80, 80)}, 0.5, false, false, 0,
         ProgressEnd::failed, "lost"},
        {"a restarted job runs again and may be cancelled again", true,
         {done(5, 10), cancel, finish(ProgressEnd::cancelled, "stopped"), restart, done(1, 4), cancel}, 0.25, false,
         true, 2, ProgressEnd::running, ""},
        {"a failure keeps its text", true, {done(10, 10), finish(ProgressEnd::failed, "no room")}, 1.0, false,
         false, 0, ProgressEnd::failed, "no room"},
    };
    // In the restart case the first cancel is heard, the job ends, and restart clears the request
    // and the end text but keeps the handler, so the second cancel makes two; 1 of 4 then gives
    // 0.25. In the case of the figures, 80 of 80 comes after the failure and is ignored, leaving
    // 40 / 80 = 0.5. A total of 0 gives a fraction of 0 even with 7 done, unlike the full gauge
    // for 5 of 0 above.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ProgressModel model(c.offered);
        int heard = 0;
        model.set_cancel_handler([&heard] { ++heard; });
        for (const Step& step : c.steps)
            step(model);
        EXPECT_DOUBLE_EQ(model.fraction(), c.fraction);
        EXPECT_EQ(model.cancel_offered(), c.cancel_shown);
        EXPECT_EQ(model.cancel_requested(), c.cancel_asked);
        EXPECT_EQ(heard, c.cancels_heard);
        EXPECT_EQ(model.get_end(), c.end);
        EXPECT_EQ(model.has_ended(), c.end != ProgressEnd::running);
        EXPECT_EQ(model.get_end_text(), c.end_text);
    }
}

// The window draws from what the listener is handed, so it must be told of
// every change, and of the state as it stands when it starts listening.
TEST(ProgressModel, ListenerSeesEachChange)
{
    ProgressModel model;
    // Set before the listener is, so the first entry drawn proves that set_listener reports the
    // current state at once.
    model.set_done(1, 4);
    std::vector<std::string> drawn;
    model.set_listener([&drawn](const ProgressModel& m) {
        drawn.push_back(std::to_string(m.get_done()) + "/" + std::to_string(m.get_total()) + " " + m.get_text() +
                        (m.cancel_offered() ? " [cancel]" : "") + (m.has_ended() ? " end:" + m.get_end_text() : ""));
    });
    model.set_text("copying");
    model.set_done(3, 4);
    model.request_cancel();
    model.finish(ProgressEnd::cancelled, "cancelled");
    // A second end changes nothing and must not call the listener either: the five entries are the
    // first report and the four changes before this line.
    model.finish(ProgressEnd::failed, "ignored");
    // The two blanks in the first entry stand around a text that is still empty.
    const std::vector<std::string> expected = {
        "1/4  [cancel]", "1/4 copying [cancel]", "3/4 copying [cancel]", "3/4 copying", "3/4 copying end:cancelled",
    };
    EXPECT_EQ(drawn, expected);
}
