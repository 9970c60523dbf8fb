// The desktop's print dialog, answered from a test: it is the toolkit's own
// window, none of ours, so it is found and answered through the toolkit's C
// interface (already loaded in the process) from a timer that runs inside
// the dialog's loop.
#pragma once

#include "platform/shared_library.h"

#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <string>

class wxPrintData;
class wxWindow;

namespace Tev::Testing {

class DesktopPrintDialog : public wxTimer {
public:
    static constexpr int print = -5;    // the dialog's OK response

    // A screenshot of the window the dialog shows over ("print-dialog") is
    // taken before the answer.
    DesktopPrintDialog(int response, wxWindow* shown_over);
    ~DesktopPrintDialog() override;
    void Notify() override;

    bool seen = false;

private:
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    Platform::LibraryHandle gtk = nullptr;
    Platform::LibraryHandle gobject = nullptr;
    Platform::LibraryHandle glib = nullptr;
    int response;
    wxWindow* shown_over;
    int ticks_seen = 0;
    List* (*list_toplevels)() = nullptr;
    const char* (*type_name)(void*) = nullptr;
    int (*visible)(void*) = nullptr;
    void (*respond)(void*, int) = nullptr;
    void (*free_list)(List*) = nullptr;
};

// What a print through the desktop's file printer gave.
struct PrintedFile {
    bool dialog_seen = false;
    std::string content;    // the file written (empty when none came)
};

// Runs `print`, which opens the desktop's print dialog, with the file printer
// chosen in `data` and the dialog answered Print, and reads the
// "output.pdf" it writes in `folder`. With offer_file the data offers the
// file printer that file (as a user's choice of the print before) and the
// working folder, where the printer writes when offered none, is `folder`
// meanwhile; without it, nothing is offered or moved: the program must
// offer a file in `folder` itself.
PrintedFile print_to_file(wxPrintData& data, const std::filesystem::path& folder, wxWindow* shown_over,
                          const std::function<void()>& print, bool offer_file = true);

} // namespace Tev::Testing
