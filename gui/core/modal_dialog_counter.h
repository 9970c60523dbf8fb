// Whether a modal dialog is open: a ModalDialogCounter lives around every
// modal dialog the programs show (gui/modal.h makes one around each), made
// just before showing and gone when the showing call returns, also by an
// exception, so that work started by timers and by the main frame (a close,
// the launcher's close request, a poll) can hold back while one is up. GUI
// thread only: the count takes no lock.
#pragma once

class ModalDialogCounter {
public:
    // Whether the pages' timed polls wait while the dialog is open. A
    // network link's Wi-Fi channel and network pickers are shown beside the
    // Wi-Fi page's status poll, which goes on; a close waits for them all.
    enum class Polls { wait, go_on };

    explicit ModalDialogCounter(Polls polls = Polls::wait);
    ~ModalDialogCounter();
    ModalDialogCounter(const ModalDialogCounter&) = delete;
    ModalDialogCounter& operator=(const ModalDialogCounter&) = delete;

private:
    Polls polls;
};

// True while any counter lives: a frame refuses to close.
bool is_modal_dialog_open();
// How many counters live: a frame that can end one of its own dialogs
// itself refuses only for the others.
int open_modal_dialog_count();
// True while a counter lives whose dialog the polls wait for.
bool modal_dialog_holds_polls();
