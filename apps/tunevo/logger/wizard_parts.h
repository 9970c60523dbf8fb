// What the logger wizards share: the Next/Finish button, found by its
// identifier inside the running wizard only (another dialog open at the
// time may hold one), the side picture and the marks of chosen files.
#pragma once

#include "foundation/int_types.h"
#include "gui/core/progress_model.h"

#include <wx/bitmap.h>

class wxGauge;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
class wxWizard;

void enable_wizard_next(wxWizard* wizard, bool enable);

// A logger with an arrow: coming back to it (restore) or leaving it (backup).
wxBitmap wizard_side_picture(bool leaving);
// The data-recovery wizard's picture: the one coming back to the logger.
wxBitmap make_wizard_bitmap();

// A file chosen or left out (16 pixels; a drive's header takes 9).
wxBitmap wizard_mark(bool selected, int size = 16);

// A run page's controls: the log (taking the spare height) above two
// labelled gauges, laid out on the page as its sizer.
struct WizardRunControls {
    wxTextCtrl* log = nullptr;
    wxStaticText* upper_label = nullptr;
    wxGauge* upper_gauge = nullptr;
    wxStaticText* lower_label = nullptr;
    wxGauge* lower_gauge = nullptr;
};
WizardRunControls add_wizard_run_controls(wxWindow* page);

// A run page's progress: the whole run (the upper gauge; the wizard's
// Cancel asks its cancel) and the part under way (the lower gauge), each a
// model its gauge draws. The labels stay the page's: each words them its way.
struct WizardRunProgress {
    Tev::Gui::ProgressModel whole;
    Tev::Gui::ProgressModel part{false};
    void draw_on(const WizardRunControls& controls);
    // A new run on the page.
    void restart();
};
