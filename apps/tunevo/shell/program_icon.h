// Tunevo's own icon, embedded as a PNG image (the frame's icon and the
// about box's picture when no customisation gives one).
#pragma once

#include <wx/bitmap.h>

wxBitmap program_icon();
