// The HTML panes' pages: the window lays a page out word by word, and an
// edit leaves most pages as they were, so a page whose text is the one
// shown is not laid out again.
#pragma once

#include <string>

class wxHtmlWindow;
namespace Tev::Html {
class Document;
}

namespace Plotwise {

// The document's text. Unless it is `shown` (or always, with `force`) the
// window shows the document and `shown` becomes its text; true then.
bool show_page(wxHtmlWindow* window, Tev::Html::Document& document, std::string& shown, bool force);

} // namespace Plotwise
