// Keeps the toolkit's critical messages and warnings ("Gtk-CRITICAL **:
// gtk_box_gadget_distribute: assertion 'size >= 0' failed") written while
// it lives, so that a test can say none came. GTK writes them to standard
// error through GLib's structured log, whose writer a process may set only
// once, so standard error itself is read: it goes to a file while the
// recorder lives and is written on to the real one as it is read.
#pragma once

#include <string>
#include <vector>

namespace Tev::Testing {

class GtkDiagnostics {
public:
    GtkDiagnostics();
    ~GtkDiagnostics();
    GtkDiagnostics(const GtkDiagnostics&) = delete;
    GtkDiagnostics& operator=(const GtkDiagnostics&) = delete;

    // The lines with "-CRITICAL **" or "-WARNING **" written since the last
    // call (or the start); everything read is passed on to standard error.
    std::vector<std::string> take();
    // False when standard error could not be redirected (nothing is kept).
    bool listening() const { return saved >= 0; }

private:
    int saved = -1;       // the real standard error
    int file = -1;        // where it goes meanwhile
    long read_to = 0;
};

} // namespace Tev::Testing
