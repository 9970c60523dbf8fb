// What the logger wizards share: the Next/Finish button, found by its
// identifier inside the running wizard only (another dialog open at the
// time may hold one), the side picture and the marks of chosen files.
#pragma once

#include <wx/bitmap.h>

class wxWizard;

void enable_wizard_next(wxWizard* wizard, bool enable);

// A logger with an arrow: coming back to it (restore) or leaving it (backup).
wxBitmap wizard_side_picture(bool leaving);

// A file chosen or left out (16 pixels; a drive's header takes 9).
wxBitmap wizard_mark(bool selected, int size = 16);
