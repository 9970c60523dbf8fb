// The measurement's steps: the four writes in order, the wait for element 1,
// the two files, and every way out back to idle.
#include "apps/tunevo/devices/vibrating_wire/core/measurement_sequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev::VibratingWire;
using Action = SequenceAction;
using namespace std::chrono_literals;

namespace {

using clock_type = MeasurementSequencer::clock;
// A fixed point in time. The tests pass each time in themselves, so the limits are checked without
// any real waiting.
const clock_type::time_point t0{};

// Channel 1 and multiplexer channel 5 are the source of the "105" that the tests expect in element
// 1.
MeasurementRequest request(bool time_series = true)
{
    MeasurementRequest r;
    r.channel = 1;
    r.mux_channel = 5;
    r.begin = 450;
    r.end = 3200;
    r.excitation = 1;
    r.time_series = time_series;
    return r;
}

// Runs the writes to the start of the wait; the elements and values written.
std::vector<std::string> run_writes(MeasurementSequencer& sequencer, const MeasurementRequest& r)
{
    std::vector<std::string> written;
    SequenceStep step = sequencer.start(r);
    // Answers each write with success until another action comes. A failure would end the loop as
    // well, so the check after it makes sure that the wait was really reached.
    while (step.action == Action::write_element) {
        written.push_back(step.element + "=" + step.value);
        // The last of these calls starts the wait, so for callers the time limit counts from t0.
        step = sequencer.on_write_complete(true, t0);
    }
    EXPECT_EQ(step.action, Action::read_status);
    return written;
}

} // namespace

TEST(MeasurementSequencer, WritesBeginEndExcitationThenStartsEachAfterSuccess)
{
    MeasurementSequencer sequencer;
    SequenceStep step = sequencer.start(request());
    const struct {
        int state;
        const char* element;
        const char* value;
    } writes[] = {{1, "2", "450"}, {2, "3", "3200"}, {3, "4", "1"}, {4, "1", "105"}};
    for (const auto& w : writes) {
        EXPECT_EQ(sequencer.state(), w.state);
        ASSERT_EQ(step.action, Action::write_element);
        EXPECT_EQ(step.element, w.element);
        EXPECT_EQ(step.value, w.value);
        // Reads and files out of turn change nothing.
        EXPECT_EQ(sequencer.on_read_complete(true, "0", t0).action, Action::none);
        EXPECT_EQ(sequencer.on_file_complete(true).action, Action::none);
        // A second start during a run is refused and does not restart the writes; the state check
        // of the next round would show it.
        EXPECT_EQ(sequencer.start(request()).action, Action::none);
        step = sequencer.on_write_complete(true, t0);
    }
    EXPECT_EQ(step.action, Action::read_status);
    // State 5 is the wait: four writes are done and the status is being read.
    EXPECT_EQ(sequencer.state(), 5);
}

TEST(MeasurementSequencer, WaitsUntilStatusReadsZero)
{
    // The whole text must be a number equal to zero. Spaces around it and a minus sign are
    // accepted, but "0x" has something left over, and an empty text or "nan" is not zero. Such
    // values do not end the run; they only lead to another read.
    const struct {
        const char* value;
        bool ends_wait;
    } values[] = {{"1", false}, {"105", false}, {"busy", false}, {"", false}, {"0x", false},
                  {"nan", false}, {"0", true}, {"0.0", true}, {" 0 ", true}, {"-0", true}};
    // Each value gets a fresh sequencer, since a zero moves it out of the wait.
    for (const auto& v : values) {
        MeasurementSequencer sequencer;
        run_writes(sequencer, request());
        const SequenceStep step = sequencer.on_read_complete(true, v.value, t0 + 1s);
        EXPECT_EQ(step.action, v.ends_wait ? Action::receive_spectrum : Action::read_status) << "'" << v.value << "'";
        EXPECT_EQ(sequencer.state(), v.ends_wait ? 6 : 5) << v.value;
    }
}

