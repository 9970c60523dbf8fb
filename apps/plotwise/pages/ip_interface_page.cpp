// An IP interface's page: host name, address and, where the host has them,
// network mask and gateway. The form is written by write_ip_entries, whose
// empty "0.0.0.0" the interface takes as its own "": opening and applying
// the page unchanged records nothing.
#include "apps/plotwise/pages/ip_page_parts.h"
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/address_ctrls.h"
#include "gui/wx_string.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/ip_strings.h"
#include "rezevud/model/tcpip_host.h"

#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Rezevud::IpEntries;
using Tev::Rezevud::IpInterface;

const StrAsc& ip_label(uint4 id) { return Tev::Rezevud::text(Tev::Rezevud::section_ip_interface, id); }

namespace IpInterfacePage {

class MyPropertySheet : public PropertySheetBase {
public:
    MyPropertySheet(const Tev::Rezevud::PageRequest& request, IpInterface* iface)
        : PropertySheetBase(request.parent, request.dialog, iface, request.title), iface(iface),
          answers(Tev::Rezevud::host_answers(*iface->get_host()))
    {
        LabelGrid grid(this, 10, 5, true);
        host_name = new Tev::Gui::MyTextCtrl(this, PageIds::ip_host_name);
        grid.add(ip_label(2), host_name, true);
        address = new Tev::Gui::MyIpAddressCtrl(this, PageIds::ip_address);
        grid.add(ip_label(5), address);
        fields.push_back({address, ip_label(5)});
        if (answers.has_network_settings) {
            net_mask = new Tev::Gui::MyIpAddressCtrl(this, PageIds::ip_net_mask);
            grid.add(ip_label(8), net_mask);
            gateway = new Tev::Gui::MyIpAddressCtrl(this, PageIds::ip_gateway);
            grid.add(ip_label(11), gateway);
            fields.push_back({net_mask, ip_label(8)});
            fields.push_back({gateway, ip_label(11)});
        }
        // Which of the two the devices that connect here are given: room
        // for its longest text while other hosts connect, none otherwise.
        connect_note = new wxStaticText(this, PageIds::ip_connect_note, wxString());
        if (answers.has_tcp_server_link)
            connect_note->SetMinSize(wxSize(note_width, 5 * GetCharHeight()));
        grid.get_box()->Add(connect_note, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
        Bind(wxEVT_TEXT, &MyPropertySheet::on_text, this, PageIds::ip_host_name - 1, PageIds::ip_gateway + 1);
        Bind(wxEVT_COMMAND_SET_FOCUS, &MyPropertySheet::on_focus, this, PageIds::ip_host_name - 1,
             PageIds::ip_gateway + 1);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        const IpEntries entries = Tev::Rezevud::ip_entries_from(element);
        Loading loading(*this);
        host_name->ChangeValue(Tev::Gui::make_wx_string(entries.host_name));
        show_address(address, entries.address);
        if (net_mask != nullptr) {
            show_address(net_mask, entries.net_mask);
            show_address(gateway, entries.gateway);
        }
        update_enabling();
        update_note();
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        std::vector<StrAsc> ignored;
        Tev::Rezevud::write_ip_entries(element, read_entries(ignored), net_mask != nullptr);
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        const std::size_t before = errors.size();
        const IpEntries entries = read_entries(errors);
        add_page_messages(errors, Tev::Rezevud::ip_page_messages(*iface, entries, Tev::Rezevud::IpPageKind::ip));
        return errors.size() == before;
    }

private:
    IpEntries read_entries(std::vector<StrAsc>& errors) const { return read_ip_entries(*host_name, fields, errors); }

    void update_enabling()
    {
        if (net_mask == nullptr)
            return;
        // A text that is no address is no DHCP: the rows stay to be mended.
        const auto shown = field_address(*address);
        const bool enabled = !shown || Tev::Rezevud::ip_enabling(*shown, answers.supports_dhcp);
        net_mask->Enable(enabled);
        gateway->Enable(enabled);
    }

    void update_note()
    {
        std::vector<StrAsc> ignored;
        const wxString note =
            Tev::Gui::make_wx_string(Tev::Rezevud::ip_connect_note(read_entries(ignored), answers));
        if (note == connect_note->GetLabel())
            return;
        connect_note->SetLabel(note);
        connect_note->Wrap(std::max(GetClientSize().GetWidth() - 20, note_width));
        Layout();
    }

    void on_text(wxCommandEvent&)
    {
        on_changed();
        update_enabling();
        update_note();
    }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::ip_host_name:
            show_help(iface->get_host_name_help());
            break;
        case PageIds::ip_address:
            show_help(iface->get_address_help());
            break;
        case PageIds::ip_net_mask:
            show_help(iface->get_net_mask_help());
            break;
        case PageIds::ip_gateway:
            show_help(iface->get_gateway_help());
            break;
        default:
            break;
        }
    }

    // The note's least width in pixels, wrapped to the page beyond it.
    static constexpr int note_width = 340;

    IpInterface* iface;
    Tev::Rezevud::IpHostAnswers answers;
    Tev::Gui::MyTextCtrl* host_name = nullptr;
    Tev::Gui::MyIpAddressCtrl* address = nullptr;
    Tev::Gui::MyIpAddressCtrl* net_mask = nullptr;
    Tev::Gui::MyIpAddressCtrl* gateway = nullptr;
    wxStaticText* connect_note = nullptr;
    std::vector<AddressField> fields;
};

} // namespace IpInterfacePage

} // namespace

Tev::Rezevud::PageHost* make_ip_interface_page(const Tev::Rezevud::PageRequest& request)
{
    auto* iface = dynamic_cast<IpInterface*>(request.owner);
    if (iface == nullptr || iface->get_host() == nullptr)
        return nullptr;
    return new IpInterfacePage::MyPropertySheet(request, iface);
}

} // namespace Plotwise
