// The events a program's main frame sends to its notebook pages: print and preview
// (carrying the frame's HTML printer, or none when the frame only asks
// whether the page can print: a page that handles the event can), the page
// becoming current, and a refresh of every page (F5).
#pragma once

#include <wx/event.h>

class wxHtmlEasyPrinting;

class TevPrintEvent : public wxCommandEvent {
public:
    TevPrintEvent(wxEventType type, wxHtmlEasyPrinting* printer) : wxCommandEvent(type), printer(printer) {}
    wxEvent* Clone() const override { return new TevPrintEvent(*this); }
    wxHtmlEasyPrinting* get_printer() const { return printer; }

private:
    wxHtmlEasyPrinting* printer;
};

class TevTabChangeEvent : public wxCommandEvent {
public:
    explicit TevTabChangeEvent(wxEventType type) : wxCommandEvent(type) {}
    wxEvent* Clone() const override { return new TevTabChangeEvent(*this); }
};

wxDECLARE_EVENT(EVT_TEV_PRINT, TevPrintEvent);
wxDECLARE_EVENT(EVT_TEV_PRINT_PREVIEW, TevPrintEvent);
wxDECLARE_EVENT(EVT_TEV_TAB_CHANGED, TevTabChangeEvent);
wxDECLARE_EVENT(EVT_PAGE_REFRESH, wxCommandEvent);