TEST(MeasurementSequencer, SpectrumThenTimeSeriesOnlyWithTheFlag)
{
    for (bool with_series : {true, false}) {
        MeasurementSequencer sequencer;
        run_writes(sequencer, request(with_series));
        // Several reads that are not zero stay in the same state and ask for the next read.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(sequencer.on_read_complete(true, "1", t0 + 1s).action, Action::read_status);
        ASSERT_EQ(sequencer.on_read_complete(true, "0", t0 + 2s).action, Action::receive_spectrum);
        // The parsed spectrum is reported before its file is complete. A good one returns no
        // action and leaves the state alone; only on_file_complete moves the run on.
        EXPECT_EQ(sequencer.on_spectrum_parsed(4, 8000.0f).action, Action::none);
        SequenceStep step = sequencer.on_file_complete(true);
        if (with_series) {
            ASSERT_EQ(step.action, Action::receive_time_series);
            EXPECT_EQ(sequencer.state(), 7);
            step = sequencer.on_file_complete(true);
        }
        // Without the flag the run finishes straight after the spectrum, and the time series is
        // not asked for.
        EXPECT_EQ(step.action, Action::finished);
        EXPECT_TRUE(sequencer.idle());
        // A run that fetched only the spectrum finishes normally but does not count as having
        // results ready.
        EXPECT_EQ(sequencer.results_ready(), with_series);
        // A new measurement clears the results.
        sequencer.start(request());
        EXPECT_FALSE(sequencer.results_ready());
    }
}

TEST(MeasurementSequencer, AnyFailureReturnsToIdle)
{
    // Fail at each step in turn: writes 1 to 4, the read, each file.
    for (int fail_at = 1; fail_at <= 7; ++fail_at) {
        // Drives a full run by its state number and lets exactly the step numbered fail_at fail.
        // The loop ends because the failure puts the state back to 0.
        MeasurementSequencer sequencer;
        SequenceStep step = sequencer.start(request());
        while (sequencer.state() != 0) {
            const bool ok = sequencer.state() != fail_at;
            // Kept before the call, because the call changes the state.
            const int before = sequencer.state();
            if (before <= 4)
                step = sequencer.on_write_complete(ok, t0);
            else if (before == 5)
                step = sequencer.on_read_complete(ok, "0", t0);
            else
                step = sequencer.on_file_complete(ok);
            if (!ok) {
                EXPECT_EQ(step.action, Action::failed) << fail_at;
                EXPECT_FALSE(sequencer.results_ready()) << fail_at;
            }
        }
        // Checks that the last action was the failure, so a run that reached its normal end would
        // not pass.
        EXPECT_EQ(step.action, Action::failed) << fail_at;
        // A failed run leaves nothing to reset: the same sequencer starts again at its first
        // write.
        EXPECT_EQ(sequencer.start(request()).action, Action::write_element) << fail_at;
    }
}

TEST(MeasurementSequencer, EmptySpectrumIsTooBusy)
{
    // No points, or a rate of zero or below, means too busy. One point at 1 Hz is already
    // accepted.
    const struct {
        unsigned points;
        float rate;
        bool busy;
    } cases[] = {{0, 8000.0f, true}, {4, 0.0f, true}, {4, -1.0f, true}, {1, 1.0f, false}};
    for (const auto& c : cases) {
        MeasurementSequencer sequencer;
        run_writes(sequencer, request());
        sequencer.on_read_complete(true, "0", t0);
        EXPECT_EQ(sequencer.on_spectrum_parsed(c.points, c.rate).action, c.busy ? Action::too_busy : Action::none);
        EXPECT_EQ(sequencer.idle(), c.busy);
        // The file that held the empty spectrum may still report its completion. The run is over
        // by then, so this must not start the time series.
        if (c.busy) {
            EXPECT_EQ(sequencer.on_file_complete(true).action, Action::none);
        }
    }
}

TEST(MeasurementSequencer, AStatusThatNeverReadsZeroEndsAtTheLimit)
{
    MeasurementSequencer sequencer(5s);
    SequenceStep step = sequencer.start(request());
    // Starts well after t0, which shows that the limit counts from the last write and not from a
    // fixed time.
    clock_type::time_point now = t0 + 100s;
    while (step.action == Action::write_element)
        step = sequencer.on_write_complete(true, now);
    int reads = 0;
    while (step.action == Action::read_status) {
        now += MeasurementSequencer::read_pause;
        step = sequencer.on_read_complete(true, "1", now);
        // Guards the test itself: if the limit did not work, the loop would have no end.
        ASSERT_LT(++reads, 1000);
    }
    EXPECT_EQ(step.action, Action::timed_out);
    // 25 pauses reach the limit of 5 s and 24 do not, which fits a pause of 200 ms.
    EXPECT_EQ(reads, 25);
    EXPECT_TRUE(sequencer.idle());
}

