// CanvasHost: what the geographic view tells the window that holds it (the
// main frame; the canvas journeys' own window): a sentence for the status
// line, and a tool the view chose itself. A host without a status line or
// a tool bar lets either go. The view knows its host through this alone, so
// it never reaches for the frame; its edits go to the history it is given
// (MyCanvas's constructor), not through the host.
#pragma once

#include "foundation/strings.h"

class CanvasHost {
public:
    virtual ~CanvasHost() = default;

    // Shows the sentence on the status line (empty: clears it).
    virtual void show_status(const Tev::StrAsc& /*sentence*/) {}
    // The view made the tool current by itself (a drop ended, a dialog
    // closed); the host shows it where the user picks tools.
    virtual void on_tool_changed(int /*tool*/) {}
};
