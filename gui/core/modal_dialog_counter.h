// Whether a modal dialog is open: a ModalDialogCounter lives around every
// modal dialog the programs show (gui/modal.h makes one around each), made
// just before showing and gone when the showing call returns, also by an
// exception, so that work started by timers and by the main frame (a close,
// the launcher's close request, a poll) can hold back while one is up. GUI
// thread only: the count takes no lock.
#pragma once

class ModalDialogCounter {
public:
    ModalDialogCounter();
    ~ModalDialogCounter();
    ModalDialogCounter(const ModalDialogCounter&) = delete;
    ModalDialogCounter& operator=(const ModalDialogCounter&) = delete;
};

// True while any counter lives.
bool is_modal_dialog_open();