TEST(MeasurementSequencer, AbandonReturnsToIdle)
{
    MeasurementSequencer sequencer;
    run_writes(sequencer, request());
    // Unlike cancel(), the result of abandon() is not looked at here; what counts is the state it
    // leaves.
    sequencer.abandon();
    EXPECT_TRUE(sequencer.idle());
    // The answer to a read sent before the abandon is ignored, although a zero would have ended
    // the wait.
    EXPECT_EQ(sequencer.on_read_complete(true, "0", t0).action, Action::none);
    // The same sequencer then runs all four writes again from the beginning.
    EXPECT_EQ(run_writes(sequencer, request()), (std::vector<std::string>{"2=450", "3=3200", "4=1", "1=105"}));
}

TEST(MeasurementSequencer, TheZjmPlanWritesFiveVariablesPollsRunDiagThenReadsTheResult)
{
    MeasurementSequencer sequencer;
    // The arguments are the channel, the begin and end frequency and the excitation, as the values
    // written below show.
    SequenceStep step = sequencer.start(zjm_plan(2, 600, 3000, 120));
    const struct {
        int state;
        const char* column;
        const char* value;
    } writes[] = {{1, "Begin_Freq_Diag", "600"},   {2, "End_Freq_Diag", "3000"}, {3, "Excitation_Opt_Diag", "120"},
                  {4, "Channel_Diag", "2"},         {5, "Run_Diag", "1"}};
    for (const auto& w : writes) {
        EXPECT_EQ(sequencer.state(), w.state);
        ASSERT_EQ(step.action, Action::write_element);
        EXPECT_EQ(step.column, w.column);
        EXPECT_EQ(step.element, "");
        EXPECT_EQ(step.value, w.value);
        step = sequencer.on_write_complete(true, t0);
    }
    EXPECT_EQ(sequencer.get_plan().table, "Status");
    // The pause between reads belongs to the plan, here 500 ms.
    EXPECT_EQ(sequencer.get_plan().read_pause, 500ms);
    ASSERT_EQ(step.action, Action::read_status);
    EXPECT_EQ(step.column, "Run_Diag");
    // Five writes instead of four move the later states up by one, so the poll is state 6 here and
    // not 5.
    EXPECT_EQ(sequencer.state(), 6);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(sequencer.on_read_complete(true, "1", t0 + 1s).action, Action::read_status);
    step = sequencer.on_read_complete(true, "0", t0 + 2s);
    // A cleared Run_Diag only says that the run has ended. This plan reads the result code next,
    // and no file is fetched before that code is known.
    ASSERT_EQ(step.action, Action::read_result);
    EXPECT_EQ(step.column, "Diag_Result_Code");
    EXPECT_EQ(sequencer.state(), 7);
    // The same call answers both reads, and the state decides what a zero means: the end of the
    // poll in state 6, success in state 7.
    ASSERT_EQ(sequencer.on_read_complete(true, "0", t0 + 2s).action, Action::receive_spectrum);
    EXPECT_EQ(sequencer.state(), 8);
    EXPECT_EQ(sequencer.on_spectrum_parsed(4, 8000.0f).action, Action::none);
    ASSERT_EQ(sequencer.on_file_complete(true).action, Action::receive_time_series);
    EXPECT_EQ(sequencer.state(), 9);
    EXPECT_EQ(sequencer.on_file_complete(true).action, Action::finished);
    EXPECT_TRUE(sequencer.results_ready());
}

