/*
 * Drives the HTML views inside a shown frame and checks what they render, which events they send
 * and which addresses reach the browser. The fixture puts a recording function in place of the
 * browser launcher, so a link that would open a browser lands in a list instead. Pages come from
 * strings or from files in a temporary folder, and a link is clicked at the place where its cell
 * was laid out. Handlers bound in the tests record what they are offered and, in some cases, steer
 * the window through setters on the event. Two tests need no window and check how text is
 * completed and escaped.
 */
#include "gui/html_window.h"

#include "gui/browser.h"
#include "platform/files.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace Tev::Gui;
using Tev::Testing::pump_until;

namespace {

const std::string meta = "<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1252\">";

// gtest makes a new object for each test, so the frame, the files and the recorded addresses do
// not carry over. The launcher is set through a free function and captures this object, so the
// destructor takes it out before the list it writes to is gone.
class HtmlView : public ::testing::Test {
protected:
    HtmlView()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "html", wxPoint(20, 20), wxSize(500, 400));
        frame->Show();
        set_browser_launcher([this](const wxString& address) {
            opened.push_back(address.utf8_string());
            return true;
        });
    }

    ~HtmlView() override
    {
        set_browser_launcher(nullptr);
        frame->Destroy();
    }

    // The frame owns the view, so a test need not delete it. A frame without a sizer stretches a
    // single child over its client area in Layout; the tests that loop destroy their view at the
    // end of a round, so the next one is alone again.
    template <typename Window>
    Window* make()
    {
        auto* w = new Window(frame, wxID_ANY, wxDefaultPosition, wxSize(480, 380));
        frame->Layout();
        return w;
    }

    // Clicks the first link to the address; false when the page has none.
    bool click_link(wxHtmlWindow* w, const wxString& href)
    {
        // The condition is never true, so this just runs the event loop for 50 ms and lets the
        // layout settle before positions are read from it.
        pump_until([] { return false; }, std::chrono::milliseconds(50));
        const wxHtmlContainerCell* root = w->GetInternalRepresentation();
        if (root == nullptr)
            return false;
        for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell) {
            wxHtmlLinkInfo* link = cell->GetLink();
            // The address is compared as the page writes it, not as a full path, so tests pass
            // relative ones such as second.html.
            if (link == nullptr || link->GetHref() != href)
                continue;
            // Aims at the middle of the cell: one at (10, 20) that is 40 wide and 16 high is
            // clicked at (30, 28).
            wxPoint at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
            // Cell positions count from the top of the page, a click from the top of the window;
            // on a scrolled page the two differ.
            at = w->CalcScrolledPosition(at);
            return input.click(w, at);
        }
        return false;
    }

    std::string write_file(const std::filesystem::path& path, const std::string& text)
    {
        // An ofstream does not create folders, so they are made first. The stream below is a
        // temporary and closes at the end of its statement, so the text is on disk before a view
        // loads it.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }

    wxFrame* frame;
    Tev::Testing::UserInput input;
    std::vector<std::string> opened;
    Tev::Testing::TempDir dir;
};

} // namespace

