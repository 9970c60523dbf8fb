#include "apps/plotwise/dialogs/link_dialog_parts.h"

#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "foundation/html.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "rezevud/framework/device_base.h"

#include <wx/msgdlg.h>

namespace Plotwise {

namespace {

void add_device_details(Tev::Html::Document& document, const Tev::Rezevud::ProtocolStack& own,
                        const Tev::Rezevud::ProtocolStack& partner, const char* section_name, uint4 heading_text)
{
    const Tev::Rezevud::DeviceBase* device = own.get_device();
    if (device == nullptr || !device->needs_link_check(own, partner))
        return;
    document.add_tag(Tev::SharedPtr<Tev::Html::Text>::make(
        section(section_name).format(heading_text, {device->get_name().c_str(), own.get_name().c_str()}), "b"));
    auto quote = document.add_tag("blockquote");
    device->check_link(*quote, own, partner);
}

void tell_link_trouble(wxWindow* parent, const wxString& sentence)
{
    Tev::Gui::message_box(sentence, wxString::FromUTF8(product_name), wxOK | wxICON_EXCLAMATION, parent);
}

} // namespace

void show_link_details(wxHtmlWindow* window, const Tev::Rezevud::DeviceLink& link, const char* section_name,
                       uint4 heading_text)
{
    Tev::Html::Document document("");
    add_device_details(document, *link.get_second(), *link.get_first(), section_name, heading_text);
    add_device_details(document, *link.get_first(), *link.get_second(), section_name, heading_text);
    Tev::Gui::show_html_document(window, document);
}

LinkOkOutcome submit_link_step(LinkDialogHost& host, wxWindow* parent, wxCommand* command,
                               const LinkProperties& asked, const wxString& title)
{
    if (!host.history.submit_checked(command)) {
        // The plan refused the step: it changed nothing and the user learns why.
        tell_link_trouble(parent, wxString::FromUTF8(host.history.get_refusal().c_str()));
        return LinkOkOutcome::refused;
    }
    std::vector<Tev::Rezevud::PropertyOwnerBase*> owners;
    if (asked.ask && asked.owners)
        owners = asked.owners();
    if (owners.empty())
        return LinkOkOutcome::done;
    DlgProperties properties(nullptr, title, owners, true, host.model, DlgProperties::Submit());
    if (asked.opened)
        properties.open_on(asked.opened());
    properties.CentreOnScreen(wxBOTH);
    int result;
    {
        result = Tev::Gui::show_modal(properties);
    }
    if (result == wxID_CANCEL) {
        // The step stays in the history when it cannot be taken back, since
        // its change is still in the plan.
        if (!host.history.withdraw_last())
            tell_link_trouble(parent, wxString::FromUTF8(host.history.get_refusal().c_str()));
        return LinkOkOutcome::withdrawn;
    }
    properties.apply_directly();
    return LinkOkOutcome::done;
}

} // namespace Plotwise
