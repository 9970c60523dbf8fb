// A TCP/IP host's own page: its Pelgram address, its Pelgram key (masked,
// with the shared password field's box to show it) and its security codes.
// Code 2 is open while code 1 is set and code 3 while code 2 is, each by
// itself (the device Pelgram page is stricter). The key stands in the
// snapshot as plain text in memory only.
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
#include "rezevud/model/tcpip_host.h"

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Rezevud::TcpIpHost;

// Edits a TCP/IP host's Pelgram address, encryption key and three security codes, making only the
// rows that host_page_rows grants. Controls left out stay null, and loading, saving and validation
// go by that. After loading and after each text event the codes' fields are opened or closed from
// the values of codes 1 and 2. For validation the page asks its dialog about the address, and it
// answers the same kind of question about its own through assigns_pelgram_address.
const StrAsc& host_text(uint4 id) { return Tev::Rezevud::text(Tev::Rezevud::section_tcpip_host, id); }

class TcpIpHostPropSheet : public PropertySheetBase {
public:
    TcpIpHostPropSheet(const Tev::Rezevud::PageRequest& request, TcpIpHost* host)
        : PropertySheetBase(request.parent, request.dialog, host, request.title), host(host)
    {
        const auto rows = Tev::Rezevud::host_page_rows(*host);
        LabelGrid grid(this, 10, 5, true);
        if (rows.address) {
            address = new Tev::Gui::MySpinCtrl(this, PageIds::host_address, 1, 4094, 1);
            grid.add(host_text(2), address);
        }
        // The key row needs the address row too, so a host granted only a key gets neither.
        if (rows.address && rows.key) {
            key = new Tev::Gui::MyPasswordCtrl(this, PageIds::host_key);
            grid.add(host_text(18), key, true);
        }
        // The three codes are made together, so a test of code1 also covers code2 and code3.
        if (rows.codes) {
            code1 = new Tev::Gui::MySpinCtrl(this, PageIds::host_code1, 0, 65535, 0);
            grid.add(host_text(20), code1);
            code2 = new Tev::Gui::MySpinCtrl(this, PageIds::host_code2, 0, 65535, 0);
            grid.add(host_text(21), code2);
            code3 = new Tev::Gui::MySpinCtrl(this, PageIds::host_code3, 0, 65535, 0);
            grid.add(host_text(22), code3);
        }
        Bind(wxEVT_TEXT, &TcpIpHostPropSheet::on_text, this, PageIds::host_address - 1, PageIds::host_code3 + 1);
        Bind(wxEVT_COMMAND_SET_FOCUS, &TcpIpHostPropSheet::on_focus, this, PageIds::host_address - 1,
             PageIds::host_code3 + 1);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        if (address != nullptr)
            address->set_value(element.get_attr_uint2(u"pelgram-address"));
        if (key != nullptr)
            key->get_text_part()->ChangeValue(
                Tev::Gui::make_wx_string(Tev::Rezevud::attribute_text(element, u"pelgram-encryption-key")));
        if (code1 != nullptr) {
            code1->set_value(element.get_attr_uint2(u"security-code1"));
            code2->set_value(element.get_attr_uint2(u"security-code2"));
            code3->set_value(element.get_attr_uint2(u"security-code3"));
        }
        // This has to come last, because it reads the codes just set. Calling it here also means
        // the fields are right even if loading raised no text event.
        update_enabling();
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        if (address != nullptr)
            element.set_attr_uint2(uint2(address->get_value()), u"pelgram-address");
        if (key != nullptr)
            element.set_attr_str(Tev::Gui::make_str_asc(key->get_text_part()->GetValue()), u"pelgram-encryption-key");
        // All three codes are written whether or not their fields are enabled; closing a field
        // does not clear its number.
        if (code1 != nullptr) {
            element.set_attr_uint2(uint2(code1->get_value()), u"security-code1");
            element.set_attr_uint2(uint2(code2->get_value()), u"security-code2");
            element.set_attr_uint2(uint2(code3->get_value()), u"security-code3");
        }
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        // Only the address is checked, so a page without that row has nothing to refuse.
        if (address == nullptr)
            return true;
        const auto shown = uint2(address->get_value());
        // The value is the one now in the control, not the stored one, so a clash between unsaved
        // pages can be noticed. Without a dialog the test stops early and no other use is
        // reported.
        const bool another = get_dialog() != nullptr && get_dialog()->pelgram_address_used(shown, this);
        return add_page_messages(errors, Tev::Rezevud::host_page_messages(*host, shown, another));
    }

    // Answers from the control's present value. A page without an address row claims none,
    // whatever value is asked about.
    bool assigns_pelgram_address(uint2 value) const override
    {
        return address != nullptr && uint2(address->get_value()) == value;
    }

private:
    void update_enabling()
    {
        if (code1 == nullptr)
            return;
        // Code 3's own value is not an input, as no field depends on it.
        const auto enabling = Tev::Rezevud::host_code_enabling(uint2(code1->get_value()), uint2(code2->get_value()));
        code2->Enable(enabling.code2);
        code3->Enable(enabling.code3);
    }

    void on_text(wxCommandEvent&)
    {
        // The handler runs for each text control of the page, so an edit of the address or key
        // also recomputes the codes' state, with the same result as before.
        on_changed();
        update_enabling();
    }

    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::host_key:
            show_help(host_text(19));
            break;
        // The codes share one help text. Focus on a control not listed here, such as the address,
        // leaves the help as it is.
        case PageIds::host_code1:
        case PageIds::host_code2:
        case PageIds::host_code3:
            show_help(host_text(23));
            break;
        default:
            break;
        }
    }

    TcpIpHost* host;
    Tev::Gui::MySpinCtrl* address = nullptr;
    Tev::Gui::MyPasswordCtrl* key = nullptr;
    Tev::Gui::MySpinCtrl* code1 = nullptr;
    Tev::Gui::MySpinCtrl* code2 = nullptr;
    Tev::Gui::MySpinCtrl* code3 = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_tcpip_host_page(const Tev::Rezevud::PageRequest& request)
{
    // The cast gives null for an owner of another type and for a null owner alike, and the sheet
    // needs a real host to choose its rows.
    auto* host = dynamic_cast<TcpIpHost*>(request.owner);
    if (host == nullptr)
        return nullptr;
    return new TcpIpHostPropSheet(request, host);
}

} // namespace Plotwise