TEST(MeasurementSequencer, AZjmResultCodeOtherThanZeroEndsWithItsReason)
{
    // Codes 1 to 5 have texts of their own, 36 plus the code, and other codes share text 42. A
    // value that is no number, or too large like 1e30, becomes code -1 and so ends with text 42
    // too.
    const struct {
        const char* value;
        long long code;
        unsigned text;
    } cases[] = {{"1", 1, 37}, {"2", 2, 38}, {"3", 3, 39}, {"4", 4, 40}, {"5", 5, 41},
                 {"9", 9, 42}, {"-1", -1, 42}, {"x", -1, 42}, {"", -1, 42}, {"1e30", -1, 42}};
    for (const auto& c : cases) {
        MeasurementSequencer sequencer;
        SequenceStep step = sequencer.start(zjm_plan(1, 600, 3000, 50));
        while (step.action == Action::write_element)
            step = sequencer.on_write_complete(true, t0);
        // This zero only ends the poll; the value under test is given to the next read.
        ASSERT_EQ(sequencer.on_read_complete(true, "0", t0).action, Action::read_result);
        step = sequencer.on_read_complete(true, c.value, t0);
        EXPECT_EQ(step.action, Action::result_failed) << c.value;
        EXPECT_EQ(step.code, c.code) << c.value;
        EXPECT_EQ(zjm_reason_text(step.code), c.text) << c.value;
        // A bad code ends the run before either file is asked for, so there are no results.
        EXPECT_TRUE(sequencer.idle());
        EXPECT_FALSE(sequencer.results_ready());
    }
}

TEST(MeasurementSequencer, CancelStopsAtAnyStepAndABusyZjmSpectrumEndsIt)
{
    // Cancelled after n steps of the ZJM run.
    for (int steps = 0; steps < 9; ++steps) {
        MeasurementSequencer sequencer;
        SequenceStep step = sequencer.start(zjm_plan(1, 600, 3000, 50));
        for (int k = 0; k < steps && !sequencer.idle(); ++k) {
            const int state = sequencer.state();
            if (state <= 5)
                step = sequencer.on_write_complete(true, t0);
            else if (state <= 7)
                step = sequencer.on_read_complete(true, "0", t0);
            else
                step = sequencer.on_file_complete(true);
        }
        // Makes sure that a run is still going on; cancelling an idle sequencer returns no action
        // and would test nothing.
        ASSERT_FALSE(sequencer.idle()) << steps;
        EXPECT_EQ(sequencer.cancel().action, Action::cancelled) << steps;
        EXPECT_TRUE(sequencer.idle());
        // A second cancel finds the sequencer idle, so the cancellation is reported only once.
        EXPECT_EQ(sequencer.cancel().action, Action::none);
        // What the cancelled clients still report is out of turn.
        EXPECT_EQ(sequencer.on_write_complete(true, t0).action, Action::none);
        EXPECT_EQ(sequencer.on_read_complete(true, "0", t0).action, Action::none);
        EXPECT_EQ(sequencer.on_file_complete(true).action, Action::none);
    }
    MeasurementSequencer sequencer;
    SequenceStep step = sequencer.start(zjm_plan(1, 600, 3000, 50));
    while (step.action == Action::write_element)
        step = sequencer.on_write_complete(true, t0);
    // The first zero ends the poll and the second is the result code for success. Both are needed
    // before a spectrum is expected.
    sequencer.on_read_complete(true, "0", t0);
    sequencer.on_read_complete(true, "0", t0);
    // A result code of zero does not rule out an empty spectrum, so the check for points applies
    // to this plan as well.
    EXPECT_EQ(sequencer.on_spectrum_parsed(0, 8000.0f).action, Action::too_busy);
    EXPECT_TRUE(sequencer.idle());
}

TEST(MeasurementSequencer, AZjmRunDiagThatNeverClearsEndsAtTheLimit)
{
    // The limit given to the constructor holds for this plan too.
    MeasurementSequencer sequencer(10s);
    SequenceStep step = sequencer.start(zjm_plan(1, 600, 3000, 50));
    while (step.action == Action::write_element)
        step = sequencer.on_write_complete(true, t0);
    EXPECT_EQ(sequencer.on_read_complete(true, "1", t0 + 9s).action, Action::read_status);
    // The limit itself is already too late: 9 s asks for another read, and exactly 10 s ends the
    // run.
    EXPECT_EQ(sequencer.on_read_complete(true, "1", t0 + 10s).action, Action::timed_out);
    EXPECT_TRUE(sequencer.idle());
}
