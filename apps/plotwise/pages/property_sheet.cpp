/*
 * Passes a page's edits and help on to the dialog that holds it. An edit is reported unless the
 * page is filling its controls, and help goes over as text or as the content of a file. Without a
 * dialog both do nothing.
 */
#include "apps/plotwise/pages/property_sheet.h"

#include <fstream>
#include <iterator>
#include <string>

namespace Plotwise {

PropertySheetBase::PropertySheetBase(wxWindow* parent, Tev::Rezevud::PageDialog* dialog,
                                     Tev::Rezevud::PropertyOwnerBase* owner, const Tev::StrAsc& title)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      dialog(dialog), owner(owner), title(title)
{
}

void PropertySheetBase::on_changed()
{
    if (!loading && dialog != nullptr)
        dialog->on_page_changed();
}

void PropertySheetBase::show_help(const Tev::StrAsc& text, bool is_file)
{
    if (dialog == nullptr)
        return;
    if (!is_file) {
        dialog->set_help_text(text);
        return;
    }
    // Binary mode keeps the bytes as stored, with no translation of line ends.
    std::ifstream in(text.c_str(), std::ios::binary);
    if (!in)
        return;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return;
    dialog->set_help_text(Tev::StrAsc(content.c_str(), content.size()));
}

} // namespace Plotwise
