#include "gui/core/progress_model.h"

#include <algorithm>
#include <utility>

namespace Tev::Gui {

GaugeSteps gauge_steps(uint8 done, uint8 total)
{
    constexpr uint8 most = 0x7FFFFFFF;
    total = std::max<uint8>(total, 1);
    done = std::min(done, total);
    if (total <= most)
        return {int(total), int(done)};
    const double scale = double(most) / double(total);
    return {int(most), int(double(done) * scale)};
}

void ProgressModel::set_listener(Listener new_listener)
{
    listener = std::move(new_listener);
    changed();
}

void ProgressModel::restart()
{
    done = total = 0;
    text.clear();
    end_text.clear();
    cancel_asked = false;
    how_ended = ProgressEnd::running;
    changed();
}

void ProgressModel::set_done(uint8 new_done, uint8 new_total)
{
    if (has_ended())
        return;
    total = new_total;
    done = std::min(new_done, new_total);
    changed();
}

void ProgressModel::set_text(std::string new_text)
{
    text = std::move(new_text);
    changed();
}

void ProgressModel::offer_cancel(bool offer)
{
    offered = offer;
    changed();
}

bool ProgressModel::request_cancel()
{
    if (!cancel_offered())
        return false;
    cancel_asked = true;
    if (on_cancel)
        on_cancel();
    changed();
    return true;
}

bool ProgressModel::finish(ProgressEnd how, std::string text_at_end)
{
    if (has_ended() || how == ProgressEnd::running)
        return false;
    how_ended = how;
    end_text = std::move(text_at_end);
    changed();
    return true;
}

double ProgressModel::fraction() const { return total == 0 ? 0.0 : double(done) / double(total); }

void ProgressModel::changed()
{
    if (listener)
        listener(*this);
}

} // namespace Tev::Gui
