// The HTML views in which the programs show help texts, setting descriptions,
// reports and messages.
//
// MyHtmlWindow reports link clicks, the URLs it is about to open and title
// changes as command events that travel up to its parents, reports its focus
// like the wrapper controls (gui/controls.h), copies its selection with
// Ctrl+C, and makes every page text a complete document whose head names the
// character set. MyLinkedHtmlWindow opens web links and relative file links
// in the default browser instead of inside itself, as far as the link rule
// allows. show_html_document puts a
// page built with Tev::Html into a view.
//
// Texts from outside (device and shape descriptions, file names) are escaped
// by whoever builds the page (Tev::Html::Text, Tev::Html::escape,
// html_escape below): the views show markup as markup.
#pragma once

#include "foundation/html.h"

#include <wx/html/htmlwin.h>

namespace Tev::Gui {

// The text with "&", "<", ">" and the double quote written as entities.
wxString html_escape(const wxString& text);

// A link click. A handler that clears default handling keeps the window
// from following the link.
class MyHtmlWindowLinkEvent : public wxCommandEvent {
public:
    MyHtmlWindowLinkEvent(wxEventType type, int id, const wxHtmlLinkInfo& link);
    wxEvent* Clone() const override { return new MyHtmlWindowLinkEvent(*this); }

    const wxHtmlLinkInfo& get_link() const { return link; }
    bool get_default_handling() const { return default_handling; }
    void set_default_handling(bool value) { default_handling = value; }

private:
    wxHtmlLinkInfo link;
    bool default_handling = true;
};

// A URL the window is about to open (a page, an image or other). A handler
// may block it or redirect it to another URL.
class MyHtmlWindowOpeningUrlEvent : public wxCommandEvent {
public:
    MyHtmlWindowOpeningUrlEvent(wxEventType type, int id, wxHtmlURLType url_type, const wxString& url);
    wxEvent* Clone() const override { return new MyHtmlWindowOpeningUrlEvent(*this); }

    wxHtmlURLType get_url_type() const { return url_type; }
    const wxString& get_url() const { return url; }
    wxHtmlOpeningStatus get_result() const { return result; }
    void set_result(wxHtmlOpeningStatus value) { result = value; }
    const wxString& get_redirect() const { return redirect; }
    void set_redirect(const wxString& value) { redirect = value; }

private:
    wxHtmlURLType url_type;
    wxString url;
    wxHtmlOpeningStatus result = wxHTML_OPEN;
    wxString redirect;
};

wxDECLARE_EVENT(EVT_MY_HTML_LINK, MyHtmlWindowLinkEvent);
wxDECLARE_EVENT(EVT_MY_HTML_OPENING_URL, MyHtmlWindowOpeningUrlEvent);
// Its string is the page's new title.
wxDECLARE_EVENT(EVT_MY_HTML_TITLE, wxCommandEvent);

class MyHtmlWindow : public wxHtmlWindow {
public:
    MyHtmlWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxHW_DEFAULT_STYLE,
                 const wxString& name = wxS("htmlWindow"));

    // Every page text goes through here: a text without "<html>" is wrapped
    // in a document; one with "<html>" and a "<head>" after it gets the
    // character-set line at the start of its head (both searches keep to
    // letter case).
    bool SetPage(const wxString& source) override;

    // What SetPage hands on to the toolkit for that text (UTF-8 in and out).
    static std::string complete_page(const std::string& source);

protected:
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
    void OnSetTitle(const wxString& title) override;

    // Sends the link event; true when no handler cleared default handling.
    bool send_link_event(const wxHtmlLinkInfo& link);

private:
    void on_key_down(wxKeyEvent& event);
};

// Offers every link to the handlers of EVT_MY_HTML_LINK first (one that
// clears default handling keeps it). Follows anchors and query links itself; http and https addresses, and
// files inside the folder of the page shown (or the fallback folder when the
// page came from no file), open in the default browser or program. Pages
// come from outside, so any other address opens nothing
// (gui/core/html_links.h).
class MyLinkedHtmlWindow : public MyHtmlWindow {
public:
    using MyHtmlWindow::MyHtmlWindow;

    void set_fallback_folder(const wxString& folder) { fallback_folder = folder; }
    const wxString& get_fallback_folder() const { return fallback_folder; }

protected:
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

private:
    wxString fallback_folder;
};

// Gives the window, as its least size, the size that shows its page whole:
// the page's width unwrapped, wrapped where it is wider than most allows,
// and the height it then takes, each kept within least and most (a page
// taller than most scrolls, its scroll bar added to the width). A box laid
// out after this is sized to its content.
void fit_to_page(wxHtmlWindow* window, const wxSize& least, const wxSize& most);

// The largest a box on the window's display may make its page: the share of
// the display's work area (percent of each side) less the room its caption,
// borders and buttons take.
wxSize page_room(const wxWindow* window, int percent, const wxSize& around);

// The character set named in every page's head: that of the ANSI code page.
wxString system_charset();

// Sets the document's character set, writes it and hands the text to the
// toolkit's page-set operation as it is; returns that operation's result.
bool show_html_document(wxHtmlWindow* window, Tev::Html::Document& document);

} // namespace Tev::Gui
