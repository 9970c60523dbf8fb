// The state of a long job as its window shows it, kept apart from the
// widgets so that the same job can draw a gauge in a dialog or a line on a
// terminal: how much is done of how much, the text under way, a cancel
// request (offered or not, asked at most once) and the end, told once with
// its text. A listener (the window) is told after each change.
#pragma once

#include "foundation/int_types.h"

#include <functional>
#include <string>

namespace Tev::Gui {

enum class ProgressEnd { running, succeeded, failed, cancelled };

// A gauge's range and value are ints: a total beyond their reach is shown
// in proportion, a total of 0 as an empty gauge of 1 step.
struct GaugeSteps {
    int range;
    int value;
    friend bool operator==(const GaugeSteps&, const GaugeSteps&) = default;
};
GaugeSteps gauge_steps(uint8 done, uint8 total);

class ProgressModel {
public:
    using Listener = std::function<void(const ProgressModel&)>;

    explicit ProgressModel(bool cancel_offered = true) : offered(cancel_offered) {}

    // The window that draws the model; told at once and after each change.
    void set_listener(Listener listener);
    // The worker's way to hear of a cancel as soon as it is asked.
    void set_cancel_handler(std::function<void()> handler) { on_cancel = std::move(handler); }

    // The job again from the start: no figures, no text, no cancel asked,
    // not ended; the listener and the cancel handler stay.
    void restart();

    // The amount done of the total; done is held to the total. Ignored after
    // the end, which keeps its figures.
    void set_done(uint8 done, uint8 total);
    void set_text(std::string text);
    void offer_cancel(bool offer);

    // A cancel asked by the user: taken only while it is offered, not yet
    // asked and the job has not ended; the worker is told once. Whether it
    // was taken.
    bool request_cancel();

    // The end of the job with its text; only the first end counts (a late
    // failure after a cancel, say, changes nothing). Whether it counted.
    bool finish(ProgressEnd how, std::string text = {});

    uint8 get_done() const { return done; }
    uint8 get_total() const { return total; }
    // done / total, from 0 to 1; 0 for a total of 0.
    double fraction() const;
    GaugeSteps gauge() const { return gauge_steps(done, total); }
    const std::string& get_text() const { return text; }
    bool cancel_offered() const { return offered && !has_ended() && !cancel_asked; }
    bool cancel_requested() const { return cancel_asked; }
    bool has_ended() const { return how_ended != ProgressEnd::running; }
    ProgressEnd get_end() const { return how_ended; }
    const std::string& get_end_text() const { return end_text; }

private:
    void changed();

    Listener listener;
    std::function<void()> on_cancel;
    uint8 done = 0;
    uint8 total = 0;
    std::string text;
    std::string end_text;
    bool offered;
    bool cancel_asked = false;
    ProgressEnd how_ended = ProgressEnd::running;
};

} // namespace Tev::Gui
