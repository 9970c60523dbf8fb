#include "gui/html_window.h"

#include "gui/browser.h"
#include "gui/core/html_links.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "foundation/trace.h"
#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/filesys.h>

namespace Tev::Gui {

wxDEFINE_EVENT(EVT_MY_HTML_LINK, MyHtmlWindowLinkEvent);
wxDEFINE_EVENT(EVT_MY_HTML_OPENING_URL, MyHtmlWindowOpeningUrlEvent);
wxDEFINE_EVENT(EVT_MY_HTML_TITLE, wxCommandEvent);

wxString html_escape(const wxString& text) { return make_wx_string(Html::escape(make_str_asc(text), true)); }

wxString system_charset() { return wxString::Format("windows-%u", Platform::ansi_code_page); }

MyHtmlWindowLinkEvent::MyHtmlWindowLinkEvent(wxEventType type, int id, const wxHtmlLinkInfo& link)
    : wxCommandEvent(type, id), link(link)
{
}

MyHtmlWindowOpeningUrlEvent::MyHtmlWindowOpeningUrlEvent(wxEventType type, int id, wxHtmlURLType url_type,
                                                         const wxString& url)
    : wxCommandEvent(type, id), url_type(url_type), url(url)
{
}

MyHtmlWindow::MyHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                           long style, const wxString& name)
    : wxHtmlWindow(parent, id, position, size, style, name)
{
    report_focus(this);
    Bind(wxEVT_KEY_DOWN, &MyHtmlWindow::on_key_down, this);
}

std::string MyHtmlWindow::complete_page(const std::string& source)
{
    std::string meta = "<meta http-equiv=\"content-type\" content=\"text/html; charset=" +
                       system_charset().utf8_string() + "\">";
    std::size_t html = source.find("<html>");
    if (html == std::string::npos)
        return "<html><head>" + meta + "</head><body>\n" + source + "\n</body></html>";
    std::size_t head = source.find("<head>", html + 6);
    if (head == std::string::npos)
        return source;
    std::string page = source;
    page.insert(head + 6, "\n" + meta + "\n");
    return page;
}

bool MyHtmlWindow::SetPage(const wxString& source)
{
    return wxHtmlWindow::SetPage(wxString::FromUTF8(complete_page(source.utf8_string())));
}

bool MyHtmlWindow::send_link_event(const wxHtmlLinkInfo& link)
{
    MyHtmlWindowLinkEvent event(EVT_MY_HTML_LINK, GetId(), link);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    return event.get_default_handling();
}

void MyHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    if (send_link_event(link))
        wxHtmlWindow::OnLinkClicked(link);
}

wxHtmlOpeningStatus MyHtmlWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const
{
    // The toolkit asks through a const method; the event goes out all the same.
    auto* self = const_cast<MyHtmlWindow*>(this);
    MyHtmlWindowOpeningUrlEvent event(EVT_MY_HTML_OPENING_URL, GetId(), type, url);
    event.SetEventObject(self);
    self->GetEventHandler()->ProcessEvent(event);
    if (event.get_result() == wxHTML_REDIRECT && redirect != nullptr)
        *redirect = event.get_redirect();
    return event.get_result();
}

void MyHtmlWindow::OnSetTitle(const wxString& title)
{
    wxCommandEvent event(EVT_MY_HTML_TITLE, GetId());
    event.SetString(title);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    wxHtmlWindow::OnSetTitle(title);
}

void MyHtmlWindow::on_key_down(wxKeyEvent& event)
{
    if (event.GetKeyCode() == 'C' && event.ControlDown() && !event.ShiftDown() && !event.AltDown() &&
        !event.MetaDown()) {
        wxString text = SelectionToText();
        if (!text.empty() && wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(text));
            wxTheClipboard->Close();
        }
        return;
    }
    event.Skip();
}

namespace {

// The folder of a page location or of a file path: what precedes its last
// separator.
wxString folder_of(const wxString& location)
{
    wxString path = location;
    if (path.StartsWith("file:"))
        path = wxFileSystem::URLToFileName(path).GetFullPath();
    std::size_t cut = path.find_last_of("/\\");
    return cut == wxString::npos ? wxString() : path.substr(0, cut);
}

} // namespace

void MyLinkedHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    // Every link goes to the handlers first: a page may keep one for itself.
    if (!send_link_event(link))
        return;
    wxString address = link.GetHref();
    if (address.empty() || address.StartsWith("#") || address.StartsWith("?")) {
        wxHtmlWindow::OnLinkClicked(link);
        return;
    }
    // The fallback folder is a folder; only a page location loses its file name.
    wxString folder = GetOpenedPage().empty() ? fallback_folder : folder_of(GetOpenedPage());
    std::string native_folder = folder.empty() ? std::string() : Platform::native_path(folder.utf8_string());
    LinkTarget target = html_link_target(address.utf8_string(), native_folder);
    if (target.action == LinkAction::refuse) {
        TEV_TRACE(gui, "MyLinkedHtmlWindow -- link not followed: %s", address.utf8_string().c_str());
        return;
    }
    open_in_browser(wxString::FromUTF8(target.target));
}

bool show_html_document(wxHtmlWindow* window, Tev::Html::Document& document)
{
    document.set_charset(make_str_asc(system_charset()));
    OwxStringStream out;
    if (document.format_start(out)) {
        document.format_children(out);
        document.format_end(out);
    }
    // As it is: the document is complete, so no wrapping.
    return window->wxHtmlWindow::SetPage(out.str());
}

void fit_to_page(wxHtmlWindow* window, const wxSize& least, const wxSize& most)
{
    wxHtmlContainerCell* page = window->GetInternalRepresentation();
    if (page == nullptr) {
        window->SetMinSize(least);
        return;
    }
    const wxSize frame = window->GetSize() - window->GetClientSize();
    // A little room beyond the widest line, so that it does not wrap again.
    const int slack = 4;
    int width = std::clamp(page->GetMaxTotalWidth() + slack + frame.x, least.x, std::max(least.x, most.x));
    page->Layout(width - frame.x);
    int height = page->GetHeight() + frame.y;
    if (height > most.y) {
        int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window);
        if (bar <= 0)
            bar = 16;
        width = std::min(width + bar, std::max(least.x, most.x));
        height = most.y;
    }
    height = std::max(height, least.y);
    window->SetMinSize(wxSize(width, height));
    // Laid out again at the size it gets.
    page->Layout(width - frame.x);
}

wxSize page_room(const wxWindow* window, int percent, const wxSize& around)
{
    int at = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (at == wxNOT_FOUND)
        at = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(at)).GetClientArea();
    return wxSize(std::max(100, area.width * percent / 100 - around.x),
                  std::max(60, area.height * percent / 100 - around.y));
}

} // namespace Tev::Gui
