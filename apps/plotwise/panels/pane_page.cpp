#include "apps/plotwise/panels/pane_page.h"

#include "foundation/html.h"
#include "gui/html_window.h"

#include <sstream>

namespace Plotwise {

bool show_page(wxHtmlWindow* window, Tev::Html::Document& document, std::string& shown, bool force)
{
    std::ostringstream out;
    document.format_start(out);
    document.format_children(out);
    document.format_end(out);
    std::string text = out.str();
    if (!force && text == shown)
        return false;
    shown = std::move(text);
    Tev::Gui::show_html_document(window, document);
    return true;
}

} // namespace Plotwise
