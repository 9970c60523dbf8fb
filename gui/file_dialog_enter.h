// The desktop's file dialog takes Enter only while its accept button is
// sensitive, and it makes the button insensitive while it checks a path
// typed into its name field in the background (GTK's chooser looks the
// folder up): an Enter pressed meanwhile, as a user who typed a full path
// presses it at once, was lost, the more often the busier the machine.
// Held around a file dialog's modal run (gui/modal.h holds one around each),
// this keeps such an Enter pressed in the name field and presses the
// accept button once the check has made it sensitive again, as the Enter
// would have; any other key pressed first forgets it.
//
// The build has no GTK headers: the calls are looked up in the GTK the
// toolkit has loaded, and without them (another toolkit) this does nothing.
#pragma once

class wxDialog;

namespace Tev::Gui {

class FileDialogEnter {
public:
    // Nothing for a dialog that is not the desktop's file chooser.
    explicit FileDialogEnter(wxDialog& dialog);
    ~FileDialogEnter();
    FileDialogEnter(const FileDialogEnter&) = delete;
    FileDialogEnter& operator=(const FileDialogEnter&) = delete;

    // Whether an Enter waits for the accept button.
    bool is_waiting() const { return waiting; }

private:
    static int on_key(void* widget, void* event, void* self);
    static void on_sensitive(void* object, void* spec, void* self);
    static int on_idle(void* self);

    void* window = nullptr;
    void* accept = nullptr;
    unsigned long key_handler = 0;
    unsigned long sensitive_handler = 0;
    unsigned int pressing = 0;   // the idle source that presses the button
    bool waiting = false;
};

} // namespace Tev::Gui
