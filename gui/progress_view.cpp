/*
 * Copies the model's steps to the gauge, range before value so that the value fits.
 */
#include "gui/progress_view.h"

#include <wx/gauge.h>

namespace Tev::Gui {

void draw_progress_gauge(wxGauge* gauge, const ProgressModel& model)
{
    const GaugeSteps steps = model.gauge();
    if (gauge->GetRange() != steps.range)
        gauge->SetRange(steps.range);
    gauge->SetValue(steps.value);
}

} // namespace Tev::Gui
