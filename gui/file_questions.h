// Where a program's file questions start, one rule for the suite
// (gui/core/file_question_rules.h): the folder of the file last chosen,
// saved or printed to in this program, else the desktop's documents
// folder. The summary windows' Save and Compare start there, and so does
// the desktop print dialog's file printer, which otherwise writes into the
// folder the program was started from.
#pragma once

#include <wx/string.h>

class wxPrintData;

namespace Tev::Gui {

// The folder the next file question starts in.
wxString question_folder();
// The same when the caller proposes a folder (gui/core/file_question_rules.h).
wxString question_folder(const wxString& proposed);
// Remembers the folder of a file the user chose, saved or printed to (an
// empty path changes nothing).
void remember_question_file(const wxString& path);

// Held around a print through the desktop's dialog: the file printer is
// offered a file in question_folder() unless the print data names one
// already (the user's choice of the print before), and the folder of the
// file it was told to write is remembered afterwards.
class PrintFileFolder {
public:
    explicit PrintFileFolder(wxPrintData& data);
    ~PrintFileFolder();
    PrintFileFolder(const PrintFileFolder&) = delete;
    PrintFileFolder& operator=(const PrintFileFolder&) = delete;

private:
    wxPrintData& data;
};

// The file the desktop print dialog's file printer is offered for this
// print data, as a path; empty when it names none.
wxString print_file(wxPrintData& data);
// Offers the file printer that file (tests, and PrintFileFolder).
void set_print_file(wxPrintData& data, const wxString& path);

namespace Testing {
// Forgets the folder last used (tests only).
void forget_question_folder();
} // namespace Testing

} // namespace Tev::Gui
