#include "apps/tunevo/devices/common/print_html.h"

#include <wx/html/htmprint.h>

namespace DeploymentKit {

namespace {

PrintRecorder& print_recorder()
{
    static PrintRecorder recorder;
    return recorder;
}

} // namespace

void set_print_recorder(PrintRecorder recorder) { print_recorder() = std::move(recorder); }

void print_html(wxHtmlEasyPrinting& printer, const wxString& html)
{
    if (print_recorder()) {
        print_recorder()(false, html);
        return;
    }
    printer.PrintText(html, wxString());
}

void preview_html(wxHtmlEasyPrinting& printer, const wxString& html)
{
    if (print_recorder()) {
        print_recorder()(true, html);
        return;
    }
    printer.PreviewText(html, wxString());
}

} // namespace DeploymentKit
