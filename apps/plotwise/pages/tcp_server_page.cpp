// A TCP server layer's page: its port, its password (with the password
// setting; masked, with the box to show it) and its clients, each checked
// while it keeps its connection open. The clients' rows keep station and
// device apart, so names holding ":" go back to the right client.
#include "apps/plotwise/pages/check_list_box.h"
#include "apps/plotwise/pages/ip_page_parts.h"
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/address_ctrls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/model/tcp_stack_member.h"

#include <wx/stattext.h>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Rezevud::TcpStackMember;

// Edits a TCP server's port, optional password and list of clients. Loading keeps the client rows
// in a member and shows them as check box lines; saving copies those rows and takes only the check
// marks from the list, so the displayed text is never parsed back. Line i of the list therefore
// has to stand for row i from load to save. Validation passes the port and password as they stand
// in the controls to the server's rules and collects the messages.
const StrAsc& tcp_text(uint4 id) { return Tev::Rezevud::text(Tev::Rezevud::section_tcp_member, id); }

namespace TcpServerPage {

// Owns no control by hand: each is created with the page or its sizer's window as parent, and
// wxWidgets destroys children with their parent.
class MyPropertySheet : public PropertySheetBase {
public:
    MyPropertySheet(const Tev::Rezevud::PageRequest& request, TcpStackMember* server)
        : PropertySheetBase(request.parent, request.dialog, server, request.title), server(server)
    {
        LabelGrid grid(this, 10, 5);
        port = new Tev::Gui::MySpinCtrl(this, PageIds::tcp_port, 1, 65535, 6785);
        grid.add(tcp_text(2), port);
        // Without password support the pointer stays null; loading, saving and validation each
        // test it.
        if (server->get_supports_password()) {
            password = new Tev::Gui::MyPasswordCtrl(this, PageIds::tcp_password);
            password->SetMinSize(wxSize(150, -1));
            grid.add(tcp_text(7), password);
        }
        wxBoxSizer* box = grid.get_box();
        box->Add(new wxStaticText(this, wxID_ANY, Tev::Gui::make_wx_string(tcp_text(4))), 0, wxLEFT | wxRIGHT, 10);
        box->AddSpacer(5);
        clients = new MyCheckListBox(this, PageIds::tcp_clients);
        clients->SetMinSize(wxSize(-1, 80));
        box->Add(clients, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        // The text events cover the ids from port to password, and the focus events run on to the
        // client list, so the ids must keep that order.
        Bind(wxEVT_TEXT, &MyPropertySheet::on_text, this, PageIds::tcp_port, PageIds::tcp_password);
        Bind(wxEVT_COMMAND_SET_FOCUS, &MyPropertySheet::on_focus, this, PageIds::tcp_port, PageIds::tcp_clients);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        const uint2 port_value = element.get_attr_uint2(u"server-port");
        rows = Tev::Rezevud::tcp_client_rows(element);
        Loading loading(*this);
        port->set_value(port_value);
        // The text is set with ChangeValue, which raises no edit event.
        if (password != nullptr)
            password->get_text_part()->ChangeValue(
                Tev::Gui::make_wx_string(Tev::Rezevud::attribute_text(element, u"tcp-password")));
        // Without this a second load would append the new clients after the old ones and break the
        // match between lines and rows.
        clients->Clear();
        for (const auto& row : rows) {
            // Append returns the position of the new line, which is the one to check for this row.
            const int at = clients->Append(Tev::Gui::make_wx_string(Tev::Rezevud::tcp_client_row_text(row)));
            clients->Check(unsigned(at), row.should_keep_link);
        }
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_uint2(uint2(port->get_value()), u"server-port");
        if (password != nullptr)
            element.set_attr_str(Tev::Gui::make_str_asc(password->get_text_part()->GetValue()), u"tcp-password");
        // Working on a copy leaves the loaded rows as they were, so the page can be saved more
        // than once from the same start.
        Tev::Rezevud::TcpClientRows saved = rows;
        // Both limits guard the indexes: with three rows and two lines, only rows 0 and 1 take a
        // check mark and row 2 keeps its loaded flag.
        for (std::size_t i = 0; i < saved.size() && i < clients->GetCount(); ++i)
            saved[i].should_keep_link = clients->IsChecked(unsigned(i));
        Tev::Rezevud::write_tcp_client_rows(element, saved);
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        // A server without the password setting is checked with an empty string. The port fits
        // uint2, since its control ends at 65535.
        const StrAsc typed =
            password != nullptr ? Tev::Gui::make_str_asc(password->get_text_part()->GetValue()) : StrAsc();
        return add_page_messages(errors, Tev::Rezevud::tcp_server_messages(*server, uint2(port->get_value()), typed));
    }

    bool wants_to_grow() const override { return true; }

private:
    void on_text(wxCommandEvent&) { on_changed(); }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::tcp_port:
            show_help(tcp_text(3));
            break;
        case PageIds::tcp_password:
            show_help(tcp_text(8));
            break;
        case PageIds::tcp_clients:
            show_help(tcp_text(5));
            break;
        default:
            break;
        }
    }

    TcpStackMember* server;
    Tev::Gui::MySpinCtrl* port = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    MyCheckListBox* clients = nullptr;
    // The clients as loaded, in the list's order.
    Tev::Rezevud::TcpClientRows rows;
};

} // namespace TcpServerPage

} // namespace

Tev::Rezevud::PageHost* make_tcp_server_page(const Tev::Rezevud::PageRequest& request)
{
    auto* server = dynamic_cast<TcpStackMember*>(request.owner);
    // A client's TCP layer has the same type, so the role has to be asked for as well as the type.
    if (server == nullptr || !server->is_server())
        return nullptr;
    return new TcpServerPage::MyPropertySheet(request, server);
}

} // namespace Plotwise