// Three outcomes are pinned: text without a lower-case html tag is wrapped whole, a head after
// html gets the meta line right behind its tag, and html without such a head passes unchanged. The
// newlines count too: wrapping puts one on each side, so the empty text leaves two in a row.
TEST(HtmlPage, EveryTextBecomesADocumentThatNamesItsCharacterSet)
{
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    };
    const Case cases[] = {
        {"one word", "word", "<html><head>" + meta + "</head><body>\nword\n</body></html>"},
        {"html and head", "<html><head><title>t</title></head><body>b</body></html>",
         "<html><head>\n" + meta + "\n<title>t</title></head><body>b</body></html>"},
        {"capital tags are not found: wrapped again", "<HTML><HEAD></HEAD>x</HTML>",
         "<html><head>" + meta + "</head><body>\n<HTML><HEAD></HEAD>x</HTML>\n</body></html>"},
        {"html without head stays", "<html><body>no head</body></html>", "<html><body>no head</body></html>"},
        {"a head only before html stays", "<head></head><html>x</html>", "<head></head><html>x</html>"},
        {"empty", "", "<html><head>" + meta + "</head><body>\n\n</body></html>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyHtmlWindow::complete_page(c.source), c.expected) << c.name;
}

// The ampersands of the new entities must not be escaped again, which replacing the ampersand last
// would do. A letter beyond ASCII stays a letter.
TEST(HtmlPage, EscapingTextFromOutside)
{
    EXPECT_EQ(html_escape("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
    EXPECT_EQ(html_escape(wxString::FromUTF8("caf\xC3\xA9")), wxString::FromUTF8("caf\xC3\xA9"));
}

TEST_F(HtmlView, MarkupIsRenderedAndTextFromOutsideStaysText)
{
    auto* w = make<MyHtmlWindow>();
    wxString name = "<b>Station</b> & co";   // a name from a plan file
    ASSERT_TRUE(w->SetPage(wxString::FromUTF8("<i>caf\xC3\xA9</i> ") + html_escape(name)));
    EXPECT_EQ(w->ToText().Trim(), wxString::FromUTF8("caf\xC3\xA9 <b>Station</b> & co"));
    Tev::Testing::save_screenshot(frame, "page");
}

TEST_F(HtmlView, LinkClicksAreReportedAndAHandlerCanKeepThePage)
{
    std::string first = write_file(dir.path() / "first.html", "<html><body><a href=\"second.html\">next</a></body></html>");
    write_file(dir.path() / "second.html", "<html><body>second page</body></html>");
    // The first round leaves the window to follow the link and expects the second page; the next
    // switches that off in the handler and expects the first page to stay.
    for (bool keep : {false, true}) {
        auto* w = make<MyHtmlWindow>();
        std::vector<wxString> links;
        w->Bind(EVT_MY_HTML_LINK, [&](MyHtmlWindowLinkEvent& event) {
            links.push_back(event.get_link().GetHref());
            if (keep)
                event.set_default_handling(false);
        });
        ASSERT_TRUE(w->LoadPage(wxString::FromUTF8(first)));
        ASSERT_TRUE(click_link(w, "second.html")) << "keep " << keep;
        EXPECT_EQ(links, std::vector<wxString>{"second.html"}) << "keep " << keep;
        EXPECT_EQ(w->ToText().Contains("second page"), !keep) << "keep " << keep;
        w->Destroy();
    }
}

TEST_F(HtmlView, OpeningUrlsCanBeBlockedOrRedirected)
{
    std::string page = write_file(dir.path() / "page.html", "<html><body>first</body></html>");
    std::string other = write_file(dir.path() / "other.html", "<html><body>redirected</body></html>");
    auto* w = make<MyHtmlWindow>();
    std::vector<std::pair<wxHtmlURLType, wxString>> asked;
    // A redirect needs both the result and the new address. The target other.html matches neither
    // condition, so a question about it would get the default answer and not another redirect.
    w->Bind(EVT_MY_HTML_OPENING_URL, [&](MyHtmlWindowOpeningUrlEvent& event) {
        asked.emplace_back(event.get_url_type(), event.get_url());
        if (event.get_url().Contains("picture"))
            event.set_result(wxHTML_BLOCK);
        if (event.get_url().Contains("page.html")) {
            event.set_result(wxHTML_REDIRECT);
            event.set_redirect(wxString::FromUTF8(other));
        }
    });
    ASSERT_TRUE(w->SetPage("<img src=\"picture.png\">text"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, wxHTML_URL_IMAGE);
    EXPECT_EQ(asked[0].second, "picture.png");

    w->LoadPage(wxString::FromUTF8(page));
    EXPECT_TRUE(w->ToText().Contains("redirected"));
}

TEST_F(HtmlView, TheTitleIsReported)
{
    auto* w = make<MyHtmlWindow>();
    std::vector<wxString> titles;
    frame->Bind(EVT_MY_HTML_TITLE, [&](wxCommandEvent& event) { titles.push_back(event.GetString()); });
    w->SetPage("<html><head><title>Logger help</title></head><body>x</body></html>");
    EXPECT_EQ(titles, std::vector<wxString>{"Logger help"}) << "the event travels up to the parents";
}

TEST_F(HtmlView, CtrlCCopiesTheSelectionOnly)
{
    auto* w = make<MyHtmlWindow>();
    w->SetPage("Some help text");
    ASSERT_TRUE(Tev::Testing::focus(w));
    ASSERT_TRUE(wxTheClipboard->Open());
    // A known text makes an unwanted copy visible. The clipboard takes ownership of the data
    // object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("untouched"));
    wxTheClipboard->Close();
    auto clipboard = [] {
        wxTextDataObject data;
        wxTheClipboard->Open();
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        return data.GetText();
    };
    ASSERT_TRUE(input.key(w, 'C', wxMOD_CONTROL));
    EXPECT_EQ(clipboard(), "untouched") << "nothing selected";
    w->SelectAll();
    ASSERT_TRUE(input.key(w, 'C', wxMOD_CONTROL));
    EXPECT_EQ(clipboard().Trim(), "Some help text");
}

TEST_F(HtmlView, ALinkedViewSendsWebAndFileLinksToTheBrowser)
{
    std::string start = write_file(dir.path() / "help" / "start.html",
                                   "<html><body><a href=\"#end\">anchor</a> <a href=\"http://example.org/x\">web</a> "
                                   "<a href=\"manual/index.html\">manual</a> <a href=\"../outside.html\">out</a> "
                                   "<a href=\"file:///etc/passwd?http\">file</a> <a name=\"end\">end</a></body></html>");
    auto* w = make<MyLinkedHtmlWindow>();
    std::vector<wxString> links;
    w->Bind(EVT_MY_HTML_LINK, [&](MyHtmlWindowLinkEvent& event) { links.push_back(event.get_link().GetHref()); });
    ASSERT_TRUE(w->LoadPage(wxString::FromUTF8(start)));

    ASSERT_TRUE(click_link(w, "#end"));
    EXPECT_EQ(links, std::vector<wxString>{"#end"}) << "handled inside the window";
    EXPECT_TRUE(opened.empty());

    ASSERT_TRUE(click_link(w, "http://example.org/x"));
    ASSERT_TRUE(click_link(w, "manual/index.html"));
    // The web address goes out as written; the relative one is joined to the folder of start.html.
    // No manual was written to disk, so the launcher is called whether or not the file exists.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/x",
                                                (dir.path() / "help" / "manual" / "index.html").string()}));
    EXPECT_EQ(links, (std::vector<wxString>{"#end", "http://example.org/x", "manual/index.html"}))
        << "every link is offered to the handlers first";

    // The page comes from outside: a file outside its folder, or another
    // scheme, opens nothing.
    opened.clear();
    ASSERT_TRUE(click_link(w, "../outside.html"));
    // The word http stands here behind another scheme, so finding it somewhere in the address is
    // not enough to make a web link.
    ASSERT_TRUE(click_link(w, "file:///etc/passwd?http"));
    EXPECT_TRUE(opened.empty());

    // A handler that keeps a link opens nothing either.
    w->Bind(EVT_MY_HTML_LINK, [](MyHtmlWindowLinkEvent& event) { event.set_default_handling(false); });
    ASSERT_TRUE(click_link(w, "http://example.org/x"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(HtmlView, APageFromNoFileTakesRelativeLinksFromTheFallbackFolder)
{
    struct Case {
        const char* name;
        std::string folder;
        std::string expected;
    };
    std::string docs = (dir.path() / "docs").string();
    // The first two folders differ by a closing separator and must give the same path, with a
    // single separator at the joint. The third expected value goes through native_path, as its
    // form depends on the platform.
    const Case cases[] = {
        {"a folder", docs, docs + "/manual/index.html"},
        {"a folder with its separator", docs + "/", docs + "/manual/index.html"},
        {"the maker's folder, written the Windows way", "c:\\Quorrel\\help\\",
         Tev::Platform::native_path("c:\\Quorrel\\help\\manual\\index.html")},
    };
    for (const Case& c : cases) {
        opened.clear();
        auto* w = make<MyLinkedHtmlWindow>();
        w->set_fallback_folder(wxString::FromUTF8(c.folder));
        w->SetPage("<a href=\"manual/index.html\">manual</a>");
        ASSERT_TRUE(click_link(w, "manual/index.html")) << c.name;
        EXPECT_EQ(opened, std::vector<std::string>{c.expected}) << c.name;
        w->Destroy();
    }
}

TEST_F(HtmlView, ADocumentIsShownAsItIsBuilt)
{
    auto* w = make<MyHtmlWindow>();
    Tev::Html::Document document("Summary");
    // The text goes in unescaped and must still be read back as text, so the escaping happens
    // between the document and the view.
    document.add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Tev::Html::Text("<script> & caf\xC3\xA9", "b")));
    ASSERT_TRUE(show_html_document(w, document));
    EXPECT_EQ(w->ToText().Trim().Trim(false), wxString::FromUTF8("<script> & caf\xC3\xA9"));
    EXPECT_EQ(w->GetOpenedPageTitle(), "Summary");
}
