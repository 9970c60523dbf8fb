// A deployment panel's help window: a linked HTML window whose relative
// URLs (pictures, further pages) are sent into the model's folder of the
// device library, whose web links open in the browser, and which shows a
// description as text or from its file.
#pragma once

#include "foundation/strings.h"
#include "gui/html_window.h"

namespace DeploymentKit {

class HelpWindow : public Tev::Gui::MyLinkedHtmlWindow {
public:
    HelpWindow(wxWindow* parent, wxWindowID id);

    // The library's folder and the model's folder in it.
    void set_model_folder(const Tev::StrAsc& library, const Tev::StrAsc& model_dir);

    // A relative URL goes into the model's folder, once.
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;

private:
    std::string library;
    std::string model_dir;
};

} // namespace DeploymentKit
