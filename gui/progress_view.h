// Draws a progress model (gui/core/progress_model.h) on a window's gauge,
// so that the windows of long jobs show their figures one way; each window
// words its own text.
#pragma once

#include "gui/core/progress_model.h"

class wxGauge;

namespace Tev::Gui {

// The gauge takes the model's steps (large totals in proportion); its range
// is set only when it changes.
void draw_progress_gauge(wxGauge* gauge, const ProgressModel& model);

} // namespace Tev::Gui
