#include "apps/tunevo/devices/common/help_window.h"

#include "apps/tunevo/devices/common/core/help_links.h"

namespace DeploymentKit {

HelpWindow::HelpWindow(wxWindow* parent, wxWindowID id)
    : MyLinkedHtmlWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER,
                         wxS("htmlwindow"))
{
}

void HelpWindow::set_model_folder(const Tev::StrAsc& library_folder, const Tev::StrAsc& model)
{
    library = std::string(library_folder.view());
    model_dir = std::string(model.view());
    std::string folder = library;
    if (!model_dir.empty())
        folder += "/" + model_dir;
    set_fallback_folder(wxString::FromUTF8(folder));
}

wxHtmlOpeningStatus HelpWindow::OnOpeningURL(wxHtmlURLType, const wxString& url, wxString* redirect) const
{
    const HelpLinkTarget target = redirect_help_url(library, model_dir, url.utf8_string());
    switch (target.action) {
    case HelpLink::keep:
        return wxHTML_OPEN;
    case HelpLink::refuse:
        return wxHTML_BLOCK;
    case HelpLink::redirect:
        break;
    }
    *redirect = wxString::FromUTF8(target.url);
    return wxHTML_REDIRECT;
}

} // namespace DeploymentKit
